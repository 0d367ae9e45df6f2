// A trace of the engine's search, read from the compact form that "trace N compact" prints
// (docs/trace-format.md): every node in the order the search entered it, in typed arrays, with the
// tree's shape (each node's parent and the end of its subtree), the principal variation of each
// iteration marked, and the numbers of each iteration. The reader takes the lines one by one as they
// arrive.

export const END = {
  a: 'all moves searched', c: 'cut-off', t: 'table score', s: 'stand pat', m: 'mate', n: 'stalemate',
  f: 'fifty-move rule', r: 'repetition', l: 'ply limit', o: 'unfinished',
};
const END_CODES = Object.keys(END);
export const BOUND = { e: 'exact', l: 'at least', u: 'at most' };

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
    this.end = new Uint8Array(this.room);      // an index into END_CODES
    this.listed = new Uint16Array(this.room);
    this.searched = new Uint16Array(this.room);  // the children
    this.parent = new Int32Array(this.room);
    this.next = new Int32Array(this.room);       // one past the node's subtree
    this.onPv = new Uint8Array(this.room);
    this.tableBound = new Uint8Array(this.room);  // 0: no entry; else 1 + the index of e, l or u
    this.tableDepth = new Uint8Array(this.room);
    this.tableScore = new Int16Array(this.room);
    this.moves = [];        // the move from the parent, coordinate notation ('' at a root)
    this.tableMoves = new Map();  // node -> the entry's move, when it has one
    this.iterations = [];   // {root, depth, done, score, pv}
    this.header = null;     // {depth, version, build, side}
    this.stopped = null;    // 'cap N', 'range' or 'stop' when the search stopped early
    this.nodes = null;      // the count of the last line, once read
    this.path = [];         // the open node at each ply while reading: the path to the last node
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
      else this.header = { depth: Number(words[1]), version: 1, build: words[4], side: words[5] };
    } else if (words[0] === 'pv') {
      this.readLine(words);
    } else if (words[0] === 'stopped') {
      this.stopped = words.slice(1).join(' ');
    } else if (words[0] === 'nodes') {
      this.finish();
      this.nodes = Number(words[1]);
    } else if (/^\d/.test(words[0]) && this.header) {
      this.readNode(words);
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
    if (w[9]) {
      const [bound, score, move] = w[9].split(':');
      this.tableBound[i] = 1 + 'elu'.indexOf(bound[0]);
      this.tableDepth[i] = Number(bound.slice(1));
      this.tableScore[i] = Number(score);
      if (move && move !== '-') this.tableMoves.set(i, move);
    }
    this.parent[i] = ply > 0 ? this.path[ply - 1] : -1;
    if (ply > 0) this.searched[this.path[ply - 1]]++;
    else this.iterations.push({ root: i, depth: this.depth[i], done: false, score: null, pv: [] });
    this.path.push(i);
    this.length = i + 1;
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
    for (const name of ['ply', 'depth', 'check', 'alpha', 'beta', 'score', 'end', 'listed', 'searched', 'parent', 'next',
      'onPv', 'tableBound', 'tableDepth', 'tableScore']) this[name] = grown(this[name], this.room);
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

  childWith(node, move) {
    for (const c of this.children(node)) if (this.moves[c] === move) return c;
    return -1;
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
      bound: 'elu'[this.tableBound[node] - 1], depth: this.tableDepth[node], score: this.tableScore[node],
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

  // For each iteration: its nodes, the share of its cut-offs that the first move searched made, and
  // the nodes at which the table held the position (and those it ended).
  stats() {
    return this.iterations.map((it, k) => {
      const end = k + 1 < this.iterations.length ? this.iterations[k + 1].root : this.length;
      let cutoffs = 0, first = 0, hits = 0, tableCuts = 0;
      const cut = END_CODES.indexOf('c'), table = END_CODES.indexOf('t');
      for (let i = it.root; i < end; i++) {
        if (this.end[i] === cut) {
          cutoffs++;
          if (this.searched[i] === 1) first++;
        }
        if (this.tableBound[i]) hits++;
        if (this.end[i] === table) tableCuts++;
      }
      return { depth: it.depth, nodes: end - it.root, cutoffs, firstMoveShare: cutoffs ? first / cutoffs : null, hits, tableCuts };
    });
  }

  // The root's moves in the last finished iteration, in the order searched, with what the search
  // proved about each from the root's side: the best move's exact score, the others a bound.
  rootMoves() {
    const done = this.iterations.filter((it) => it.done);
    const it = done[done.length - 1];
    if (!it) return [];
    const best = it.pv[0];
    const moves = [];
    for (const c of this.children(it.root)) {
      const kind = this.kind(c);  // the child's; the root sees it turned round
      moves.push({
        node: c, move: this.moves[c], score: -this.score[c], best: this.moves[c] === best,
        kind: kind === 'lower' ? 'upper' : kind === 'upper' ? 'lower' : 'exact',
      });
    }
    return moves;
  }
}

// Reads a whole trace from its lines.
export function readTrace(lines) {
  const trace = new Trace();
  for (const line of lines) trace.read(line);
  return trace;
}
