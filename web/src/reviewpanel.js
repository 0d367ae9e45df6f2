// The review's panel: the choice of search per position, the start and stop buttons and the
// progress, the evaluation graph of the game (White's win percentage, a mate at the clipped end; a
// click on it shows that position), the counts and accuracy per side, and the word on the move
// shown with the better move and its line.
import { winPercent, summarise } from './review.js';
import { scoreText } from './evalbar.js';
import { numberedLine } from './pgn.js';

const $ = (id) => document.getElementById(id);
const SVG = 'http://www.w3.org/2000/svg';
const WIDTH = 600,
  HEIGHT = 120;
const WORDS = { inaccuracy: 'an inaccuracy', mistake: 'a mistake', blunder: 'a blunder' };

function svg(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  return element;
}

export class ReviewPanel {
  // onPly(ply) is told of a click on the graph (a ply of the main line).
  constructor(onPly) {
    this.graph = $('review-graph');
    this.plies = 0;
    this.graph.addEventListener('click', (event) => {
      if (!this.plies) return;
      const box = this.graph.getBoundingClientRect();
      const ply = Math.round(((event.clientX - box.left) / box.width) * this.plies);
      onPly(Math.max(0, Math.min(this.plies, ply)));
    });
  }

  running(on, text = '') {
    $('review-start').disabled = on;
    $('review-stop').disabled = !on;
    $('review-progress').hidden = !on;
    document.body.dataset.review = on ? 'running' : 'idle';
    if (text) $('review-status').textContent = text;
  }

  progress(done, total) {
    $('review-progress').max = total;
    $('review-progress').value = done;
    $('review-status').textContent = `Reviewing: ${done} of ${total} positions searched.`;
  }

  allowed(yes) {
    if (document.body.dataset.review !== 'running') $('review-start').disabled = !yes;
  }

  // scores[i]: the score of the main line's position i from White's side, or null; marks[i]: the
  // word on the move that led to position i; shown: the ply shown on the main line, or null.
  draw(scores, marks, shown) {
    const plies = scores.length - 1;
    this.plies = plies;
    const known = scores.some(Boolean);
    this.graph.toggleAttribute('hidden', !known); // an SVG element has no hidden property
    if (!known) return;
    const x = (ply) => (plies ? (ply / plies) * WIDTH : 0);
    const y = (white) => HEIGHT - (winPercent(white) / 100) * HEIGHT;
    const points = scores.map((s, i) => (s ? `${x(i).toFixed(1)},${y(s).toFixed(1)}` : null)).filter(Boolean);
    const parts = [svg('rect', { x: 0, y: 0, width: WIDTH, height: HEIGHT, class: 'black-side' })];
    const first = scores.findIndex(Boolean),
      last = scores.length - 1 - [...scores].reverse().findIndex(Boolean);
    parts.push(
      svg('polygon', { points: `${x(first)},${HEIGHT} ${points.join(' ')} ${x(last)},${HEIGHT}`, class: 'white-side' }),
    );
    parts.push(svg('line', { x1: 0, y1: HEIGHT / 2, x2: WIDTH, y2: HEIGHT / 2, class: 'middle' }));
    parts.push(svg('polyline', { points: points.join(' '), class: 'curve' }));
    marks.forEach((word, i) => {
      if (word && scores[i]) parts.push(svg('circle', { cx: x(i), cy: y(scores[i]), r: 4, class: `mark ${word}` }));
    });
    if (shown !== null) parts.push(svg('line', { x1: x(shown), y1: 0, x2: x(shown), y2: HEIGHT, class: 'shown' }));
    this.graph.setAttribute('viewBox', `0 0 ${WIDTH} ${HEIGHT}`);
    this.graph.setAttribute('preserveAspectRatio', 'none');
    this.graph.replaceChildren(...parts);
    this.graph.dataset.points = String(points.length);
    this.graph.dataset.shown = shown === null ? '' : String(shown);
  }

  // sides: {w, b} of {inaccuracy, mistake, blunder, accuracy}; names: the players.
  summary(sides, names) {
    const table = $('review-summary');
    const known = sides && (sides.w.accuracy !== null || sides.b.accuracy !== null);
    table.hidden = !known;
    if (!known) return;
    const body = table.querySelector('tbody');
    body.replaceChildren(
      ...['w', 'b'].map((colour) => {
        const row = document.createElement('tr');
        const side = sides[colour];
        const cells = [
          `${colour === 'w' ? 'White' : 'Black'}${names[colour] ? ` (${names[colour]})` : ''}`,
          side.inaccuracy,
          side.mistake,
          side.blunder,
          side.accuracy === null ? '–' : `${Math.round(side.accuracy)}%`,
        ];
        cells.forEach((text, i) => {
          const cell = document.createElement(i === 0 ? 'th' : 'td');
          if (i === 0) cell.scope = 'row';
          else cell.className = 'num';
          cell.textContent = String(text);
          row.appendChild(cell);
        });
        row.dataset.side = colour;
        return row;
      }),
    );
  }

  // The word on the move shown: "12... Qe7 is a mistake: it gives away 0.22 of the chances (+0.40
  // to -0.85). Better was 12... Nf6 13. e5 ...".
  moveWord(text) {
    $('review-move').textContent = text;
  }
}

export function moveWordText(label, judged, before, after, better) {
  if (!judged) return '';
  if (!judged.word) return `${label}: a good move (${scoreText(before)} to ${scoreText(after)}).`;
  const lost = `it gives away ${judged.loss.toFixed(2)} of the winning chances (${scoreText(before)} to ${scoreText(after)})`;
  return `${label} is ${WORDS[judged.word]}: ${lost}.${better ? ` Better was ${better}.` : ''}`;
}

// Judges every move of the main line whose two positions are searched (its word and mark on its
// node) and shows the review of `game`: the graph, the counts, the word on the move shown.
export function showGameReview(panel, game, allowed) {
  const nodes = [game.tree.root, ...game.tree.mainLine()];
  const scores = nodes.map((n) => (n.review && n.review.white ? n.review.white : null));
  const { moves, sides } = summarise(
    nodes.slice(1).map((n) => n.move.color),
    scores,
  );
  moves.forEach((judged, i) => {
    const node = nodes[i + 1];
    if (!node.review) return;
    node.review.word = judged ? judged.word : null;
    node.review.nag = judged ? judged.nag : null;
  });
  const current = game.current();
  const shown = nodes.indexOf(current);
  panel.draw(scores, [null, ...moves.map((m) => (m ? m.word : null))], shown >= 0 ? shown : null);
  panel.summary(sides, { w: game.headers.White, b: game.headers.Black });
  panel.allowed(allowed && nodes.length > 1);
  let text = '';
  if (shown > 0 && moves[shown - 1]) {
    const parent = current.parent;
    const label = `${game.moveNumberPrefix(shown - 1)} ${current.move.san}`;
    let better = '';
    if (parent.review.best && parent.review.best !== current.move.lan) {
      const san = game.sanLine(
        parent.review.pv && parent.review.pv.length ? parent.review.pv : [parent.review.best],
        shown - 1,
      );
      better = numberedLine(game.fen(shown - 1), san);
    }
    text = moveWordText(label, moves[shown - 1], parent.review.white, current.review.white, better);
  }
  panel.moveWord(text);
}
