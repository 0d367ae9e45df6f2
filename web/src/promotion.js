// The board library's promotion dialog, drawn on the promotion square itself: the library places
// its column from the square's centre, half a square right of and below the square. The queen sits
// on the promotion square and the other pieces follow towards the middle of the board.
import { COLOR, PIECE } from 'cm-chessboard/src/Chessboard.js';
import { Svg } from 'cm-chessboard/src/lib/Svg.js';
import { PromotionDialog } from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';

export class SquarePromotionDialog extends PromotionDialog {
  redrawDialog() {
    const group = this.promotionDialogGroup;
    while (group.firstChild) group.removeChild(group.firstChild);
    // Closed, the dialog is out of the accessibility tree (its empty group would still be a dialog).
    const shown = this.state.displayState === 'shown';
    if (shown) group.removeAttribute('aria-hidden');
    else group.setAttribute('aria-hidden', 'true');
    if (!shown) return;
    const view = this.chessboard.view;
    const { square, color } = this.state.dialogParams;
    const corner = view.squareToPoint(square);
    const rank = Number(square.charAt(1));
    // The column runs from the promotion square towards the middle of the board.
    const orientation = this.chessboard.getOrientation();
    this.turned = (orientation === COLOR.white && rank < 5) || (orientation === COLOR.black && rank >= 5);
    const step = this.turned ? -1 : 1;
    const top = this.turned ? corner.y - 3 * view.squareHeight : corner.y;
    Svg.addElement(group, 'rect', {
      x: corner.x,
      y: top,
      width: view.squareWidth,
      height: view.squareHeight * 4,
      class: 'promotion-dialog',
    });
    this.pieceOrder.forEach((pieceType, index) => {
      this.drawPieceButton(
        PIECE[color + pieceType],
        { x: corner.x, y: corner.y + step * index * view.squareHeight },
        index,
      );
    });
  }
}
