// The game as a tree of moves: every move tried from a position is kept, the first child of a node
// its main continuation and the others its variations, in their order. A node holds the move that
// leads to it (as the rules library gives it: san, lan, from, to, color, after...), the comment
// after it, its annotation marks (NAGs, "$1"...) and what the page adds to it (the review's
// judgement, the arrows and circles drawn on its position). Nothing here knows the rules or the
// page: the caller hands in legal moves.

let lastId = 0;

export class Node {
  constructor(parent, move) {
    this.id = ++lastId;
    this.parent = parent;
    this.move = move; // null at the root
    this.children = [];
    this.comment = '';
    this.nags = [];
    this.shapes = []; // drawn on the board in this position: {from, to} arrows, {square} circles
    this.review = null; // the whole-game review's word on the move (see review.js)
  }

  get ply() {
    let ply = 0;
    for (let node = this; node.parent; node = node.parent) ply++;
    return ply;
  }
}

export class GameTree {
  constructor(startFen) {
    this.root = new Node(null, null);
    this.root.fen = startFen;
  }

  // The fen of the position at `node`.
  fen(node) {
    return node.move ? node.move.after : this.root.fen;
  }

  // The child of `parent` reached by the move with coordinates `lan`, or null.
  child(parent, lan) {
    return parent.children.find((c) => c.move.lan === lan) || null;
  }

  // The node after `move` from `parent`: the one there when the move was tried before, else a new
  // node, the main continuation when `parent` has none, else its last variation.
  add(parent, move) {
    const found = this.child(parent, move.lan);
    if (found) return found;
    const node = new Node(parent, move);
    parent.children.push(node);
    return node;
  }

  // The nodes from the first move to `node`.
  path(node) {
    const nodes = [];
    for (let n = node; n.parent; n = n.parent) nodes.push(n);
    return nodes.reverse();
  }

  // The main continuation after `node`: its first child, that one's first child, and so on.
  continuation(node) {
    const nodes = [];
    for (let n = node.children[0]; n; n = n.children[0]) nodes.push(n);
    return nodes;
  }

  mainLine() {
    return this.continuation(this.root);
  }

  // Whether `node` is on the game's main line.
  isMain(node) {
    for (let n = node; n.parent; n = n.parent) if (n.parent.children[0] !== n) return false;
    return true;
  }

  // The first move of the variation that holds `node` (the node itself when it begins one), or
  // null on the main line.
  variationStart(node) {
    for (let n = node; n.parent; n = n.parent) if (n.parent.children[0] !== n) return n;
    return null;
  }

  // Raises the variation that holds `node` one step: its first move becomes the main continuation
  // of its position, the old one its first variation. Returns false on the main line.
  promote(node) {
    const start = this.variationStart(node);
    if (!start) return false;
    const siblings = start.parent.children;
    siblings.splice(siblings.indexOf(start), 1);
    siblings.unshift(start);
    return true;
  }

  // Makes the line to `node` the main line; the lines it displaces become variations.
  makeMain(node) {
    for (let n = node; n.parent; n = n.parent) {
      const siblings = n.parent.children;
      siblings.splice(siblings.indexOf(n), 1);
      siblings.unshift(n);
    }
  }

  // Deletes `node` and every move after it. Returns its parent.
  remove(node) {
    const parent = node.parent;
    if (!parent) return null;
    parent.children.splice(parent.children.indexOf(node), 1);
    return parent;
  }

  // The child indices from the root to `node`, which find() turns back into the node.
  indices(node) {
    return this.path(node).map((n) => n.parent.children.indexOf(n));
  }

  // The node at child indices `list`, as far as they lead.
  find(list) {
    let node = this.root;
    for (const i of list || []) {
      const next = node.children[i];
      if (!Number.isInteger(i) || !next) break;
      node = next;
    }
    return node;
  }

  // Every node, in the order of a depth-first walk (main continuation first).
  *nodes(from = this.root) {
    const stack = [from];
    while (stack.length) {
      const node = stack.pop();
      yield node;
      for (let i = node.children.length - 1; i >= 0; i--) stack.push(node.children[i]);
    }
  }
}
