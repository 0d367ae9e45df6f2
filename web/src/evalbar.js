// Scores as a player reads them, and the evaluation bar beside the board: White's share of the bar
// grows with the search's score from White's side; a mate fills it. The bar's height follows the
// latest thinking line at once (its transition is shorter than any iteration); its value is a meter
// in centipawns from White's side, a mate counted as the meter's end.

export const MATE_CP = 10000; // a mate on the meter (no evaluation comes near it)

// A score of the engine (from the side to move) as {cp} or {mate} from White's side.
export function fromWhite(score, sideToMove) {
  if (!score) return null;
  const sign = sideToMove === 'w' ? 1 : -1;
  if (score.kind !== 'mate') return { cp: sign * score.value };
  // "mate 0": the side to move is mated; otherwise the sign says who mates.
  const winner = score.value === 0 ? (sideToMove === 'w' ? 'b' : 'w') : sign * score.value > 0 ? 'w' : 'b';
  return { mate: Math.abs(score.value), winner };
}

// "+0.35", "-1.20", "0.00"; a mate as "M3" (White mates in 3) or "-M3" (Black does); "M0" and
// "-M0" are the mate on the board.
export function scoreText(white) {
  if (!white) return '';
  if (white.mate !== undefined) return `${white.winner === 'w' ? '' : '-'}M${white.mate}`;
  const pawns = white.cp / 100;
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

export function scoreWords(white) {
  if (!white) return 'no score yet';
  if (white.mate !== undefined) {
    const winner = white.winner === 'w' ? 'White' : 'Black';
    return white.mate === 0 ? `checkmate, ${winner} has won` : `${winner} mates in ${white.mate}`;
  }
  return `${scoreText(white)}, ${verdict(white.cp)}`;
}

// Within a quarter of a pawn of 0 the position reads as equal; up to three quarters, as one side
// slightly better; beyond, as that side better (a search's score moves by that much between
// iterations, and a first move's edge is about a third of a pawn).
export const EQUAL_BAND_CP = 25;
export const SLIGHT_BAND_CP = 75;

export function verdict(cp) {
  if (Math.abs(cp) <= EQUAL_BAND_CP) return 'about equal';
  const side = cp > 0 ? 'White' : 'Black';
  return Math.abs(cp) <= SLIGHT_BAND_CP ? `${side} is slightly better` : `${side} is better`;
}

// Centipawns from White's side for the meter.
export function meterValue(white) {
  if (white.mate !== undefined) return white.winner === 'w' ? MATE_CP : -MATE_CP;
  return Math.max(-MATE_CP, Math.min(MATE_CP, white.cp));
}

// White's share of the bar, 0 to 1: about three quarters at +2, nine tenths at +5.
export function whiteShare(white) {
  if (!white) return 0.5;
  if (white.mate !== undefined) return white.winner === 'w' ? 1 : 0;
  return 1 / (1 + Math.exp(-0.0055 * white.cp));
}

export class EvalBar {
  constructor(element) {
    this.element = element;
    this.fill = element.querySelector('.fill');
    this.label = element.querySelector('.bar-score');
    element.setAttribute('role', 'meter');
    element.setAttribute('aria-valuemin', String(-MATE_CP));
    element.setAttribute('aria-valuemax', String(MATE_CP));
    this.clear();
  }

  show(white) {
    const share = whiteShare(white);
    this.fill.style.height = `${(share * 100).toFixed(1)}%`;
    this.label.textContent = scoreText(white);
    this.element.dataset.leader = share >= 0.5 ? 'w' : 'b';
    this.element.setAttribute('aria-valuenow', String(meterValue(white)));
    this.element.setAttribute('aria-valuetext', scoreWords(white));
  }

  clear() {
    this.fill.style.height = '50%';
    this.label.textContent = '';
    this.element.dataset.leader = 'w';
    this.element.setAttribute('aria-valuenow', '0');
    this.element.setAttribute('aria-valuetext', 'no score yet');
  }

  // Black at the bottom of the board: White's share grows from the top.
  setOrientation(colour) {
    this.element.dataset.orientation = colour;
  }
}
