// The game as a GUI keeps it: a tree of every move tried (gametree.js), of which one line is
// followed (the main line, or a variation entered) and one position of that line shown; chess.js
// for the legality of every move (the user's and the engine's) and the end of the game by the rules,
// the draws the engine itself does not judge (threefold repetition, fifty moves, insufficient
// material) among them; headers, comments and marks read and written as PGN (pgn.js).
import { Chess, DEFAULT_POSITION } from 'chess.js';
import { GameTree } from './gametree.js';
import { readPgn, writePgn, completeFen, fenProblem, moveNumber } from './pgn.js';

export const START_FEN = DEFAULT_POSITION;
export { completeFen };

function today() {
  return new Date().toISOString().slice(0, 10).replace(/-/g, '.');
}

export class Game {
  constructor() {
    this.reset();
  }

  // A new game from `fen` (the starting position by default). Returns an error text for a FEN
  // that is no position, leaving the game as it was.
  reset(fen = START_FEN) {
    const problem = fenProblem(fen);
    if (problem) return problem;
    this.tree = new GameTree(completeFen(fen));
    this.headers = { Event: 'Casual game', Site: 'oxel in a web browser', Date: today() };
    this.result = null; // an imported game's result: {text, end}, true while its main line ends at `end`
    this.line = []; // the nodes of the line followed, from the first move
    this.view = 0; // the position shown: after this many moves of the line
    this.stale();
    return null;
  }

  get startFen() {
    return this.tree.root.fen;
  }

  // The moves of the line followed, as chess.js gives them.
  get moves() {
    return this.line.map((n) => n.move);
  }

  stale() {
    this.chessAt = null;
  }

  // chess.js at the end of the line followed, with its history (for repetitions).
  get chess() {
    const tip = this.node(this.line.length);
    if (!this.chessAt || this.chessAt.tip !== tip) {
      const chess = new Chess(this.startFen);
      for (const node of this.line) chess.move(node.move.san);
      this.chessAt = { tip, chess };
    }
    return this.chessAt.chess;
  }

  // The node of the position after `ply` moves of the line (the root at 0).
  node(ply = this.view) {
    return ply === 0 ? this.tree.root : this.line[ply - 1];
  }

  current() {
    return this.node(this.view);
  }

  // Shows `node`: the line followed becomes its path and, with `follow`, its main continuation.
  select(node, follow = true) {
    this.line = this.tree.path(node);
    if (follow) this.line.push(...this.tree.continuation(node));
    this.view = node.ply;
    return node;
  }

  // Loads a game from PGN text with its headers, comments, marks and variations. Returns an error
  // text for text that is no game, leaving the game as it was. The position shown is the last of
  // the main line, or the `ply` given.
  loadPgn(text, ply = null) {
    const read = readPgn(text);
    if (read.error) return read.error;
    this.tree = read.tree;
    this.headers = read.headers;
    const line = this.tree.mainLine();
    const end = line.length ? line[line.length - 1] : this.tree.root;
    this.result = read.headers.Result && read.headers.Result !== '*' ? { text: read.headers.Result, end } : null;
    this.line = line;
    this.view = Number.isInteger(ply) ? Math.max(0, Math.min(line.length, ply)) : line.length;
    this.stale();
    return null;
  }

  // Sets the game as kept: {pgn, tip, view} (the tip's child indices and the ply shown), or the
  // older {startFen, moves, view} with the moves in UCI notation; false (and the game unchanged)
  // if any of it is not legal.
  restore(saved) {
    const trial = new Game();
    if (typeof saved.pgn === 'string') {
      if (trial.loadPgn(saved.pgn)) return false;
      if (saved.importedResult) trial.result = { text: saved.importedResult, end: trial.tree.find(saved.importedEnd) };
      trial.select(trial.tree.find(saved.tip), false);
      for (const [indices, review] of Array.isArray(saved.review) ? saved.review : []) {
        const node = trial.tree.find(indices);
        if (node && review && typeof review === 'object' && node.ply === indices.length) node.review = review;
      }
    } else {
      if (trial.reset(saved.startFen)) return false;
      for (const move of saved.moves || []) if (!trial.play(move)) return false;
    }
    Object.assign(this, trial);
    const view = saved.view;
    this.view = Math.max(0, Math.min(this.line.length, Number.isInteger(view) ? view : this.line.length));
    return true;
  }

  // What restore() takes back.
  snapshot() {
    const tip = this.node(this.line.length);
    const kept = { pgn: this.pgn(null, false, false), tip: this.tree.indices(tip), view: this.view };
    // A review is kept beside the PGN, node by node (its marks are not the game's own).
    const reviewed = [...this.tree.nodes()].filter((n) => n.review);
    if (reviewed.length) kept.review = reviewed.map((n) => [this.tree.indices(n), n.review]);
    if (this.result) {
      kept.importedResult = this.result.text;
      kept.importedEnd = this.tree.indices(this.result.end);
    }
    return kept;
  }

  setPlayers(white, black) {
    this.headers.White = white;
    this.headers.Black = black;
  }

  // The moves of the line followed.
  length() {
    return this.line.length;
  }

  atEnd() {
    return this.view === this.line.length;
  }

  // Shows the position after `ply` moves (0: the start), within the game.
  show(ply) {
    this.view = Math.max(0, Math.min(this.line.length, ply));
    return this.view;
  }

  // The FEN after `ply` moves; by default the position shown.
  fen(ply = this.view) {
    return ply === 0 ? this.startFen : this.line[ply - 1].move.after;
  }

  endFen() {
    return this.fen(this.line.length);
  }

  turn(ply = this.view) {
    return this.fen(ply).split(' ')[1]; // 'w' or 'b'
  }

  // The move that led to the position shown, or null at the start.
  shownMove() {
    return this.view > 0 ? this.line[this.view - 1].move : null;
  }

  // The position shown as chess.js sees it, for its moves, check and end.
  position(ply = this.view) {
    return ply === this.line.length ? this.chess : new Chess(this.fen(ply));
  }

  // The legal moves of the piece on `square` in the position shown.
  movesFrom(square) {
    return this.position().moves({ square, verbose: true });
  }

  // A move typed or chosen by a person in the position shown: UCI coordinates ("g1f3", "e7e8q") or
  // SAN ("Nf3", "exd5", "O-O", "e8=Q"), or {from, to, promotion}. Returns the move as chess.js
  // gives it without playing it, or null when it is not a legal move there.
  parseMove(move) {
    const position = new Chess(this.fen());
    if (typeof move === 'string') {
      const text = move.trim();
      const coordinates = text.match(/^([a-h][1-8])-?([a-h][1-8])=?([nbrqNBRQ])?$/);
      if (coordinates) move = { from: coordinates[1], to: coordinates[2], promotion: coordinates[3]?.toLowerCase() };
      else move = text.replace(/^0-0-0/, 'O-O-O').replace(/^0-0/, 'O-O');
    }
    try {
      return position.move(move);
    } catch (e) {
      return null;
    }
  }

  // Plays a move (as parseMove takes it) in the position shown. A move that differs from the one
  // the line goes on with becomes a variation there (the one already tried, when it was); nothing
  // is dropped. With `follow`, the line goes on with the move's own main continuation, else it ends
  // with the move. Returns the move made, or null for an illegal one (the game is then unchanged).
  play(move, follow = false) {
    const legal = this.parseMove(move);
    if (!legal) return null;
    const node = this.tree.add(this.current(), legal);
    this.select(node, follow);
    return node.move;
  }

  // A move of a game being played: the game played is the main line (a line it left, by "Play
  // from here", stays as a variation).
  playInGame(move) {
    const played = this.play(move);
    if (played) this.tree.makeMain(this.current());
    return played;
  }

  // The line followed ends at `ply` (what comes after stays in the tree).
  truncate(ply) {
    this.line = this.line.slice(0, ply);
    this.view = Math.min(this.view, this.line.length);
  }

  // Takes back the last move of the line followed. With `drop` (in a game) a move with nothing
  // after it leaves the tree; one with moves after it, or any in analysis, stays there to come back
  // to. The position shown is the one before it.
  undo(drop = true) {
    if (this.line.length === 0) return null;
    const node = this.line.pop();
    if (drop && node.children.length === 0 && !(this.result && this.result.end === node)) this.tree.remove(node);
    this.view = this.line.length;
    return node.move;
  }

  // ---- the variations ----

  // Whether the position shown is reached by a variation (not the main line).
  inVariation() {
    return !this.tree.isMain(this.current());
  }

  // The other moves played from the position before the one shown (its siblings), in order.
  alternatives() {
    const node = this.current();
    return node.parent ? node.parent.children : [];
  }

  // Shows another move tried, and follows its line: where several were tried from the position
  // shown, the next (+1) or previous (-1) of them after the one the line goes on with; else the
  // next or previous move tried instead of the one shown. Returns false when there is none.
  switchVariation(step) {
    const here = this.current();
    const next = this.node(this.view + 1);
    if (here.children.length > 1 && next) {
      const i = here.children.indexOf(next) + step;
      if (i >= 0 && i < here.children.length) return Boolean(this.select(here.children[i]));
    }
    const choices = this.alternatives();
    const i = choices.indexOf(here) + step;
    if (i < 0 || i >= choices.length) return false;
    this.select(choices[i]);
    return true;
  }

  // Leaves the variation shown for the line it branches from: shows the position before the
  // variation's first move, on the line of that position.
  leaveVariation() {
    const start = this.tree.variationStart(this.current());
    if (!start) return false;
    const tip = start.parent.children[0];
    this.select(tip);
    this.view = start.parent.ply;
    return true;
  }

  // Raises the variation shown one step (to the main line in the end); the line stays shown.
  promote() {
    if (!this.tree.promote(this.current())) return false;
    return true;
  }

  // Deletes the move shown and every move after it; shows the position before it.
  deleteHere() {
    const node = this.current();
    if (!node.parent) return false;
    if (this.result && this.tree.path(this.result.end).includes(node)) this.result = null;
    const parent = this.tree.remove(node);
    this.select(parent);
    return true;
  }

  // The "position" command for the engine: the game's start and every move up to `ply`.
  uciPosition(ply = this.view) {
    const moves = this.line.slice(0, ply).map((n) => n.move.lan);
    const start = this.startFen === START_FEN ? 'startpos' : `fen ${this.startFen}`;
    return `position ${start}${moves.length ? ' moves ' + moves.join(' ') : ''}`;
  }

  uciMoves() {
    return this.line.map((n) => n.move.lan);
  }

  // How the game stands by the rules at its end: null while it goes on, else {result, winner, reason}.
  outcome() {
    const c = this.chess;
    if (c.isCheckmate())
      return { result: c.turn() === 'w' ? '0-1' : '1-0', winner: c.turn() === 'w' ? 'b' : 'w', reason: 'checkmate' };
    if (c.isStalemate()) return { result: '1/2-1/2', reason: 'stalemate' };
    if (c.isInsufficientMaterial()) return { result: '1/2-1/2', reason: 'insufficient material' };
    if (c.isThreefoldRepetition()) return { result: '1/2-1/2', reason: 'threefold repetition' };
    if (c.isDrawByFiftyMoves()) return { result: '1/2-1/2', reason: 'the fifty-move rule' };
    return null;
  }

  // Whether `colour` has mating material left (for a flag: a side that cannot mate only draws).
  canMate(colour) {
    const board = this.chess
      .board()
      .flat()
      .filter((p) => p && p.color === colour);
    const kinds = board.map((p) => p.type).filter((t) => t !== 'k');
    if (kinds.some((t) => t === 'p' || t === 'r' || t === 'q')) return true;
    return kinds.length >= 2;
  }

  // Whether the side to move in the position shown is in check, and its king's square.
  checkSquare(ply = this.view) {
    const position = this.position(ply);
    if (!position.inCheck()) return null;
    const turn = position.turn();
    for (const row of position.board())
      for (const piece of row) if (piece && piece.type === 'k' && piece.color === turn) return piece.square;
    return null;
  }

  // The result written: the one given, else the main line's end by the rules, else an imported
  // game's result while its main line is as it came.
  resultText(result = null) {
    if (result) return result;
    const main = this.tree.mainLine();
    const end = main.length ? main[main.length - 1] : this.tree.root;
    const chess = new Chess(this.tree.fen(end));
    if (chess.isCheckmate()) return chess.turn() === 'w' ? '0-1' : '1-0';
    if (chess.isStalemate() || chess.isInsufficientMaterial()) return '1/2-1/2';
    if (this.result && this.result.end === end) return this.result.text;
    return '*';
  }

  // The game in PGN: headers, the main line with its variations, comments and marks. With `upTo`
  // (a game being played from a position of the main line) the main line ends at the line followed.
  pgn(result = null, upTo = false, withReview = true) {
    const tip = this.node(this.line.length);
    const end = upTo && this.tree.isMain(tip) ? tip : null;
    return writePgn(
      this.tree,
      this.headers,
      end ? result || this.outcome()?.result || '*' : this.resultText(result),
      end,
      withReview,
    );
  }

  // What a link to the game carries: the whole game in PGN.
  movetext() {
    return this.pgn();
  }

  // A line of UCI moves from the position after `ply` moves, in SAN, as far as it is legal.
  sanLine(uciMoves, ply = this.view) {
    const copy = new Chess(this.fen(ply));
    const out = [];
    for (const text of uciMoves) {
      try {
        out.push(copy.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] }).san);
      } catch (e) {
        break;
      }
    }
    return out;
  }

  // The move number and side of a position, for writing a line of moves: "12." or "12...".
  moveNumberPrefix(ply = this.view) {
    return moveNumber(this.fen(ply));
  }
}
