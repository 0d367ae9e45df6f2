// The best lines of an analysis (the engine's MultiPV): one row per line, its score from White's
// side, its depth and its moves in SAN, the best first. A click on a line plays it into the game
// as a variation.
import { scoreText } from './evalbar.js';

export class BestLines {
  // onPlay(uciMoves) is told of a click on a line.
  constructor(element, onPlay) {
    this.element = element;
    this.lines = [];
    element.addEventListener('click', (event) => {
      const button = event.target.closest('button[data-line]');
      const line = button && this.lines[Number(button.dataset.line)];
      if (line) onPlay(line.pv);
    });
  }

  clear() {
    this.lines = [];
    this.fen = null;
    this.element.replaceChildren();
    delete this.element.dataset.fen;
  }

  // A line of the search of `fen`: {k (1 for the best), white, depth, pv, text (in SAN)}; `count` the
  // lines asked for (fewer are kept when the position has fewer moves).
  add(fen, line, count) {
    if (this.fen !== fen) this.clear();
    this.fen = fen;
    this.lines[line.k - 1] = line;
    this.lines.length = Math.min(this.lines.length, count);
    this.draw();
  }

  // The moves of the second line, when it is of the same depth as the best or older.
  second() {
    return this.lines[1] || null;
  }

  draw() {
    const rows = this.lines
      .map((line, i) => {
        if (!line) return null;
        const li = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.dataset.line = String(i);
        const score = document.createElement('span');
        score.className = 'score';
        score.textContent = scoreText(line.white);
        const san = document.createElement('span');
        san.className = 'san';
        san.textContent = line.text;
        button.append(score, san);
        button.setAttribute('aria-label', `Line ${i + 1}, depth ${line.depth}, ${scoreText(line.white)}: ${line.text}`);
        li.appendChild(button);
        return li;
      })
      .filter(Boolean);
    this.element.replaceChildren(...rows);
    this.element.dataset.fen = this.fen || '';
  }
}
