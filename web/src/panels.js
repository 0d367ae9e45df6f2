// The panels beside the board: the thinking lines, the search's score and the evaluation
// breakdown, the status line, the game-over banner, the clocks and the position's FEN and PGN. They
// draw what they are given; main.js decides what happens.
import { scoreText, scoreWords } from './evalbar.js';
import { clockText } from './clock.js';

const $ = (id) => document.getElementById(id);

function cell(row, text, className) {
  const td = document.createElement('td');
  td.textContent = text;
  if (className) td.className = className;
  row.appendChild(td);
  return td;
}

export function showStatus(text, kind = 'info') {
  const status = $('status');
  status.textContent = text;
  status.dataset.kind = kind;
}

export function showMode(shared) {
  $('mode').textContent = shared ? 'runs in a worker and stops at once' : 'plain host: each search is a fresh run';
  $('mode').title = shared
    ? 'The page is cross-origin isolated: the engine runs for the whole session and hears "stop" during its search.'
    : 'Without cross-origin isolation every search is a fresh run of the engine. "Move now" ends it and plays the first move of its last thinking line.';
  $('movenow').title = shared
    ? 'Stop the search and play its best move'
    : 'End the search and play the first move of its last thinking line';
}

function count(n) {
  if (n >= 1e6) return (n / 1e6).toFixed(n >= 1e7 ? 0 : 1) + 'M';
  if (n >= 1e4) return Math.round(n / 1e3) + 'k';
  return String(n);
}

export function clearThinking(text = '') {
  $('thinking').querySelector('tbody').replaceChildren();
  $('thinking-note').textContent = text;
}

// Speeds measured over less time than this are mostly the clock's grain: "55 nodes, 55k nps".
export const NPS_MIN_TIME_MS = 100;

// One thinking line at the top of the table: depth, score (from White's side), nodes, speed (once
// the search has run long enough to measure it) and the line in SAN.
export function addThinking(info, white, sanLine, movePrefix) {
  const body = $('thinking').querySelector('tbody');
  const row = document.createElement('tr');
  cell(row, String(info.depth), 'num');
  cell(row, scoreText(white), 'num score');
  cell(row, count(info.nodes), 'num');
  cell(row, info.time >= NPS_MIN_TIME_MS && info.nps > 0 ? count(info.nps) : '–', 'num nps');
  const line = sanLine.length ? `${movePrefix} ${sanLine.join(' ')}` : info.pv.join(' ');
  cell(row, line, 'pv');
  body.insertBefore(row, body.firstChild);
  while (body.rows.length > 40) body.deleteRow(body.rows.length - 1);
  $('thinking-note').textContent = '';
}

// The search's score, the headline of the evaluation card, with the depth it comes from.
export function showSearchScore(white, depth, fen) {
  const headline = $('search-score');
  headline.dataset.fen = fen || '';
  if (!white) {
    headline.querySelector('strong').textContent = '…';
    headline.querySelector('span').textContent = ' the search has no score yet';
    return;
  }
  headline.querySelector('strong').textContent = scoreText(white);
  const source = depth > 0 ? `search, depth ${depth}` : 'on the board, no search';
  headline.querySelector('span').textContent = ` ${scoreWords(white).replace(/^[^,]*, /, '')} (${source})`;
}

// The headline when the running search is not shown (a level's own): the words say why.
export function hideSearchScore(words) {
  const headline = $('search-score');
  headline.dataset.fen = '';
  headline.querySelector('strong').textContent = '…';
  headline.querySelector('span').textContent = ` ${words}`;
}

// The evaluation breakdown: a row per term (terms that are zero on both sides are dimmed), the
// totals, and the value from White's side.
export function showBreakdown(b, sideToMove, fen) {
  const body = $('breakdown').querySelector('tbody');
  const foot = $('breakdown').querySelector('tfoot');
  body.replaceChildren();
  foot.replaceChildren();
  if (!b) {
    $('eval-value').textContent = '';
    delete $('eval-value').dataset.fen;
    return;
  }
  for (const t of b.terms) {
    if (t.name === 'king endgame table' && t.white === 0 && t.black === 0 && b.scale.white && b.scale.black) continue;
    const row = document.createElement('tr');
    if (t.white === 0 && t.black === 0) row.className = 'zero';
    cell(row, t.name);
    cell(row, String(t.white), 'num');
    cell(row, String(t.black), 'num');
    cell(row, (t.diff > 0 ? '+' : '') + t.diff, 'num');
    body.appendChild(row);
  }
  const total = document.createElement('tr');
  cell(total, 'total');
  cell(total, String(b.total.white), 'num');
  cell(total, String(b.total.black), 'num');
  cell(total, (b.total.diff > 0 ? '+' : '') + b.total.diff, 'num');
  foot.appendChild(total);
  const scale = document.createElement('tr');
  scale.className = 'scale';
  cell(scale, 'king safety scale');
  cell(scale, b.scale.white ? `×${b.scale.white}` : 'endgame', 'num');
  cell(scale, b.scale.black ? `×${b.scale.black}` : 'endgame', 'num');
  cell(scale, '');
  foot.appendChild(scale);
  const value = $('eval-value');
  value.dataset.fen = fen;
  value.dataset.value = String(b.value);
  value.dataset.total = String(b.total.diff);
  const white = b.total.diff;
  const side = sideToMove === 'w' ? 'White' : 'Black';
  value.textContent =
    `Static evaluation: ${white > 0 ? '+' : ''}${(white / 100).toFixed(2)} from White's side ` +
    `(the engine's value for ${side}, to move: ${b.value}), before any search.`;
}

export function showPosition(fen, pgn) {
  if (document.activeElement !== $('fen')) $('fen').value = fen;
  $('pgn').value = pgn;
}

export function setSearching(searching) {
  $('movenow').disabled = !searching;
  document.body.classList.toggle('searching', searching);
}

// The game-over banner: who won and why, or hidden while the game goes on.
export function showBanner(ended) {
  const banner = $('banner');
  banner.hidden = !ended;
  if (!ended) return;
  $('banner-title').textContent = ended.title;
  $('banner-reason').textContent = ended.detail;
  banner.dataset.result = ended.result;
}

// The clocks, each with its side and player; the running one marked. Hidden without a clock.
export function showClocks(clocks, names, orientation) {
  const box = $('clocks');
  box.hidden = !clocks;
  if (!clocks) return;
  box.classList.toggle('flipped', orientation === 'b');
  for (const colour of ['w', 'b']) {
    const clock = $(`clock-${colour}`);
    const left = clocks.remaining(colour);
    clock.querySelector('.who').textContent = `${colour === 'w' ? 'White' : 'Black'}: ${names[colour]}`;
    clock.querySelector('.time').textContent = clockText(left);
    clock.dataset.ms = String(Math.max(0, Math.round(left)));
    clock.classList.toggle('running', clocks.running === colour);
    clock.classList.toggle('low', left < 10000);
  }
}

// Copies text to the clipboard, or selects it in its box for copying by hand where the browser
// refuses.
export async function copyText(text, box) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch (e) {
    box.focus();
    box.select();
    return false;
  }
}
