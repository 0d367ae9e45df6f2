// A virtualised tree: a list of rows of one height, of which only those in sight (and a few beyond)
// are in the page, so that hundreds of thousands stay smooth. The rows are the tree's nodes in the
// order shown, each drawn by the owner (render); the tree keeps the scrolling, the selection and the
// keys: up and down move the selection, right opens a node or goes to its first child, left closes it
// or goes to its parent, Home and End, Enter and Space open and close. Its element has the role
// "tree" and each row "treeitem", with its level, whether it is open and whether it is selected.

const OVERSCAN = 8; // rows drawn beyond each edge of the view

export class VirtualTree {
  // box: the scrolling element. rowHeight in pixels. render(row, node, info) fills a row's element
  // for a node; info(node) gives {level, expandable, expanded, parent}; onSelect(node) and
  // onToggle(node) tell the owner of a choice. key(node), a number, orders the rows (the node itself
  // unless the owner says otherwise).
  constructor(box, { rowHeight, render, info, onSelect, onToggle, key = (node) => node }) {
    this.box = box;
    this.rowHeight = rowHeight;
    this.render = render;
    this.info = info;
    this.onSelect = onSelect;
    this.onToggle = onToggle;
    this.key = key;
    this.nodes = new Int32Array(0); // the nodes shown, in order
    this.selected = -1; // a node, or -1
    this.spacer = document.createElement('div');
    this.spacer.className = 'tree-spacer';
    this.layer = document.createElement('div');
    this.layer.className = 'tree-rows';
    this.spacer.appendChild(this.layer);
    box.replaceChildren(this.spacer);
    this.rows = []; // the row elements, reused as the view scrolls
    this.first = -1; // the index of the first row drawn
    this.pending = false;
    box.addEventListener('scroll', () => this.schedule());
    box.addEventListener('click', (event) => this.clicked(event));
    box.addEventListener('keydown', (event) => this.key(event));
    if (typeof ResizeObserver === 'function') new ResizeObserver(() => this.schedule()).observe(box);
  }

  // Shows these nodes (an Int32Array or array), keeping the scroll position where it can.
  setNodes(nodes) {
    this.nodes = nodes;
    this.spacer.style.height = `${nodes.length * this.rowHeight}px`;
    this.first = -1;
    this.redraw();
  }

  indexOf(node) {
    // The rows are in the order of their keys, so a binary search finds a node's row.
    let lo = 0,
      hi = this.nodes.length - 1;
    const key = this.key(node);
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (this.nodes[mid] === node) return mid;
      if (this.key(this.nodes[mid]) < key) lo = mid + 1;
      else hi = mid - 1;
    }
    return -1;
  }

  schedule() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.draw();
    });
  }

  // Draws the rows in sight: the same elements, moved and filled afresh.
  draw() {
    const h = this.rowHeight;
    const height = this.box.clientHeight || 400;
    const first = Math.max(0, Math.floor(this.box.scrollTop / h) - OVERSCAN);
    const count = Math.min(this.nodes.length - first, Math.ceil(height / h) + 2 * OVERSCAN);
    while (this.rows.length < count) {
      const row = document.createElement('div');
      row.setAttribute('role', 'treeitem');
      row.className = 'tree-row';
      row.style.height = `${h}px`;
      this.layer.appendChild(row);
      this.rows.push(row);
    }
    for (let k = 0; k < this.rows.length; k++) {
      const row = this.rows[k];
      if (k >= count) {
        row.hidden = true;
        row.dataset.node = '';
        row.removeAttribute('id');
        continue;
      }
      const node = this.nodes[first + k];
      row.hidden = false;
      row.style.transform = `translateY(${(first + k) * h}px)`;
      row.classList.toggle('odd', (first + k) % 2 === 1);
      if (row.dataset.node !== String(node) || row.dataset.stale === '1') {
        row.dataset.node = String(node);
        row.id = `tree-node-${node}`;
        const info = this.info(node);
        row.setAttribute('aria-level', String(info.level));
        if (info.expandable) row.setAttribute('aria-expanded', String(info.expanded));
        else row.removeAttribute('aria-expanded');
        this.render(row, node, info);
        row.dataset.stale = '0';
      }
      row.setAttribute('aria-selected', String(node === this.selected));
    }
    this.first = first;
    // The active descendant names the selected row while it is in the page.
    const shown =
      this.selected >= 0 && this.rows.some((row) => !row.hidden && row.dataset.node === String(this.selected));
    if (shown) this.box.setAttribute('aria-activedescendant', `tree-node-${this.selected}`);
    else this.box.removeAttribute('aria-activedescendant');
  }

  // The nodes whose rows are drawn now.
  drawnNodes() {
    return this.rows.filter((row) => !row.hidden && row.dataset.node !== '').map((row) => Number(row.dataset.node));
  }

  // Draws every row afresh (their nodes changed, not only their places), or those of some nodes.
  redraw(nodes = null) {
    for (const row of this.rows) if (!nodes || nodes.has(Number(row.dataset.node))) row.dataset.stale = '1';
    this.draw();
  }

  // Scrolls so that the node's row is in sight (in the middle when it was far away).
  reveal(node) {
    const index = this.indexOf(node);
    if (index < 0) return;
    const h = this.rowHeight,
      top = index * h,
      view = this.box.clientHeight;
    if (top < this.box.scrollTop || top + h > this.box.scrollTop + view)
      this.box.scrollTop = Math.max(0, top - view / 2);
    this.draw();
  }

  select(node, { reveal = true } = {}) {
    this.selected = node;
    if (reveal) this.reveal(node);
    else this.draw();
  }

  clicked(event) {
    const row = event.target.closest('.tree-row');
    if (!row || row.dataset.node === '') return;
    const node = Number(row.dataset.node);
    if (event.target.closest('.toggle')) {
      this.onToggle(node);
      return;
    }
    this.onSelect(node);
  }

  key(event) {
    if (this.nodes.length === 0) return;
    const index = this.selected >= 0 ? this.indexOf(this.selected) : -1;
    const go = (i) => this.onSelect(this.nodes[Math.max(0, Math.min(this.nodes.length - 1, i))]);
    const page = Math.max(1, Math.floor(this.box.clientHeight / this.rowHeight) - 1);
    const info = this.selected >= 0 ? this.info(this.selected) : null;
    switch (event.key) {
      case 'ArrowDown':
        go(index + 1);
        break;
      case 'ArrowUp':
        go(index < 0 ? 0 : index - 1);
        break;
      case 'PageDown':
        go(index + page);
        break;
      case 'PageUp':
        go(index - page);
        break;
      case 'Home':
        go(0);
        break;
      case 'End':
        go(this.nodes.length - 1);
        break;
      case 'ArrowRight':
        if (info && info.expandable && !info.expanded) this.onToggle(this.selected);
        else if (info && info.expanded) go(index + 1);
        break;
      case 'ArrowLeft':
        if (info && info.expanded) this.onToggle(this.selected);
        else if (info && info.parent >= 0) this.onSelect(info.parent);
        break;
      case 'Enter':
      case ' ':
        if (info && info.expandable) this.onToggle(this.selected);
        break;
      default:
        return;
    }
    event.preventDefault();
  }
}
