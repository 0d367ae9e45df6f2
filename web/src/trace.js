// A trace of the engine's search, read from the compact form that "trace N compact" prints
// (docs/trace-format.md): every node in the order the search entered it, in typed arrays, with the
// tree's shape (each node's parent and the end of its subtree), the principal variation of each
// iteration marked, and the numbers of each iteration. The reader takes the lines one by one as they
// arrive. A trace of the lab (its header ends in "lab") has more: how each node was searched (a null
// move, a reduced search, a re-search, a zero window, an aspiration window and its widening) and the
// lines of moves it did not search, which are no nodes.

export const END = {
  a: 'all moves searched',
  c: 'cut-off',
  t: 'table score',
  s: 'stand pat',
  m: 'mate',
  n: 'stalemate',
  f: 'fifty-move rule',
  r: 'repetition',
  l: 'ply limit',
  o: 'unfinished',
  z: 'null-move cut-off',
  v: 'reverse futility',
};
const END_CODES = Object.keys(END);
export const BOUND = { e: 'exact', l: 'at least', u: 'at most' };

// How the lab searched a node: the tokens "+null:R", "+reduced:R", "+research", "+zero",
// "+aspiration" and "+wider" of its line, as bits.
export const STEP = { null: 1, reduced: 2, research: 4, zero: 8, aspiration: 16, wider: 32 };

// Why the lab left a move unsearched ("x PLY MOVE REASON A B C").
export const PRUNED = ['futility', 'late-move', 'losing-capture', 'reverse-futility'];

const FIRST_ROOM = 1 << 14;

function grown(array, room) {
  const bigger = new array.constructor(room);
  bigger.set(array);
  return bigger;
}

export class Trace {
  constructor() {
    this.length = 0;
    this.room = FIRST_ROOM;
    this.ply = new Uint8Array(this.room);
    this.depth = new Uint8Array(this.room);
    this.check = new Uint8Array(this.room);
    this.alpha = new Int16Array(this.room);
    this.beta = new Int16Array(this.room);
    this.score = new Int16Array(this.room);
    this.end = new Uint8Array(this.room); // an index into END_CODES
    this.listed = new Uint16Array(this.room);
    this.searched = new Uint16Array(this.room); // the children
    this.parent = new Int32Array(this.room);
    this.next = new Int32Array(this.room); // one past the node's subtree
    this.onPv = new Uint8Array(this.room);
    this.tableBound = new Uint8Array(this.room); // 0: no entry; else 1 + the index of e, l or u
    this.tableDepth = new Uint8Array(this.room);
    this.tableScore = new Int16Array(this.room);
    this.steps = new Uint8Array(this.room); // the lab's STEP bits
    this.reduction = new Uint8Array(this.room); // plies fewer, of a null move or a reduced search
    this.firstPruned = new Int32Array(this.room); // 1 + the node's first line not searched, or 0
    this.lastPruned = new Int32Array(this.room);
    this.pruned = new PrunedLines();
    this.moves = []; // the move from the parent, coordinate notation ('' at a root)
    this.tableMoves = new Map(); // node -> the entry's move, when it has one
    this.iterations = []; // {root, depth, done, score, pv}
    this.header = null; // {depth, version, build, side, lab}
    this.stopped = null; // 'cap N', 'range' or 'stop' when the search stopped early
    this.nodes = null; // the count of the last line, once read
    this.path = []; // the open node at each ply while reading: the path to the last node
    this.error = null;
  }

  get complete() {
    return this.nodes !== null;
  }

  // Takes one line of the compact form.
  read(line) {
    if (this.error) return;
    const words = line.trim().split(' ');
    if (words[0] === 'trace') {
      if (words[2] !== 'compact' || words[3] !== '1') this.error = `not a trace this page reads: ${line}`;
      else
        this.header = { depth: Number(words[1]), version: 1, build: words[4], side: words[5], lab: words[6] === 'lab' };
    } else if (words[0] === 'pv') {
      this.readLine(words);
    } else if (words[0] === 'stopped') {
      this.stopped = words.slice(1).join(' ');
    } else if (words[0] === 'nodes') {
      this.finish();
      this.nodes = Number(words[1]);
    } else if (/^\d/.test(words[0]) && this.header) {
      this.readNode(words);
    } else if (words[0] === 'x' && this.header) {
      this.readPruned(words);
    }
  }

  readNode(w) {
    const i = this.length;
    if (i === this.room) this.grow();
    const ply = Number(w[0]);
    if (ply > this.path.length) {
      this.error = `node ${i} lies deeper than its parent`;
      return;
    }
    this.closeFrom(ply);
    this.ply[i] = ply;
    this.moves.push(w[1] === '-' ? '' : w[1]);
    this.depth[i] = Number(w[2]);
    this.check[i] = Number(w[3]);
    this.alpha[i] = Number(w[4]);
    this.beta[i] = Number(w[5]);
    this.score[i] = Number(w[6]);
    this.end[i] = Math.max(0, END_CODES.indexOf(w[7]));
    this.listed[i] = Number(w[8]);
    this.steps[i] = 0;
    this.reduction[i] = 0;
    for (let k = 9; k < w.length; k++) {
      if (w[k][0] === '+') {
        const [step, plies] = w[k].slice(1).split(':');
        this.steps[i] |= STEP[step] || 0;
        if (plies) this.reduction[i] = Number(plies);
      } else if (w[k]) {
        const [bound, score, move] = w[k].split(':');
        this.tableBound[i] = 1 + 'elu'.indexOf(bound[0]);
        this.tableDepth[i] = Number(bound.slice(1));
        this.tableScore[i] = Number(score);
        if (move && move !== '-') this.tableMoves.set(i, move);
      }
    }
    this.parent[i] = ply > 0 ? this.path[ply - 1] : -1;
    if (ply > 0) this.searched[this.path[ply - 1]]++;
    else this.iterations.push({ root: i, depth: this.depth[i], done: false, score: null, pv: [] });
    this.path.push(i);
    this.length = i + 1;
  }

  // "x PLY MOVE REASON A B C": a move the lab did not search, under the node open at PLY - 1, before
  // the node entered next.
  readPruned(w) {
    const ply = Number(w[1]);
    if (!(ply >= 1 && ply <= this.path.length)) {
      this.error = `a line not searched lies deeper than its parent: ${w.join(' ')}`;
      return;
    }
    const parent = this.path[ply - 1];
    const j = this.pruned.add(
      parent,
      ply,
      w[2] === '-' ? '' : w[2],
      Math.max(0, PRUNED.indexOf(w[3])),
      this.length,
      Number(w[4]),
      Number(w[5]),
      Number(w[6]),
    );
    if (this.lastPruned[parent]) this.pruned.next[this.lastPruned[parent] - 1] = j + 1;
    else this.firstPruned[parent] = j + 1;
    this.lastPruned[parent] = j + 1;
  }

  // The lines not searched under a node, in order.
  *prunedUnder(node) {
    for (let j = this.firstPruned[node] - 1; j >= 0; j = this.pruned.next[j] - 1) yield j;
  }

  // The subtrees of the open nodes at `ply` and deeper end here, where a node no deeper comes.
  closeFrom(ply) {
    for (let p = ply; p < this.path.length; p++) this.next[this.path[p]] = this.length;
    this.path.length = ply;
  }

  finish() {
    this.closeFrom(0);
  }

  grow() {
    this.room *= 2;
    for (const name of [
      'ply',
      'depth',
      'check',
      'alpha',
      'beta',
      'score',
      'end',
      'listed',
      'searched',
      'parent',
      'next',
      'onPv',
      'tableBound',
      'tableDepth',
      'tableScore',
      'steps',
      'reduction',
      'firstPruned',
      'lastPruned',
    ])
      this[name] = grown(this[name], this.room);
  }

  // "pv DEPTH SCORE MOVE...": the iteration's score and line; its nodes are marked, root first.
  readLine(w) {
    const iteration = this.iterations[this.iterations.length - 1];
    if (!iteration) return;
    iteration.done = true;
    iteration.score = Number(w[2]);
    iteration.pv = w.slice(3);
    let node = iteration.root;
    this.onPv[node] = 1;
    // The line runs through each move's last search (a re-search follows the search it repeats).
    for (const move of iteration.pv) {
      const child = this.childWith(node, move);
      if (child < 0) break;
      node = child;
      this.onPv[node] = 1;
    }
  }

  // The node's children in the order searched.
  *children(node) {
    const end = this.subtreeEnd(node);
    for (let c = node + 1; c < end; c = this.subtreeEnd(c)) yield c;
  }

  // One past the node's subtree; while the trace is read, an open node's subtree runs to the end.
  subtreeEnd(node) {
    return this.next[node] > node ? this.next[node] : this.length;
  }

  // The child of the move searched last (a move the lab re-searched has more than one).
  childWith(node, move) {
    let found = -1;
    for (const c of this.children(node)) if (this.moves[c] === move) found = c;
    return found;
  }

  endOf(node) {
    return END_CODES[this.end[node]];
  }

  // What the score proves within the window: 'exact', 'lower' (at least) or 'upper' (at most).
  kind(node) {
    return this.score[node] >= this.beta[node] ? 'lower' : this.score[node] <= this.alpha[node] ? 'upper' : 'exact';
  }

  tableEntry(node) {
    if (!this.tableBound[node]) return null;
    return {
      bound: 'elu'[this.tableBound[node] - 1],
      depth: this.tableDepth[node],
      score: this.tableScore[node],
      move: this.tableMoves.get(node) || null,
    };
  }

  // The moves from the root to the node.
  pathTo(node) {
    const moves = [];
    for (let n = node; this.ply[n] > 0; n = this.parent[n]) moves.push(this.moves[n]);
    return moves.reverse();
  }

  iterationOf(node) {
    let k = this.iterations.length - 1;
    while (k > 0 && this.iterations[k].root > node) k--;
    return k;
  }

  // For each iteration (each root: an aspiration window that failed gives its depth another): its
  // nodes, the share of its cut-offs that the first move searched made, the nodes at which the table
  // held the position (and those it ended), and the lab's steps: null-move searches and their
  // cut-offs, reduced searches, re-searches, and the moves not searched.
  stats() {
    let j = 0;
    return this.iterations.map((it, k) => {
      const end = k + 1 < this.iterations.length ? this.iterations[k + 1].root : this.length;
      let cutoffs = 0,
        first = 0,
        hits = 0,
        tableCuts = 0,
        nulls = 0,
        nullCuts = 0,
        reduced = 0,
        researches = 0,
        pruned = 0;
      const cut = END_CODES.indexOf('c'),
        table = END_CODES.indexOf('t'),
        nullCut = END_CODES.indexOf('z');
      for (let i = it.root; i < end; i++) {
        if (this.end[i] === cut) {
          cutoffs++;
          if (this.searched[i] === 1) first++;
        }
        if (this.tableBound[i]) hits++;
        if (this.end[i] === table) tableCuts++;
        if (this.end[i] === nullCut) nullCuts++;
        if (this.steps[i] & STEP.null) nulls++;
        if (this.steps[i] & STEP.reduced) reduced++;
        if (this.steps[i] & STEP.research) researches++;
      }
      const last = k + 1 < this.iterations.length ? end : Infinity; // lines after the last node are its
      while (j < this.pruned.length && this.pruned.before[j] <= last) {
        if (this.pruned.before[j] > it.root) pruned++;
        j++;
      }
      return {
        depth: it.depth,
        nodes: end - it.root,
        cutoffs,
        firstMoveShare: cutoffs ? first / cutoffs : null,
        hits,
        tableCuts,
        done: it.done,
        score: it.score,
        pv: it.pv,
        steps: this.steps[it.root],
        nulls,
        nullCuts,
        reduced,
        researches,
        pruned,
      };
    });
  }

  // The root's moves in the last finished iteration, in the order searched, with what the search
  // proved about each from the root's side: the best move's exact score, the others a bound.
  rootMoves() {
    const done = this.iterations.filter((it) => it.done);
    const it = done[done.length - 1];
    if (!it) return [];
    const best = it.pv[0];
    const moves = new Map(); // a move the lab searched again counts by its last search
    for (const c of this.children(it.root)) {
      const kind = this.kind(c); // the child's; the root sees it turned round
      moves.set(this.moves[c], {
        node: c,
        move: this.moves[c],
        score: -this.score[c],
        best: this.moves[c] === best,
        kind: kind === 'lower' ? 'upper' : kind === 'upper' ? 'lower' : 'exact',
      });
    }
    return [...moves.values()];
  }
}

// The lines of moves not searched, in the order read: each one's parent node, ply, move ('' for the
// note of a node ended by reverse futility), reason (an index into PRUNED), the node entered next
// after it, its three numbers, and the next line under the same parent (1 + its index, or 0).
class PrunedLines {
  constructor() {
    this.length = 0;
    this.room = 0;
    this.moves = [];
    for (const name of PrunedLines.FIELDS) this[name] = new Int32Array(0);
  }

  add(parent, ply, move, reason, before, a, b, c) {
    if (this.length === this.room) {
      this.room = Math.max(1024, this.room * 2);
      for (const name of PrunedLines.FIELDS) this[name] = grown(this[name], this.room);
    }
    const j = this.length++;
    this.moves.push(move);
    this.parent[j] = parent;
    this.ply[j] = ply;
    this.reason[j] = reason;
    this.before[j] = before;
    this.a[j] = a;
    this.b[j] = b;
    this.c[j] = c;
    this.next[j] = 0;
    return j;
  }

  reasonOf(j) {
    return PRUNED[this.reason[j]];
  }
}
PrunedLines.FIELDS = ['parent', 'ply', 'reason', 'before', 'a', 'b', 'c', 'next'];

// Reads a whole trace from its lines.
export function readTrace(lines) {
  const trace = new Trace();
  for (const line of lines) trace.read(line);
  return trace;
}
