// The move list: the main line in numbered rows, White's and Black's moves in two tight columns, and
// after a move that has variations (or a comment) a block with them written as PGN writes them, in
// brackets, nested as deep as they go. Each move is a button that shows its position; the move shown
// is marked (aria-current, and by a border as well as by colour) and kept in sight, and keeps the
// keyboard's focus when it had it. The list scrolls by whole rows, so that none is ever cut.
import { nagSymbol, moveNumber } from './pgn.js';

export class MoveList {
  // onSelect(node) is told of a click on a move.
  constructor(element, onSelect) {
    this.element = element;
    this.nodes = new Map();
    element.addEventListener('click', (event) => {
      const button = event.target.closest('button[data-node]');
      if (button && !button.disabled) onSelect(this.nodes.get(Number(button.dataset.node)));
    });
  }

  // game: the Game shown; variations: whether moves off the line followed may be chosen.
  show(game, variations = true) {
    const list = this.element;
    const focused = list.contains(document.activeElement);
    this.nodes.clear();
    this.variations = variations;
    this.current = game.current();
    this.onLine = new Set(game.line);
    list.replaceChildren();
    const tree = game.tree;
    if (tree.root.comment) list.appendChild(this.block([this.comment(tree.root.comment)]));
    const main = tree.mainLine();
    let row = null;
    for (const node of main) {
      const move = node.move;
      if (!row || move.color === 'w') {
        row = document.createElement('li');
        const n = document.createElement('span');
        n.className = 'number';
        n.textContent = `${move.before.split(' ')[5]}.`;
        row.appendChild(n);
        if (move.color === 'b') row.appendChild(this.gap()); // Black's move begins the row
        list.appendChild(row);
      }
      row.appendChild(this.button(node, true));
      const siblings = node.parent.children;
      const extras = [];
      if (node.comment) extras.push(this.comment(node.comment));
      if (siblings[0] === node) for (const v of siblings.slice(1)) extras.push(this.variation(v));
      if (extras.length) {
        list.appendChild(this.block(extras));
        row = null; // the main line goes on in a row of its own
      }
    }
    list.dataset.plies = String(main.length);
    list.dataset.shown = String(game.view);
    const current = list.querySelector('[aria-current]');
    this.keepInSight(current);
    if (focused && current) current.focus({ preventScroll: true });
  }

  // A move's button, named by its number and SAN as a screen reader says it.
  button(node, mainLine) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = mainLine ? 'move' : 'move var';
    button.dataset.node = String(node.id);
    if (mainLine) button.dataset.ply = String(node.ply);
    this.nodes.set(node.id, node);
    const marks = [...node.nags];
    if (node.review && node.review.nag && !marks.includes(node.review.nag)) marks.push(node.review.nag);
    const nags = marks.map(nagSymbol).join('');
    button.textContent = node.move.san + nags;
    const number = moveNumber(node.move.before);
    button.setAttribute('aria-label', `${number} ${node.move.san}${nags}${mainLine ? '' : ', a variation'}`);
    if (node === this.current) button.setAttribute('aria-current', 'true');
    else if (!mainLine && this.onLine.has(node)) button.classList.add('on-line');
    if (!mainLine && !this.variations && !this.onLine.has(node)) button.disabled = true;
    if (node.review && node.review.word) {
      button.classList.add(node.review.word);
      button.title = node.review.word;
    }
    return button;
  }

  // A variation: "(12... Nf6 13. e4 ...)" with its own variations inside.
  variation(first) {
    const span = document.createElement('span');
    span.className = 'variation';
    span.append('(');
    let force = true;
    for (let node = first; node; node = node.children[0]) {
      const move = node.move;
      if (move.color === 'w' || force) span.append(`${moveNumber(move.before)} `);
      span.appendChild(this.button(node, false));
      span.append(' ');
      force = false;
      if (node.comment) {
        span.appendChild(this.comment(node.comment));
        span.append(' ');
        force = true;
      }
      const siblings = node.parent.children;
      if (siblings[0] === node && siblings.length > 1) {
        for (const v of siblings.slice(1)) {
          span.appendChild(this.variation(v));
          span.append(' ');
        }
        force = true;
      }
    }
    span.lastChild.textContent = span.lastChild.textContent.trimEnd();
    span.append(')');
    return span;
  }

  comment(text) {
    const span = document.createElement('span');
    span.className = 'comment';
    span.textContent = text;
    return span;
  }

  block(parts) {
    const li = document.createElement('li');
    li.className = 'notes';
    for (const part of parts) li.append(part, ' ');
    return li;
  }

  gap() {
    const span = document.createElement('span');
    span.className = 'move gap';
    span.textContent = '…';
    return span;
  }

  // Scrolls the list (not the page) so that the current move's row is in sight; at the start of
  // the game, to the top.
  keepInSight(current) {
    const list = this.element;
    const row = current ? current.closest('li') : null;
    if (!row) {
      list.scrollTop = current === null && list.dataset.shown === '0' ? 0 : list.scrollHeight;
      return;
    }
    const top = row.offsetTop; // the list is the rows' offset parent (position: relative)
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + row.offsetHeight > list.scrollTop + list.clientHeight)
      list.scrollTop = top + row.offsetHeight - list.clientHeight;
  }
}
