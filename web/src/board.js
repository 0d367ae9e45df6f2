// The board: cm-chessboard, with legal-move hints, the last move marked, a promotion choice, drag
// and click input, and flipping. It shows positions and reports the user's moves; the rules are
// the game's (game.js).
import { Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE } from 'cm-chessboard/src/Chessboard.js';
import { Markers, MARKER_TYPE } from 'cm-chessboard/src/extensions/markers/Markers.js';
import {
  PromotionDialog,
  PROMOTION_DIALOG_RESULT_TYPE,
} from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';

const HINT = MARKER_TYPE.dot;
const CAPTURE_HINT = MARKER_TYPE.bevel;
const LAST_MOVE = MARKER_TYPE.square;
const CHECK = MARKER_TYPE.circleDanger;

export class Board {
  constructor(element, fen) {
    this.board = new Chessboard(element, {
      position: fen,
      assetsUrl: './assets/',
      style: { cssClass: 'green', borderType: BORDER_TYPE.frame, pieces: { file: 'pieces/staunty.svg' }, animationDuration: 200 },
      extensions: [{ class: Markers, props: { autoMarkers: MARKER_TYPE.frame } }, { class: PromotionDialog }],
    });
  }

  async show(fen, lastMove, checkSquare, animated = true) {
    await this.board.setPosition(fen, animated);
    this.board.removeMarkers(LAST_MOVE);
    this.board.removeMarkers(CHECK);
    if (lastMove) {
      this.board.addMarker(LAST_MOVE, lastMove.from);
      this.board.addMarker(LAST_MOVE, lastMove.to);
    }
    if (checkSquare) this.board.addMarker(CHECK, checkSquare);
  }

  flip() {
    const now = this.board.getOrientation();
    return this.board.setOrientation(now === COLOR.white ? COLOR.black : COLOR.white, true);
  }

  orientation() {
    return this.board.getOrientation();
  }

  setOrientation(colour) {
    return this.board.setOrientation(colour);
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
              onMove(null);  // the choice was dismissed: the position is shown again as it was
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
