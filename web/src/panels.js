// The panels beside the board: the move list, the thinking lines, the evaluation breakdown, the
// status line and the settings. They draw what they are given and read the controls; main.js
// decides what happens.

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
  $('mode').textContent = shared ? 'engine in a worker, stops at once' : 'plain host: each search is a fresh run';
  $('mode').title = shared
    ? 'The page is cross-origin isolated: the engine runs for the whole session and hears "stop" during its search.'
    : 'Without cross-origin isolation every search is a fresh run of the engine. "Move now" ends it and plays the first move of its last thinking line.';
  $('movenow').title = shared ? 'Stop the search and play its best move' : 'End the search and play the first move of its last thinking line';
}

// The moves in SAN, two to a numbered row; the last one marked.
export function showMoves(history, startFen) {
  const list = $('moves');
  list.replaceChildren();
  let number = Number(startFen.split(' ')[5]) || 1;
  let row = null;
  history.forEach((move, i) => {
    if (!row || move.color === 'w') {
      row = document.createElement('li');
      const n = document.createElement('span');
      n.className = 'number';
      n.textContent = move.color === 'w' ? `${number}.` : `${number}...`;
      row.appendChild(n);
      list.appendChild(row);
    }
    const m = document.createElement('span');
    m.className = 'move' + (i === history.length - 1 ? ' last' : '');
    m.textContent = move.san;
    row.appendChild(m);
    if (move.color === 'b') number += 1;
  });
  list.scrollTop = list.scrollHeight;
}

// A score from the side to move's view, shown from White's: "+0.35", "-1.20", "#3", "#-2".
export function scoreText(score, sideToMove) {
  if (!score) return '';
  const sign = sideToMove === 'w' ? 1 : -1;
  if (score.kind === 'mate') {
    const v = sign * score.value;
    return v >= 0 ? `#${v}` : `#-${-v}`;
  }
  const v = (sign * score.value) / 100;
  return (v > 0 ? '+' : '') + v.toFixed(2);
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

// One thinking line at the top of the table: depth, score, nodes, speed and the line in SAN.
export function addThinking(info, sideToMove, sanLine, movePrefix) {
  const body = $('thinking').querySelector('tbody');
  const row = document.createElement('tr');
  cell(row, String(info.depth), 'num');
  cell(row, scoreText(info.score, sideToMove), 'num score');
  cell(row, count(info.nodes), 'num');
  cell(row, count(info.nps), 'num');
  const line = sanLine.length ? `${movePrefix} ${sanLine.join(' ')}` : info.pv.join(' ');
  cell(row, line, 'pv');
  body.insertBefore(row, body.firstChild);
  $('thinking-note').textContent = '';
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
  const verdict = white > 0 ? 'White is better' : white < 0 ? 'Black is better' : 'level';
  value.replaceChildren();
  const pawns = document.createElement('strong');
  pawns.textContent = `${white > 0 ? '+' : ''}${(white / 100).toFixed(2)}`;
  const words = document.createElement('span');
  words.textContent = ` ${verdict} (the engine's value for ${side}, to move: ${b.value})`;
  value.append(pawns, words);
}

export function readSettings() {
  const kind = $('limit-kind').value;
  const value = Math.max(1, Number($('limit-value').value) || 1);
  return {
    human: $('side-choice').value,  // 'w', 'b' or 'watch'
    build: $('build').value,
    go: kind === 'depth' ? `depth ${Math.min(30, Math.round(value))}` : `movetime ${Math.round(value * 1000)}`,
  };
}

export function setHumanSide(side) {
  $('side-choice').value = side;
}

// The strength control: seconds per move or plies; each keeps its own value.
export function onLimitKindChange() {
  const kind = $('limit-kind').value;
  const input = $('limit-value');
  input.dataset[kind === 'depth' ? 'movetime' : 'depth'] = input.value;
  input.value = input.dataset[kind] || (kind === 'depth' ? '6' : '1');
  input.step = kind === 'depth' ? '1' : '0.1';
  input.min = kind === 'depth' ? '1' : '0.1';
  $('limit-unit').textContent = kind === 'depth' ? 'plies' : 's';
}

export function showPosition(fen, pgn) {
  if (document.activeElement !== $('fen')) $('fen').value = fen;
  $('pgn').value = pgn;
}

export function setSearching(searching) {
  $('movenow').disabled = !searching;
  document.body.classList.toggle('searching', searching);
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
