// The move list: a numbered row per move pair, White's and Black's moves in two tight columns, each
// move a button that shows its position; the move shown is marked and kept in sight. The list
// scrolls by whole rows, so that none is ever cut.

export class MoveList {
  // onSelect(ply) is told of a click on the move that leads to the position after `ply` moves.
  constructor(element, onSelect) {
    this.element = element;
    element.addEventListener('click', (event) => {
      const button = event.target.closest('button[data-ply]');
      if (button) onSelect(Number(button.dataset.ply));
    });
  }

  // moves: chess.js's verbose moves; startFen: the game's start; shown: the ply shown.
  show(moves, startFen, shown) {
    const list = this.element;
    list.replaceChildren();
    const fields = startFen.split(' ');
    let number = Number(fields[5]) || 1;
    let row = null;
    moves.forEach((move, i) => {
      if (!row || move.color === 'w') {
        row = document.createElement('li');
        const n = document.createElement('span');
        n.className = 'number';
        n.textContent = `${number}.`;
        row.appendChild(n);
        if (move.color === 'b') row.appendChild(this.gap());  // the game starts with Black's move
        list.appendChild(row);
      }
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'move';
      button.dataset.ply = String(i + 1);
      button.textContent = move.san;
      button.setAttribute('aria-label', `${number}${move.color === 'w' ? '.' : '...'} ${move.san}`);
      if (i + 1 === shown) button.setAttribute('aria-current', 'true');
      row.appendChild(button);
      if (move.color === 'b') number += 1;
    });
    list.dataset.plies = String(moves.length);
    list.dataset.shown = String(shown);
    this.keepInSight(list.querySelector('[aria-current]'));
  }

  gap() {
    const span = document.createElement('span');
    span.className = 'move gap';
    span.textContent = '…';
    return span;
  }

  // Scrolls the list (not the page) so that the current move's row is in sight; at the end of the
  // game, to the last row.
  keepInSight(current) {
    const list = this.element;
    const row = current ? current.closest('li') : null;
    if (!row) {
      list.scrollTop = current === null && list.dataset.shown === '0' ? 0 : list.scrollHeight;
      return;
    }
    const top = row.offsetTop;  // the list is the rows' offset parent (position: relative)
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + row.offsetHeight > list.scrollTop + list.clientHeight) list.scrollTop = top + row.offsetHeight - list.clientHeight;
  }
}
