// The board: cm-chessboard, with legal-move hints, the last move and a check marked, the engine's
// best move as an arrow, a promotion choice on the promotion square, drag and click input, and
// flipping. It shows positions and reports the user's moves; the rules are the game's (game.js).
import { Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE } from 'cm-chessboard/src/Chessboard.js';
import { Markers, MARKER_TYPE } from 'cm-chessboard/src/extensions/markers/Markers.js';
import { Arrows, ARROW_TYPE } from 'cm-chessboard/src/extensions/arrows/Arrows.js';
import { PROMOTION_DIALOG_RESULT_TYPE } from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { SquarePromotionDialog } from './promotion.js';

const HINT = MARKER_TYPE.dot;
const CAPTURE_HINT = MARKER_TYPE.bevel;
const LAST_MOVE = MARKER_TYPE.square;
const CHECK = MARKER_TYPE.circleDanger;
const BEST = ARROW_TYPE.info;
const SECOND = { class: 'arrow-second' }; // the second line's move, fainter
const PATH_WHITE = ARROW_TYPE.success;
const PATH_BLACK = ARROW_TYPE.danger;
const DRAWN_ARROW = { class: 'arrow-drawn' }; // the user's own, drawn with the right button
const DRAWN_CIRCLE = MARKER_TYPE.circlePrimary;

export const PIECES_FILE = 'pieces/standard.svg';

export class Board {
  constructor(element, fen, orientation = COLOR.white) {
    this.element = element;
    this.board = new Chessboard(element, {
      position: fen,
      orientation,
      assetsUrl: './assets/',
      style: {
        cssClass: 'green',
        borderType: BORDER_TYPE.frame,
        pieces: { file: PIECES_FILE },
        animationDuration: 200,
      },
      extensions: [
        { class: Markers, props: { autoMarkers: MARKER_TYPE.frame } },
        { class: Arrows },
        { class: SquarePromotionDialog, props: { language: 'en' } },
      ],
    });
    // The board is named as a whole (by its container); the drawing itself is no image of its own,
    // so that the promotion dialog inside it can be reached.
    this.board.view.svg.setAttribute('role', 'none');
    this.wanted = orientation; // the orientation asked for last
    this.turning = Promise.resolve(); // orientation changes, one after another
    this.arrow = null;
  }

  // Arrows and circles drawn with the right button (as GUIs do): a drag from one square to another
  // is an arrow, a click on a square a circle. onShape({from, to} or {square}) is told of each.
  onShapes(onShape) {
    let from = null;
    const squareOf = (event) => {
      const found = event.target.closest && event.target.closest('[data-square]');
      return found ? found.getAttribute('data-square') : null;
    };
    this.element.addEventListener('contextmenu', (event) => event.preventDefault());
    this.element.addEventListener('pointerdown', (event) => {
      if (event.button === 2) from = squareOf(event);
    });
    this.element.addEventListener('pointerup', (event) => {
      if (event.button !== 2 || !from) return;
      const to = squareOf(event);
      const start = from;
      from = null;
      if (!to) return;
      onShape(to === start ? { square: to } : { from: start, to });
    });
  }

  // The arrows and circles drawn in the position shown.
  showShapes(shapes) {
    this.board.removeArrows(DRAWN_ARROW);
    this.board.removeMarkers(DRAWN_CIRCLE);
    for (const s of shapes) {
      if (s.square) this.board.addMarker(DRAWN_CIRCLE, s.square);
      else this.board.addArrow(DRAWN_ARROW, s.from, s.to);
    }
    this.element.dataset.shapes = shapes.map((s) => s.square || s.from + s.to).join(' ');
  }

  // Shows `fen`; the board's data-fen says at once which position it shows or moves to.
  async show(fen, lastMove, checkSquare, animated = true) {
    this.element.dataset.fen = fen;
    await this.board.setPosition(fen, animated);
    this.board.removeMarkers(LAST_MOVE);
    this.board.removeMarkers(CHECK);
    if (lastMove) {
      this.board.addMarker(LAST_MOVE, lastMove.from);
      this.board.addMarker(LAST_MOVE, lastMove.to);
    }
    if (checkSquare) this.board.addMarker(CHECK, checkSquare);
  }

  // The best move of the current line as an arrow ({from, to}), or none; with several lines, the
  // second line's move as a fainter one.
  showArrow(move, second = null) {
    const key = move ? move.from + move.to : null;
    const secondKey = move && second ? second.from + second.to : null;
    if (key === this.arrow && secondKey === this.secondArrow) return;
    this.arrow = key;
    this.secondArrow = secondKey;
    this.board.removeArrows(BEST);
    this.board.removeArrows(SECOND);
    if (secondKey && secondKey !== key) this.board.addArrow(SECOND, second.from, second.to);
    if (move) this.board.addArrow(BEST, move.from, move.to);
    this.element.dataset.arrow = key || '';
    this.element.dataset.secondArrow = secondKey || '';
  }

  // A line of moves as arrows ({from, to, side}, 'w' or 'b'), each side's in its colour, in place of
  // the best move's arrow; none clears them.
  showPath(moves) {
    this.board.removeArrows();
    this.arrow = null;
    for (const m of moves) this.board.addArrow(m.side === 'w' ? PATH_WHITE : PATH_BLACK, m.from, m.to);
    this.element.dataset.arrow = '';
    this.element.dataset.path = moves.map((m) => m.from + m.to).join(' ');
  }

  // The board library takes one change of orientation at a time and drops any asked for while it
  // turns; so each request is queued behind the last, and a queued one turns the board only if it
  // still differs from the orientation asked for last.
  // The element's data-turning says "true" until the last turn asked for is done.
  setOrientation(colour, animated = false) {
    this.wanted = colour;
    this.element.dataset.orientation = colour;
    this.element.dataset.turning = 'true';
    const turn = this.turning.then(async () => {
      if (this.board.getOrientation() !== this.wanted) await this.board.setOrientation(this.wanted, animated);
    });
    this.turning = turn;
    turn.then(() => {
      if (this.turning === turn) this.element.dataset.turning = 'false';
    });
    return turn;
  }

  flip() {
    return this.setOrientation(this.wanted === COLOR.white ? COLOR.black : COLOR.white, true);
  }

  // The orientation asked for (the board reaches it once its turns are done).
  orientation() {
    return this.wanted;
  }

  // Lets the user move the pieces of `colour` ('w' or 'b'). movesFrom(square) lists the legal moves
  // of a square ({to, promotion}); onMove({from, to, promotion}) is told of each move chosen and
  // returns whether it was played.
  enableInput(colour, movesFrom, onMove) {
    this.board.disableMoveInput();
    this.board.enableMoveInput((event) => this.input(event, movesFrom, onMove), colour);
  }

  disableInput() {
    this.board.disableMoveInput();
    this.clearHints();
  }

  promotionOpen() {
    return this.board.isPromotionDialogShown();
  }

  clearHints() {
    this.board.removeMarkers(HINT);
    this.board.removeMarkers(CAPTURE_HINT);
  }

  input(event, movesFrom, onMove) {
    switch (event.type) {
      case INPUT_EVENT_TYPE.moveInputStarted: {
        const moves = movesFrom(event.squareFrom);
        this.clearHints();
        for (const move of moves) this.board.addMarker(move.captured ? CAPTURE_HINT : HINT, move.to);
        return moves.length > 0;
      }
      case INPUT_EVENT_TYPE.validateMoveInput: {
        this.clearHints();
        const moves = movesFrom(event.squareFrom).filter((move) => move.to === event.squareTo);
        if (moves.length === 0) return false;
        if (moves[0].promotion) {
          const colour = moves[0].color;
          this.board.showPromotionDialog(event.squareTo, colour, (result) => {
            if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
              onMove({ from: event.squareFrom, to: event.squareTo, promotion: result.piece.charAt(1) });
            } else {
              onMove(null); // the choice was dismissed: the position is shown again as it was
            }
          });
          return true;
        }
        return onMove({ from: event.squareFrom, to: event.squareTo });
      }
      case INPUT_EVENT_TYPE.moveInputCanceled:
        this.clearHints();
        return true;
      default:
        return true;
    }
  }
}
