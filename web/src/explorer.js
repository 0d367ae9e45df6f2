// The Search view: the engine's own search of the position shown, node by node, from its trace
// ("trace N compact", docs/trace-format.md). A tree that opens node by node; a node chosen shows its
// position on the board with the path to it as arrows, and its static evaluation term by term; filters
// (the principal variation only, the capture search hidden, the cut-offs only); Step, which walks the
// nodes in the order the engine searched them; the numbers of each depth; and, for the root, what the
// search proved about each move, with Prove (a search of that move alone) and Compare (the evaluation
// at the end of the best line beside the one at the end of the move's line, term by term).
// The search shown is the lab's (lab.js) with the techniques switched on in the view, as UCI plays
// them at first; its null-move searches, reductions, re-searches, zero windows and aspiration windows
// are in the tree with their reasons, and the moves it did not search are lines under their parent
// that are no nodes. With every technique off it is the specified search, which "Compare with the
// specified search" sets beside the lab's, iteration by iteration.
//
// The view has an engine of its own, of the build the page plays with, so that the page's own search
// is left alone.
import { Chess } from 'chess.js';
import { Engine, EngineClosed } from './engine.js';
import { Trace, STEP } from './trace.js';
import { VirtualTree } from './tree.js';
import { LabSwitches, stepWords, prunedWords, comparison } from './lab.js';

const $ = (id) => document.getElementById(id);
const ROW_HEIGHT = 26;
const SAN_BUDGET_MS = 4; // the time given to working out SAN between two frames
const KIND_WORDS = { exact: 'exact', lower: 'at least', upper: 'at most' };
const BOUND_WORDS = { e: 'exact', l: 'at least', u: 'at most' };

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

function ordinal(n) {
  const tens = n % 100;
  const suffix = tens >= 11 && tens <= 13 ? 'th' : ['th', 'st', 'nd', 'rd'][n % 10] || 'th';
  return `${n}${suffix}`;
}

const plural = (n, word) => `${n.toLocaleString('en')} ${word}${n === 1 ? '' : 's'}`;

// A row of the tree is a node (its index in the trace) or a line of a move not searched, which is no
// node: the j-th is the row -2 - j (-1 is no row).
const lineRow = (j) => -2 - j;
const isLine = (row) => row < -1;
const lineOf = (row) => -2 - row;
const NULL_MOVE = '0000';

// The position after a null move: the other side to move, no en passant.
function afterNullMove(fen) {
  const f = fen.split(' ');
  const black = f[1] === 'b';
  return [
    f[0],
    black ? 'w' : 'b',
    f[2],
    '-',
    String(Number(f[4] || 0) + 1),
    String(Number(f[5] || 1) + (black ? 1 : 0)),
  ].join(' ');
}

function uciMove(text) {
  return { from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] };
}

// A score as the search counts it, in hundredths of a pawn; mate scores as mates.
function scoreText(score) {
  if (Math.abs(score) > 10000 - 64) {
    const plies = 10000 - Math.abs(score);
    return `${score > 0 ? '' : '−'}mate in ${plies} ${plies === 1 ? 'ply' : 'plies'}`;
  }
  return String(score).replace('-', '−');
}

// A bound of the window: the engine's ±10000, beyond any score, said as infinity.
function bound(value) {
  return value >= 10000 ? '∞' : value <= -10000 ? '−∞' : String(value);
}

export class Explorer {
  // board: the page's board (board.js); build(): the engine build the page plays with;
  // onClose(): the page takes the board back.
  constructor({ board, build, onClose }) {
    this.board = board;
    this.buildOf = build;
    this.onClose = onClose;
    this.view = $('search-view');
    this.engine = null;
    this.trace = null;
    this.shown = null; // what the trace is of: {position, fen, depth, build}
    this.runs = 0; // raised at every trace asked for, so that only the latest is shown
    this.selected = -1;
    this.expanded = null;
    this.sans = [];
    this.fens = new Map();
    this.chess = new Chess();
    this.loaded = null; // the FEN this.chess holds
    this.proofs = new Map(); // root move -> {score, kind, pv} of a search of it alone
    this.lineSans = new Map(); // a line not searched -> its move's SAN
    this.pendingSans = new Set(); // rows drawn whose SAN is still to be worked out
    this.sanTimer = null;
    this.tree = new VirtualTree($('search-tree'), {
      rowHeight: ROW_HEIGHT,
      render: (row, node, info) => this.renderRow(row, node, info),
      info: (node) => this.nodeInfo(node),
      onSelect: (node) => this.select(node),
      onToggle: (node) => this.toggle(node),
      key: (row) => this.rowKey(row),
    });
    this.lab = new LabSwitches($('lab-switches'), () => this.rerun());
    $('lab-compare').addEventListener('click', () => this.compareSpecified());
    $('search-close').addEventListener('click', () => this.close());
    $('search-depth').addEventListener('change', () => this.rerun());
    for (const id of ['filter-pv', 'filter-qs', 'filter-cut', 'filter-lab'])
      $(id).addEventListener('change', () => this.refilter());
    $('search-step').addEventListener('click', () => this.step());
    $('prove').addEventListener('click', () => this.prove());
    $('compare').addEventListener('click', () => this.compare());
    $('why').addEventListener('change', () => this.whyChosen());
  }

  isOpen() {
    return !this.view.hidden;
  }

  open() {
    this.view.hidden = false;
    document.body.dataset.view = 'search';
    $('search-open').setAttribute('aria-expanded', 'true');
  }

  close() {
    if (!this.isOpen()) return;
    this.view.hidden = true;
    delete document.body.dataset.view;
    $('search-open').setAttribute('aria-expanded', 'false');
    this.runs++;
    // Its engine goes with it: a worker and its memory are not kept for a view that is not shown.
    if (this.engine) this.engine.close();
    this.engine = null;
    this.board.showPath([]);
    this.onClose();
  }

  // The page's engine changed build: the view's follows, at the next show.
  buildChanged() {
    if (this.engine) this.engine.close();
    this.engine = null;
  }

  engineFor(build) {
    if (!this.engine || this.engine.build !== build) {
      if (this.engine) this.engine.close();
      this.engine = new Engine(build);
      this.engine.start().catch(() => {});
    }
    return this.engine;
  }

  // Shows the trace of a position ("position ..." for the engine, and its FEN): searches it afresh
  // unless the trace shown is of it at the depth asked for.
  show(position, fen) {
    const depth = Number($('search-depth').value);
    const build = this.buildOf();
    const same =
      this.shown &&
      this.shown.position === position &&
      this.shown.depth === depth &&
      this.shown.build === build &&
      this.shown.setup === this.lab.setup();
    if (same && this.view.dataset.state === 'searching') return;
    if (same && this.trace) {
      this.showSelected();
      return;
    }
    this.run({ position, fen, depth, build });
  }

  rerun() {
    if (this.shown) this.show(this.shown.position, this.shown.fen);
  }

  async run(request) {
    const mine = ++this.runs;
    this.shown = request;
    this.trace = null;
    this.selected = -1;
    this.proofs.clear();
    this.lineSans.clear();
    this.fens = new Map([[-1, request.fen]]);
    this.sans = [];
    this.pendingSans.clear();
    this.tree.selected = -1;
    this.tree.setNodes(new Int32Array(0));
    this.clearPanes();
    this.board.showPath([]);
    this.view.dataset.state = 'searching';
    delete this.view.dataset.openMs;
    this.summary(`${request.build} searches this position to depth ${request.depth}…`);
    const started = performance.now();
    const trace = new Trace();
    try {
      const engine = this.engineFor(request.build);
      await this.lab.load(engine); // the switches start as UCI plays
      if (mine !== this.runs) return;
      request.setup = this.lab.setup();
      request.techniques = this.lab.on();
      this.view.dataset.lab = request.techniques.join(',') || 'specified';
      // With every technique off the lab is the specified search: the view traces that.
      await engine.trace(request.position, request.depth, (line) => trace.read(line), {
        lab: request.techniques.length > 0,
        setup: request.setup,
      });
    } catch (error) {
      if (mine !== this.runs || error instanceof EngineClosed) return;
      this.summary(`The engine stopped: ${error.message}`);
      this.view.dataset.state = 'failed';
      return;
    }
    if (mine !== this.runs) return;
    if (trace.error || !trace.complete) {
      this.summary(`The trace could not be read: ${trace.error || 'it ended early'}`);
      this.view.dataset.state = 'failed';
      return;
    }
    this.trace = trace;
    this.expanded = new Uint8Array(trace.length);
    this.sans = new Array(trace.length);
    const last = trace.iterations[trace.iterations.length - 1];
    if (last) this.expanded[last.root] = 1;
    this.tree.setNodes(this.rows());
    this.showSummary(performance.now() - started);
    this.showDepths();
    this.showWhy();
    this.view.dataset.openMs = String(Math.round(performance.now() - started));
    this.view.dataset.nodes = String(trace.length);
    this.view.dataset.pruned = String(trace.pruned.length);
    const line = trace.iterations.filter((i) => i.done).pop();
    this.view.dataset.pv = line ? line.pv.join(' ') : '';
    this.view.dataset.score = line ? String(line.score) : '';
    this.view.dataset.state = 'ready';
  }

  summary(text) {
    $('search-summary').textContent = text;
  }

  showSummary(ms) {
    const t = this.trace,
      it = t.iterations.filter((i) => i.done);
    const last = it[it.length - 1];
    const techniques = this.shown.techniques.map((o) => this.lab.labelOf(o));
    let text =
      `${this.shown.build} searched ${plural(t.length, 'node')} to depth ${this.shown.depth} ` +
      `(${(ms / 1000).toFixed(2)} s with the trace), ${techniques.length ? `with the lab's ${techniques.join(', ')}` : 'the specified search'}.`;
    if (t.pruned.length) text += ` ${plural(t.pruned.length, 'move')} not searched, which are no nodes.`;
    if (last && last.pv.length)
      text += ` Its line: ${this.sanLine(last.pv).join(' ')}, score ${scoreText(last.score)}.`;
    if (t.stopped) text += ` The trace stopped early (${t.stopped}): it holds the nodes searched until then.`;
    this.summary(text);
  }

  clearPanes() {
    $('search-node').replaceChildren(element('p', 'note', 'Choose a node to see its position and its evaluation.'));
    $('search-depths').querySelector('tbody').replaceChildren();
    $('search-chart').replaceChildren();
    $('why').querySelector('tbody').replaceChildren();
    $('why-result').textContent = '';
    $('compare-box').replaceChildren();
    $('lab-compare-box').replaceChildren();
    $('lab-compare').disabled = true;
  }

  // ---- the tree ----

  filters() {
    return {
      pv: $('filter-pv').checked,
      qs: !$('filter-qs').checked,
      cut: $('filter-cut').checked,
      lab: $('filter-lab').checked,
    };
  }

  // A row's place in the order searched: a node's index; a line not searched comes just before the
  // node entered next after it, after the lines before it.
  rowKey(row) {
    if (!isLine(row)) return row;
    const j = lineOf(row),
      p = this.trace.pruned;
    return p.before[j] - 1 + (j + 1) / (p.length + 1);
  }

  // The depth of a node's children (0: the capture search): one ply shallower, or as deep when the
  // check extension added one.
  childDepth(node) {
    const t = this.trace;
    return t.depth[node] === 0 ? 0 : t.depth[node] + t.check[node] - 1;
  }

  // The rows to show, in the order searched. With "principal variation only", "only cut-offs" or
  // "only the lab's steps" every row that passes is listed (indented by its ply); otherwise the tree
  // opens node by node, a node's lines not searched among its children where they were left out.
  // Hiding the capture search leaves out its nodes, and so all below them (and the moves not searched
  // where the capture search would have searched them).
  rows() {
    const t = this.trace;
    if (!t) return new Int32Array(0);
    const f = this.filters();
    const out = [];
    if (this.flat()) {
      let j = 0;
      const lines = (upTo) => {
        for (; j < t.pruned.length && t.pruned.before[j] <= upTo; j++) if (this.linePasses(j, f)) out.push(lineRow(j));
      };
      for (let i = 0; i < t.length; i++) {
        lines(i);
        if (this.passes(i, f)) out.push(i);
      }
      lines(Infinity);
      return Int32Array.from(out);
    }
    const visit = (node) => {
      out.push(node);
      if (!this.expanded[node]) return;
      const showLines = f.qs || this.childDepth(node) > 0;
      const lines = t.prunedUnder(node);
      let line = lines.next();
      for (const c of t.children(node)) {
        for (; !line.done && t.pruned.before[line.value] <= c; line = lines.next())
          if (showLines) out.push(lineRow(line.value));
        if (f.qs || t.depth[c] > 0) visit(c);
      }
      for (; !line.done; line = lines.next()) if (showLines) out.push(lineRow(line.value));
    };
    for (const it of t.iterations) visit(it.root);
    return Int32Array.from(out);
  }

  flat() {
    const f = this.filters();
    return f.pv || f.cut || f.lab;
  }

  // Whether a node is one the current filters show (Step walks those alone). The cut-offs are those
  // of a move and those of a null move's search.
  passes(node, f = this.filters()) {
    const t = this.trace;
    if (isLine(node)) return this.linePasses(lineOf(node), f);
    if (!f.qs && t.depth[node] === 0 && t.ply[node] > 0) return false;
    if (f.pv && !t.onPv[node]) return false;
    if (f.cut && t.endOf(node) !== 'c' && t.endOf(node) !== 'z') return false;
    if (f.lab && !t.steps[node] && t.endOf(node) !== 'z' && t.endOf(node) !== 'v') return false;
    return true;
  }

  linePasses(j, f) {
    if (f.pv || f.cut) return false;
    return f.qs || this.childDepth(this.trace.pruned.parent[j]) > 0;
  }

  refilter() {
    if (!this.trace) return;
    if (this.selected !== -1 && !this.passes(this.selected)) this.selected = -1;
    if (this.selected !== -1) this.openPathTo(this.selected);
    this.tree.selected = this.selected;
    this.tree.setNodes(this.rows());
    if (this.selected !== -1) this.tree.reveal(this.selected);
  }

  nodeInfo(node) {
    const t = this.trace;
    if (isLine(node)) {
      const j = lineOf(node);
      return { level: t.pruned.ply[j] + 1, expandable: false, expanded: false, parent: t.pruned.parent[j] };
    }
    const expandable =
      !this.flat() &&
      (t.searched[node] > 0 || t.firstPruned[node] > 0) &&
      (this.filters().qs || this.childDepth(node) > 0);
    return {
      level: t.ply[node] + 1,
      expandable,
      expanded: expandable && this.expanded[node] === 1,
      parent: t.parent[node],
    };
  }

  toggle(node) {
    if (!this.trace || this.flat() || isLine(node)) return;
    this.expanded[node] ^= 1;
    this.tree.setNodes(this.rows());
  }

  openPathTo(node) {
    const parent = isLine(node) ? this.trace.pruned.parent[lineOf(node)] : this.trace.parent[node];
    for (let n = parent; n >= 0; n = this.trace.parent[n]) this.expanded[n] = 1;
  }

  renderRow(row, node, info) {
    const t = this.trace;
    if (!row.firstChild) {
      for (const name of ['toggle', 'move', 'depth', 'window', 'score', 'reason'])
        row.appendChild(element('span', name));
    }
    const [toggle, move, depth, window_, score, reason] = row.children;
    row.classList.toggle('pruned', isLine(node));
    if (isLine(node)) {
      this.renderLine(row, lineOf(node), info);
      return;
    }
    row.classList.toggle('null-move', t.moves[node] === NULL_MOVE);
    row.classList.toggle('lab-step', t.steps[node] > 0);
    row.style.paddingLeft = `${0.2 + t.ply[node] * 0.7}rem`;
    toggle.textContent = info.expandable ? (info.expanded ? '▾' : '▸') : '';
    const san = t.ply[node] === 0 ? `depth ${t.depth[node]}` : this.sans[node];
    move.textContent = san || t.moves[node]; // the move's SAN comes within a frame or two (sanSoon)
    row.classList.toggle('pending', !san);
    if (!san) this.sanSoon(node);
    depth.textContent = t.depth[node] === 0 ? 'qs' : `d${t.depth[node]}${t.check[node] ? '+1' : ''}`;
    depth.title =
      t.depth[node] === 0
        ? 'the capture search'
        : `depth ${t.depth[node]}${t.check[node] ? ', one more for the check' : ''}`;
    window_.textContent = `[${bound(t.alpha[node])}, ${bound(t.beta[node])}]`;
    const kind = t.kind(node);
    const open = t.endOf(node) === 'o';
    score.textContent = open ? '…' : `${KIND_WORDS[kind]} ${scoreText(t.score[node])}`;
    reason.textContent = reason.title = this.reasonOf(node);
    row.dataset.kind = open ? 'open' : kind;
    row.dataset.end = t.endOf(node);
    row.classList.toggle('pv', t.onPv[node] === 1);
    row.classList.toggle('hit', t.tableBound[node] > 0);
  }

  // A move not searched: its move (in SAN) and why, under its parent; no node, no score.
  renderLine(row, j, info) {
    const t = this.trace,
      p = t.pruned;
    const [toggle, move, depth, window_, score, reason] = row.children;
    row.style.paddingLeft = `${0.2 + (info.level - 1) * 0.7}rem`;
    toggle.textContent = '×';
    move.textContent = p.moves[j] ? this.lineSan(j) : '–';
    depth.textContent = window_.textContent = score.textContent = '';
    depth.title = '';
    reason.textContent = reason.title = prunedWords(t, j);
    row.dataset.kind = 'pruned';
    row.dataset.end = '';
    row.classList.remove('pending', 'pv', 'hit', 'null-move', 'lab-step');
  }

  lineSan(j) {
    const p = this.trace.pruned;
    if (!this.lineSans.has(j)) this.lineSans.set(j, this.sanOfMove(this.fenOf(p.parent[j]), p.moves[j]));
    return this.lineSans.get(j);
  }

  // Why the node ended, in a few words.
  reasonOf(node) {
    const t = this.trace;
    const qs = t.depth[node] === 0 && t.ply[node] > 0;
    const entry = t.tableEntry(node);
    let text;
    switch (t.endOf(node)) {
      case 'z':
        text = 'null-move cut-off';
        break;
      case 'v':
        text = 'reverse futility';
        break;
      case 'a':
        text = qs
          ? t.searched[node]
            ? `all ${t.searched[node]} captures`
            : 'no captures'
          : `all ${plural(t.searched[node], 'move')}`;
        break;
      case 'c':
        text = `cut by the ${ordinal(t.searched[node])} of ${t.listed[node]}`;
        break;
      case 't':
        text = `table: ${BOUND_WORDS[entry.bound]}, depth ${entry.depth}`;
        break;
      case 's':
        text = 'stand pat';
        break;
      case 'm':
        text = 'mate';
        break;
      case 'n':
        text = 'stalemate';
        break;
      case 'f':
        text = 'fifty-move rule';
        break;
      case 'r':
        text = 'repetition';
        break;
      case 'l':
        text = 'ply limit';
        break;
      default:
        text = 'unfinished';
    }
    if (entry && t.endOf(node) !== 't') text += ' · in the table';
    const how = stepWords(t, node);
    return how ? `${how} · ${text}` : text;
  }

  // The position at a node, by chess.js from the root along the path; kept for the nodes asked.
  fenOf(node) {
    if (node < 0 || this.trace.ply[node] === 0) return this.shown.fen;
    let fen = this.fens.get(node);
    if (fen) return fen;
    const parentFen = this.fenOf(this.trace.parent[node]);
    if (this.trace.moves[node] === NULL_MOVE) {
      fen = afterNullMove(parentFen);
    } else {
      this.load(parentFen);
      this.chess.move(uciMove(this.trace.moves[node]));
      fen = this.chess.fen();
      this.chess.undo();
    }
    if (this.fens.size > 20000) this.fens = new Map([[-1, this.shown.fen]]);
    this.fens.set(node, fen);
    return fen;
  }

  load(fen) {
    if (this.loaded === fen) return;
    this.chess.load(fen);
    this.loaded = fen;
  }

  // The SAN of the rows drawn is worked out after they are drawn, a few milliseconds of it at a time,
  // so that scrolling never waits for chess.js; the rows are drawn again once theirs is known.
  sanSoon(node) {
    this.pendingSans.add(node);
    if (this.sanTimer) return;
    this.sanTimer = setTimeout(() => this.fillSans(), 0);
  }

  fillSans() {
    this.sanTimer = null;
    if (!this.trace) return;
    const started = performance.now();
    const drawn = new Set(this.tree.drawnNodes());
    const known = new Set();
    for (const node of this.pendingSans) {
      this.pendingSans.delete(node);
      if (!drawn.has(node)) continue;
      if (!this.sans[node]) this.sanOf(node);
      known.add(node);
      if (performance.now() - started > SAN_BUDGET_MS) break;
    }
    this.tree.redraw(known);
    $('search-tree').dataset.pending = String(this.pendingSans.size);
    if (this.pendingSans.size && !this.sanTimer) this.sanTimer = setTimeout(() => this.fillSans(), 0);
  }

  sanOf(node) {
    if (this.sans[node]) return this.sans[node];
    if (this.trace.moves[node] === NULL_MOVE) return (this.sans[node] = 'null move');
    this.load(this.fenOf(this.trace.parent[node]));
    let san;
    try {
      san = this.chess.move(uciMove(this.trace.moves[node])).san;
      this.chess.undo();
    } catch (e) {
      san = this.trace.moves[node];
    }
    this.sans[node] = san;
    return san;
  }

  sanLine(moves, fen = this.shown.fen) {
    const chess = new Chess(fen);
    const out = [];
    for (const text of moves) {
      if (text === NULL_MOVE) {
        chess.load(afterNullMove(chess.fen()));
        out.push('(null move)');
        continue;
      }
      try {
        const move = chess.move(uciMove(text));
        const fields = chess.fen().split(' ');
        out.push(
          move.color === 'w'
            ? `${fields[5]}. ${move.san}`
            : out.length === 0
              ? `${Number(fields[5]) - 1}… ${move.san}`
              : move.san,
        );
      } catch (e) {
        break;
      }
    }
    return out;
  }

  // ---- a node chosen ----

  select(node) {
    if (!this.trace) return;
    this.selected = node;
    this.openPathTo(node);
    this.tree.selected = node;
    if (!this.flat()) this.tree.setNodes(this.rows());
    this.tree.reveal(node);
    this.showSelected();
  }

  showSelected() {
    const node = this.selected;
    if (!this.trace || node === -1) {
      this.board.showPath([]);
      return;
    }
    const t = this.trace;
    // A line not searched shows its parent's position, with the move left out as the last arrow.
    const j = isLine(node) ? lineOf(node) : -1;
    const at = j >= 0 ? t.pruned.parent[j] : node;
    const path = t.pathTo(at);
    const fen = this.fenOf(at);
    const chess = new Chess(fen);
    let check = null;
    if (chess.inCheck()) {
      for (const row of chess.board())
        for (const p of row) if (p && p.type === 'k' && p.color === chess.turn()) check = p.square;
    }
    const moved = path.filter((m) => m !== NULL_MOVE);
    const last = moved.length && path[path.length - 1] !== NULL_MOVE ? uciMove(path[path.length - 1]) : null;
    const arrows = j >= 0 && t.pruned.moves[j] ? [...path, t.pruned.moves[j]] : path;
    this.board.show(fen, last, check, false).then(() => {
      if (this.selected !== node) return;
      const rootSide = this.shown.fen.split(' ')[1];
      this.board.showPath(
        arrows
          .map((m, i) => ({ ...uciMove(m), side: (i % 2 === 0) === (rootSide === 'w') ? 'w' : 'b' }))
          .filter((m, i) => arrows[i] !== NULL_MOVE),
      );
    });
    $('board').dataset.node = String(node);
    $('board').dataset.nodeFen = fen;
    if (j >= 0) this.showLine(j, path, fen);
    else this.showNode(node, path, fen);
  }

  // A move not searched, chosen: why the lab left it out.
  showLine(j, path, fen) {
    const t = this.trace,
      p = t.pruned,
      box = $('search-node');
    box.replaceChildren();
    const move = p.moves[j] ? this.sanOfMove(fen, p.moves[j]) : null;
    box.appendChild(
      element('h3', null, [...this.sanLine(path), move ? `×${move}` : ''].join(' ').trim() || 'The root'),
    );
    const facts = element('ul', 'facts');
    const add = (text) => facts.appendChild(element('li', null, text));
    const a = p.a[j],
      b = p.b[j],
      c = p.c[j];
    switch (p.reasonOf(j)) {
      case 'futility':
        add(
          `${move} was not searched (futility pruning): the static score here, ${a}, with a margin of ${b} for what a quiet move ` +
            `might gain this near the leaves, does not come above alpha, ${c}; searching it could not raise alpha.`,
        );
        break;
      case 'late-move':
        add(
          `${move} was not searched (late move pruning): it is the ${ordinal(a)} quiet move at depth ${b}, and at that depth ` +
            `the lab searches no more than ${c} of them; the moves ordered late seldom matter.`,
        );
        break;
      case 'losing-capture':
        add(
          `${move} was not searched (a losing capture in the capture search): its exchange of pieces on the square loses ${-a}.`,
        );
        break;
      case 'reverse-futility':
        add(
          `The node was not searched further (reverse futility): its static score, ${a}, less a margin of ${b}, still reaches ` +
            `beta, ${c}, so the side to move is taken to stand well enough already.`,
        );
        break;
      default:
        add('Not searched.');
    }
    add('This line is no node: the search never entered it, and the count of nodes leaves it out.');
    box.appendChild(facts);
  }

  showNode(node, path, fen) {
    const t = this.trace,
      box = $('search-node');
    box.replaceChildren();
    const title = t.ply[node] === 0 ? `The root, iteration ${t.depth[node]}` : this.sanLine(path).join(' ');
    box.appendChild(element('h3', null, title));
    const facts = element('ul', 'facts');
    const kind = t.kind(node),
      open = t.endOf(node) === 'o';
    const side = fen.split(' ')[1] === 'w' ? 'White' : 'Black';
    const add = (text) => facts.appendChild(element('li', null, text));
    add(`${side} to move; scores and window from ${side}'s side, in hundredths of a pawn.`);
    add(
      t.depth[node] === 0
        ? 'The capture search (depth 0): stand pat on the static score, or try a capture.'
        : `Depth ${t.depth[node]}${t.check[node] ? ', searched one ply deeper: the side to move is in check' : ''}.`,
    );
    add(`Window: alpha ${t.alpha[node]}, beta ${t.beta[node]}.`);
    add(
      open
        ? 'Unfinished: the search stopped while it searched this node.'
        : `Returned ${scoreText(t.score[node])}, ${KIND_WORDS[kind]}: ${this.longReason(node)}.`,
    );
    if (t.listed[node]) add(`${plural(t.listed[node], 'move')} listed, ${t.searched[node]} searched.`);
    const entry = t.tableEntry(node);
    if (entry) {
      add(
        `The table held this position: ${BOUND_WORDS[entry.bound]} ${scoreText(entry.score)}, stored at depth ${entry.depth}` +
          `${entry.move ? `, move ${this.sanOfMove(fen, entry.move)}` : ', no move'}` +
          `${
            t.endOf(node) === 't'
              ? '; that ended the node.'
              : `; it did not settle the node${entry.move ? ', and its move was searched first' : ''}.`
          }`,
      );
    }
    if (t.onPv[node]) add('On the principal variation of its iteration.');
    for (const words of this.labFacts(node)) add(words);
    box.appendChild(facts);
    const evalBox = element('div', 'node-eval');
    evalBox.appendChild(element('p', 'note', 'Its static evaluation…'));
    box.appendChild(evalBox);
    this.evaluate(path).then(
      (b) => {
        if (this.selected !== node || !evalBox.isConnected) return;
        evalBox.replaceChildren(element('h4', null, 'Its static evaluation, term by term'), breakdownTable([b], ['']));
        evalBox.appendChild(element('p', 'note', `The engine's value for ${side}, to move: ${b.value}.`));
      },
      () => evalBox.replaceChildren(),
    );
  }

  // What the lab did at a node, in sentences.
  labFacts(node) {
    const t = this.trace,
      s = t.steps[node],
      out = [];
    if (s & STEP.null) {
      out.push(
        `A null move: the side to move passed, and the rest was searched ${t.reduction[node]} plies shallower besides ` +
          'the ply, with a zero window at beta: if even passing reaches beta, a real move would too.',
      );
    } else if (s & STEP.reduced) {
      out.push(
        `Reduced by ${t.reduction[node]}: a quiet move late in the list, searched that much shallower; ` +
          'beating alpha would bring a re-search at full depth.',
      );
    }
    if (s & STEP.zero)
      out.push('A zero window (alpha + 1 = beta): it proves only whether the move is better than the first one.');
    if (s & STEP.research)
      out.push(
        `${stepWords(t, node).includes('full depth') ? 'A re-search at full depth' : 'A re-search with the full window'}: ` +
          'the search before it, of the same move, beat alpha.',
      );
    if (s & STEP.aspiration)
      out.push("An aspiration window: the root searched in a narrow window around the last iteration's score.");
    if (s & STEP.wider)
      out.push('The aspiration window failed, so the iteration searched the root again in a wider window.');
    if (t.endOf(node) === 'z')
      out.push("Its null move's search reached beta: a null-move cut-off, with no real move searched.");
    if (t.endOf(node) === 'v')
      out.push('Reverse futility: its static score less a margin by depth reached beta, and no move was searched.');
    return out;
  }

  longReason(node) {
    const t = this.trace;
    switch (t.endOf(node)) {
      case 'z':
        return "the null move's search reached beta";
      case 'v':
        return 'its static score less a margin reached beta';
      case 'a':
        return t.depth[node] === 0 && t.ply[node] > 0
          ? t.searched[node]
            ? `every capture searched (${t.searched[node]}), none reached beta`
            : 'no capture to try: the static score, or alpha'
          : `every move searched (${t.searched[node]}), none reached beta`;
      case 'c':
        return `the ${ordinal(t.searched[node])} move searched of the ${t.listed[node]} listed reached beta`;
      case 't':
        return 'a score stored in the table settled it';
      case 's':
        return 'the static score reached beta (stand pat)';
      case 'm':
        return 'no legal move, in check: mate';
      case 'n':
        return 'no legal move, not in check: stalemate';
      case 'f':
        return 'the fifty-move rule: a draw';
      case 'r':
        return 'a repetition: a draw';
      case 'l':
        return 'the ply limit: the static score';
      default:
        return 'unfinished';
    }
  }

  sanOfMove(fen, move) {
    try {
      return new Chess(fen).move(uciMove(move)).san;
    } catch (e) {
      return move;
    }
  }

  // "position ..." after the moves of a path from the root.
  positionAfter(path) {
    if (path.length === 0) return this.shown.position;
    if (path.includes(NULL_MOVE)) return `position fen ${this.fenAlong(path)}`; // UCI has no null move
    return `${this.shown.position}${this.shown.position.includes(' moves ') ? '' : ' moves'} ${path.join(' ')}`;
  }

  fenAlong(path) {
    const chess = new Chess(this.shown.fen);
    for (const m of path) {
      if (m === NULL_MOVE) chess.load(afterNullMove(chess.fen()));
      else chess.move(uciMove(m));
    }
    return chess.fen();
  }

  async evaluate(path) {
    const b = await this.engineFor(this.shown.build).evaluate(this.positionAfter(path));
    if (!b) throw new Error('the engine refused the position');
    return b;
  }

  // Step: the next node in the order searched that the filters show.
  step() {
    if (!this.trace) return;
    const from = isLine(this.selected) ? this.trace.pruned.before[lineOf(this.selected)] : this.selected + 1;
    for (let i = from; i < this.trace.length; i++) {
      if (this.passes(i)) {
        this.select(i);
        return;
      }
    }
  }

  // ---- the lab beside the specified search ----

  // Compare with the specified search: the same position and depth traced by it, set beside the lab's.
  async compareSpecified() {
    if (!this.trace) return;
    const shown = this.shown,
      lab = this.trace,
      mine = this.runs;
    const box = $('lab-compare-box');
    box.dataset.state = 'searching';
    box.replaceChildren(element('p', 'note', `The specified search of this position to depth ${shown.depth}…`));
    const specified = new Trace();
    try {
      await this.engineFor(shown.build).trace(shown.position, shown.depth, (line) => specified.read(line), {
        setup: shown.setup,
      });
    } catch (error) {
      if (mine === this.runs && !(error instanceof EngineClosed))
        box.replaceChildren(element('p', 'note', `The engine stopped: ${error.message}`));
      return;
    }
    if (mine !== this.runs) return;
    if (specified.error || !specified.complete) {
      box.replaceChildren(element('p', 'note', `The trace could not be read: ${specified.error || 'it ended early'}`));
      return;
    }
    box.replaceChildren(
      comparison({
        lab,
        specified,
        techniques: shown.techniques.map((o) => this.lab.labelOf(o)),
        sanLine: (moves) => this.sanLine(moves),
        scoreText,
      }),
    );
    box.dataset.state = 'ready';
  }

  // ---- the numbers of each depth ----

  showDepths() {
    const stats = this.trace.stats();
    const body = $('search-depths').querySelector('tbody');
    body.replaceChildren();
    for (const s of stats) {
      const row = document.createElement('tr');
      const depth = row.appendChild(element('td', 'num', String(s.depth)));
      if (s.steps & STEP.wider) depth.textContent += ', wider';
      if (s.steps & (STEP.aspiration | STEP.wider))
        depth.title =
          s.steps & STEP.wider
            ? 'the aspiration window failed: the root again, in a wider window'
            : 'in an aspiration window';
      row.appendChild(element('td', 'num', s.nodes.toLocaleString('en')));
      row.appendChild(element('td', 'num', s.firstMoveShare === null ? '–' : `${Math.round(100 * s.firstMoveShare)}%`));
      row.appendChild(element('td', 'num', s.hits.toLocaleString('en')));
      row.appendChild(element('td', 'num', s.tableCuts.toLocaleString('en')));
      body.appendChild(row);
    }
    drawChart($('search-chart'), stats);
  }

  // ---- why this move ----

  showWhy() {
    const moves = this.trace.rootMoves();
    const body = $('why').querySelector('tbody');
    body.replaceChildren();
    let chosen = null;
    for (const m of moves) {
      const row = document.createElement('tr');
      row.dataset.move = m.move;
      const pick = document.createElement('td');
      const label = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = 'why-move';
      radio.value = m.move;
      label.appendChild(radio);
      label.appendChild(document.createTextNode(` ${this.sanOf(m.node)}`));
      pick.appendChild(label);
      row.appendChild(pick);
      row.appendChild(element('td', 'proved', `${KIND_WORDS[m.kind]} ${scoreText(m.score)}${m.best ? ' (best)' : ''}`));
      row.appendChild(element('td', 'alone', ''));
      if (m.best) row.classList.add('best');
      if (!chosen && !m.best) chosen = radio;
      body.appendChild(row);
    }
    if (!chosen) chosen = body.querySelector('input');
    if (chosen) chosen.checked = true;
    const disabled = moves.length === 0;
    $('prove').disabled = $('compare').disabled = disabled;
    $('lab-compare').disabled = false;
    this.whyChosen();
  }

  chosenMove() {
    const radio = $('why').querySelector('input:checked');
    return radio ? radio.value : null;
  }

  whyChosen() {
    const move = this.chosenMove();
    for (const row of $('why').querySelectorAll('tbody tr')) row.classList.toggle('chosen', row.dataset.move === move);
  }

  // Prove: a search of the chosen move alone, to the trace's depth, gives its exact score.
  async prove() {
    const move = this.chosenMove();
    if (!move || !this.trace) return null;
    const shown = this.shown,
      mine = this.runs;
    const result = $('why-result');
    const san = this.sanOfMove(shown.fen, move);
    result.textContent = `Searching ${san} alone to depth ${shown.depth}…`;
    let found;
    try {
      found = await this.engineFor(shown.build).searchAmong(shown.position, [move], shown.depth, shown.setup);
    } catch (error) {
      if (mine === this.runs && !(error instanceof EngineClosed))
        result.textContent = `The engine stopped: ${error.message}`;
      return null;
    }
    if (mine !== this.runs) return null;
    if (found.move !== move || !found.info || !found.info.score || found.info.pv[0] !== move) {
      result.textContent =
        `The engine searched other moves than ${san} (it answered ${found.move}): it does not know ` +
        'UCI\'s "go searchmoves", so it cannot search one move alone.';
      return null;
    }
    const s = found.info.score;
    const score = s.kind === 'mate' ? (s.value > 0 ? 10000 - (2 * s.value - 1) : -10000 + 2 * -s.value) : s.value;
    const proof = { score, pv: found.info.pv, depth: found.info.depth };
    this.proofs.set(move, proof);
    const row = $('why').querySelector(`tbody tr[data-move="${move}"]`);
    if (row) row.querySelector('.alone').textContent = `exact ${scoreText(score)}`;
    result.textContent = `${san} searched alone to depth ${shown.depth}: exact ${scoreText(score)}, line ${this.sanLine(proof.pv).join(' ')}.`;
    return proof;
  }

  // Compare: the static evaluation at the end of the best line and at the end of the chosen move's
  // line (proved first when it has not been), term by term, with the differences, from White's side.
  async compare() {
    const move = this.chosenMove();
    if (!move || !this.trace) return;
    const mine = this.runs;
    const best = this.trace.iterations.filter((i) => i.done).pop();
    const proof = this.proofs.get(move) || (await this.prove());
    if (!proof || mine !== this.runs) return;
    let ends;
    try {
      ends = await Promise.all([this.evaluate(best.pv), this.evaluate(proof.pv)]);
    } catch (error) {
      if (mine === this.runs)
        $('why-result').textContent = `The engine could not evaluate the lines' ends: ${error.message}`;
      return;
    }
    if (mine !== this.runs) return;
    const box = $('compare-box');
    box.replaceChildren();
    const bestSan = this.sanLine(best.pv).join(' '),
      moveSan = this.sanLine(proof.pv).join(' ');
    box.appendChild(element('h4', null, 'The evaluation at the end of each line, term by term (White − Black)'));
    const lines = element('ul', 'facts');
    lines.appendChild(element('li', null, `Best line: ${bestSan} (the search's score ${scoreText(best.score)}).`));
    lines.appendChild(
      element('li', null, `${this.sanOfMove(this.shown.fen, move)}: ${moveSan} (exact ${scoreText(proof.score)}).`),
    );
    box.appendChild(lines);
    box.appendChild(breakdownTable(ends, ['best line', this.sanOfMove(this.shown.fen, move)], true));
    const rootSide = this.shown.fen.split(' ')[1];
    const fromRoot = (b) => (rootSide === 'w' ? b.total.diff : -b.total.diff);
    box.appendChild(
      element(
        'p',
        'note',
        `From the side to move at the root, the ends are worth ${fromRoot(ends[0])} and ` +
          `${fromRoot(ends[1])}: the difference of ${fromRoot(ends[0]) - fromRoot(ends[1])} is why the search prefers the best move. ` +
          'Where a line ends in a mate, a draw or a score from the table, the evaluation at its end is not its score.',
      ),
    );
  }
}

// A breakdown table: a row per term, a column per breakdown (its White − Black difference), and with
// two of them their difference.
function breakdownTable(breakdowns, names, difference = false) {
  const table = element('table', 'breakdown');
  const head = table.createTHead().insertRow();
  head.appendChild(element('th', null, 'term'));
  if (breakdowns.length === 1) {
    for (const name of ['White', 'Black', 'diff']) head.appendChild(element('th', 'num', name));
  } else {
    for (const name of names) head.appendChild(element('th', 'num', name));
    if (difference) head.appendChild(element('th', 'num', 'difference'));
  }
  const body = table.createTBody();
  const rows = breakdowns[0].terms.map((t, k) => ({ name: t.name, values: breakdowns.map((b) => b.terms[k]) }));
  rows.push({ name: 'total', values: breakdowns.map((b) => b.total) });
  for (const r of rows) {
    const row = body.insertRow();
    const zero = r.values.every((v) => v.white === 0 && v.black === 0);
    if (zero) row.className = 'zero';
    if (r.name === 'total') row.classList.add('total');
    row.appendChild(element('td', null, r.name));
    if (breakdowns.length === 1) {
      const v = r.values[0];
      for (const n of [v.white, v.black, v.diff]) row.appendChild(element('td', 'num', String(n)));
    } else {
      for (const v of r.values) row.appendChild(element('td', 'num', String(v.diff)));
      if (difference) {
        const d = r.values[0].diff - r.values[1].diff;
        row.appendChild(element('td', 'num' + (d ? ' changed' : ''), (d > 0 ? '+' : '') + d));
      }
    }
  }
  return table;
}

// The small chart of each depth: its nodes (on a logarithmic scale) and the share of its cut-offs
// made by the first move searched.
function drawChart(svg, stats) {
  const NS = 'http://www.w3.org/2000/svg';
  const width = 300,
    height = 110,
    top = 14,
    bottom = 18,
    gap = 6;
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.replaceChildren();
  const most = Math.max(1, ...stats.map((s) => s.nodes));
  const slot = (width / 2 - 10) / Math.max(1, stats.length);
  const draw = (tag, attributes, text) => {
    const e = document.createElementNS(NS, tag);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
    if (text !== undefined) e.textContent = text;
    svg.appendChild(e);
    return e;
  };
  draw('text', { x: 0, y: 10, class: 'chart-title' }, 'nodes (log)');
  draw('text', { x: width / 2 + 10, y: 10, class: 'chart-title' }, 'cut by the 1st move');
  const usable = height - top - bottom;
  stats.forEach((s, k) => {
    const h = Math.max(1, (Math.log10(s.nodes + 1) / Math.log10(most + 1)) * usable);
    const x = k * slot + gap / 2;
    draw('rect', { x, y: top + usable - h, width: slot - gap, height: h, class: 'bar nodes' });
    draw('text', { x: x + (slot - gap) / 2, y: height - 5, class: 'chart-label' }, String(s.depth));
    const share = s.firstMoveShare === null ? 0 : s.firstMoveShare;
    const hs = share * usable;
    const x2 = width / 2 + 10 + k * slot + gap / 2;
    draw('rect', { x: x2, y: top + usable - hs, width: slot - gap, height: hs, class: 'bar share' });
    draw('text', { x: x2 + (slot - gap) / 2, y: height - 5, class: 'chart-label' }, String(s.depth));
  });
  svg.setAttribute(
    'aria-label',
    'By depth: ' +
      stats
        .map(
          (s) =>
            `depth ${s.depth}, ${s.nodes} nodes, ` +
            `${s.firstMoveShare === null ? 'no' : Math.round(100 * s.firstMoveShare) + '% of the'} cut-offs by the first move`,
        )
        .join('; '),
  );
}
