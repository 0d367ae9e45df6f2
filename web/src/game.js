// The game as a GUI keeps it, with chess.js: the moves in SAN, the legality of every move (the
// user's and the engine's), and the end of the game, the draws the engine itself does not judge
// (threefold repetition, fifty moves, insufficient material) among them.
import { Chess, DEFAULT_POSITION, validateFen } from 'chess.js';

export const START_FEN = DEFAULT_POSITION;

export class Game {
  constructor() {
    this.reset();
  }

  // A new game from `fen` (the starting position by default). Returns an error text for a FEN
  // that chess.js refuses, leaving the game as it was.
  reset(fen = START_FEN) {
    const check = validateFen(fen);
    if (!check.ok) return check.error;
    this.chess = new Chess(fen);
    this.startFen = fen;
    this.chess.setHeader('Event', 'Casual game');
    this.chess.setHeader('Site', 'oxel in a web browser');
    this.chess.setHeader('Date', new Date().toISOString().slice(0, 10).replace(/-/g, '.'));
    return null;
  }

  setPlayers(white, black) {
    this.chess.setHeader('White', white);
    this.chess.setHeader('Black', black);
  }

  fen() {
    return this.chess.fen();
  }

  turn() {
    return this.chess.turn();  // 'w' or 'b'
  }

  history() {
    return this.chess.history({ verbose: true });
  }

  lastMove() {
    const moves = this.history();
    return moves.length ? moves[moves.length - 1] : null;
  }

  // The legal moves of the piece on `square`.
  movesFrom(square) {
    return this.chess.moves({ square, verbose: true });
  }

  // Plays a move given as {from, to, promotion} or as UCI text ("e7e8q"); returns the move made, or
  // null for an illegal one (the game is then unchanged).
  play(move) {
    if (typeof move === 'string') {
      if (!/^[a-h][1-8][a-h][1-8][nbrq]?$/.test(move)) return null;
      move = { from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] };
    }
    try {
      return this.chess.move(move);
    } catch (e) {
      return null;
    }
  }

  undo() {
    return this.chess.undo();
  }

  // The "position" command for the engine: the game's start and every move since.
  uciPosition() {
    const moves = this.history().map((m) => m.lan);
    const start = this.startFen === START_FEN ? 'startpos' : `fen ${this.startFen}`;
    return `position ${start}${moves.length ? ' moves ' + moves.join(' ') : ''}`;
  }

  // How the game stands: null while it goes on, else {result, reason}.
  outcome() {
    const c = this.chess;
    const winner = c.turn() === 'w' ? '0-1' : '1-0';
    if (c.isCheckmate()) return { result: winner, reason: `${c.turn() === 'w' ? 'Black' : 'White'} mates` };
    if (c.isStalemate()) return { result: '1/2-1/2', reason: 'stalemate' };
    if (c.isInsufficientMaterial()) return { result: '1/2-1/2', reason: 'insufficient material' };
    if (c.isThreefoldRepetition()) return { result: '1/2-1/2', reason: 'threefold repetition' };
    if (c.isDrawByFiftyMoves()) return { result: '1/2-1/2', reason: 'fifty moves without a capture or a pawn move' };
    return null;
  }

  inCheck() {
    return this.chess.inCheck();
  }

  pgn() {
    const outcome = this.outcome();
    this.chess.setHeader('Result', outcome ? outcome.result : '*');
    if (this.startFen !== START_FEN) {
      this.chess.setHeader('SetUp', '1');
      this.chess.setHeader('FEN', this.startFen);
    }
    return this.chess.pgn();
  }

  // A line of UCI moves from the current position in SAN, as far as it is legal.
  sanLine(uciMoves) {
    const copy = new Chess(this.fen());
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

  // The move number and side of the position, for writing a line of moves: "12." or "12...".
  moveNumberPrefix() {
    const number = this.fen().split(' ')[5];
    return this.turn() === 'w' ? `${number}.` : `${number}...`;
  }
}
