// The game as a GUI keeps it, with chess.js: the start and the moves in SAN, the legality of every
// move (the user's and the engine's), the position shown (any ply of the game), and the end of the
// game by the rules, the draws the engine itself does not judge (threefold repetition, fifty moves,
// insufficient material) among them.
import { Chess, DEFAULT_POSITION, validateFen } from 'chess.js';

export const START_FEN = DEFAULT_POSITION;

// A FEN as a person may paste it: blanks squeezed, and the two move counters added when only the
// first four fields are given (the half-move clock alone gets the move number 1).
export function completeFen(text) {
  const fields = text.trim().split(/\s+/);
  if (fields.length === 4) fields.push('0', '1');
  else if (fields.length === 5) fields.push('1');
  return fields.join(' ');
}

// Headers worth keeping from an imported game (chess.js lists every known one, most of them null).
function presentHeaders(headers) {
  return Object.entries(headers).filter(([, value]) => value !== null && value !== undefined);
}

export class Game {
  constructor() {
    this.reset();
  }

  // A new game from `fen` (the starting position by default). Returns an error text for a FEN
  // that chess.js refuses, leaving the game as it was.
  reset(fen = START_FEN) {
    fen = completeFen(fen);
    const check = validateFen(fen);
    if (!check.ok) return check.error;
    this.chess = new Chess(fen);
    this.startFen = fen;
    this.moves = [];
    this.view = 0;
    this.chess.setHeader('Event', 'Casual game');
    this.chess.setHeader('Site', 'oxel in a web browser');
    this.chess.setHeader('Date', new Date().toISOString().slice(0, 10).replace(/-/g, '.'));
    return null;
  }

  // Loads a game from PGN text: headers, comments, variations and annotation marks may be there
  // (only the main line is kept). Returns an error text for text that is no game, leaving the game
  // as it was. The position shown is the last.
  loadPgn(text) {
    const trial = new Chess();
    try {
      trial.loadPgn(text.trim());
    } catch (error) {
      return `not a game in PGN: ${error.message}`;
    }
    const headers = trial.getHeaders ? trial.getHeaders() : trial.header();
    const start = headers.FEN ? completeFen(headers.FEN) : START_FEN;
    const sans = trial.history();
    if (sans.length === 0 && !headers.FEN) return 'not a game in PGN: it has no moves';
    this.reset(start);
    for (const [name, value] of presentHeaders(headers)) this.chess.setHeader(name, value);
    for (const san of sans) this.chess.move(san);
    this.moves = this.chess.history({ verbose: true });
    this.view = this.moves.length;
    return null;
  }

  // Sets the game to `startFen` and the moves given in UCI notation, as stored; false (and the
  // game unchanged) if any of it is not legal.
  restore(startFen, uciMoves, view) {
    const trial = new Game();
    if (trial.reset(startFen)) return false;
    for (const move of uciMoves) if (!trial.play(move)) return false;
    Object.assign(this, trial);
    this.view = Math.max(0, Math.min(this.moves.length, Number.isInteger(view) ? view : this.moves.length));
    return true;
  }

  setPlayers(white, black) {
    this.chess.setHeader('White', white);
    this.chess.setHeader('Black', black);
  }

  length() {
    return this.moves.length;
  }

  atEnd() {
    return this.view === this.moves.length;
  }

  // Shows the position after `ply` moves (0: the start), within the game.
  show(ply) {
    this.view = Math.max(0, Math.min(this.moves.length, ply));
    return this.view;
  }

  // The FEN after `ply` moves; by default the position shown.
  fen(ply = this.view) {
    return ply === 0 ? this.startFen : this.moves[ply - 1].after;
  }

  endFen() {
    return this.fen(this.moves.length);
  }

  turn(ply = this.view) {
    return this.fen(ply).split(' ')[1];  // 'w' or 'b'
  }

  // The move that led to the position shown, or null at the start.
  shownMove() {
    return this.view > 0 ? this.moves[this.view - 1] : null;
  }

  // The position shown as chess.js sees it, for its moves, check and end.
  position(ply = this.view) {
    return ply === this.moves.length ? this.chess : new Chess(this.fen(ply));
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

  // Plays a move (as parseMove takes it) in the position shown; the moves after that position are
  // dropped first. Returns the move made, or null for an illegal one (the game is then unchanged).
  play(move) {
    const legal = this.parseMove(move);
    if (!legal) return null;
    this.truncate(this.view);
    const played = this.chess.move({ from: legal.from, to: legal.to, promotion: legal.promotion });
    this.moves.push(played);
    this.view = this.moves.length;
    return played;
  }

  // Drops every move after `ply`.
  truncate(ply) {
    while (this.moves.length > ply) {
      this.chess.undo();
      this.moves.pop();
    }
    this.view = Math.min(this.view, this.moves.length);
  }

  undo() {
    if (this.moves.length === 0) return null;
    const move = this.moves[this.moves.length - 1];
    this.truncate(this.moves.length - 1);
    this.view = this.moves.length;
    return move;
  }

  // The "position" command for the engine: the game's start and every move up to `ply`.
  uciPosition(ply = this.view) {
    const moves = this.moves.slice(0, ply).map((m) => m.lan);
    const start = this.startFen === START_FEN ? 'startpos' : `fen ${this.startFen}`;
    return `position ${start}${moves.length ? ' moves ' + moves.join(' ') : ''}`;
  }

  uciMoves() {
    return this.moves.map((m) => m.lan);
  }

  // How the game stands by the rules at its end: null while it goes on, else {result, winner, reason}.
  outcome() {
    const c = this.chess;
    if (c.isCheckmate()) return { result: c.turn() === 'w' ? '0-1' : '1-0', winner: c.turn() === 'w' ? 'b' : 'w', reason: 'checkmate' };
    if (c.isStalemate()) return { result: '1/2-1/2', reason: 'stalemate' };
    if (c.isInsufficientMaterial()) return { result: '1/2-1/2', reason: 'insufficient material' };
    if (c.isThreefoldRepetition()) return { result: '1/2-1/2', reason: 'threefold repetition' };
    if (c.isDrawByFiftyMoves()) return { result: '1/2-1/2', reason: 'the fifty-move rule' };
    return null;
  }

  // Whether `colour` has mating material left (for a flag: a side that cannot mate only draws).
  canMate(colour) {
    const board = this.chess.board().flat().filter((p) => p && p.color === colour);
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

  pgn(result = null) {
    const outcome = this.outcome();
    this.chess.setHeader('Result', result || (outcome ? outcome.result : '*'));
    if (this.startFen !== START_FEN) {
      this.chess.setHeader('SetUp', '1');
      this.chess.setHeader('FEN', this.startFen);
    } else {
      this.chess.removeHeader?.('SetUp');
      this.chess.removeHeader?.('FEN');
    }
    return this.chess.pgn();
  }

  // The moves alone in PGN ("1. e4 e5 2. Nf3"), with the start when it is not the usual one: what a
  // link to the game carries.
  movetext() {
    const number = Number(this.startFen.split(' ')[5]) || 1;
    const parts = [];
    this.moves.forEach((move, i) => {
      const n = number + Math.floor((i + (this.startFen.split(' ')[1] === 'b' ? 1 : 0)) / 2);
      if (move.color === 'w') parts.push(`${n}.`);
      else if (i === 0) parts.push(`${n}...`);
      parts.push(move.san);
    });
    const header = this.startFen === START_FEN ? '' : `[SetUp "1"]\n[FEN "${this.startFen}"]\n\n`;
    return header + parts.join(' ');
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
    const fields = this.fen(ply).split(' ');
    return fields[1] === 'w' ? `${fields[5]}.` : `${fields[5]}...`;
  }
}
