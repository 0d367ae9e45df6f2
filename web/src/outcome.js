// How a game ends, in a player's words: by the rules (chess.js), on time, by resignation or by a
// draw agreed; and whether the engine takes a draw offered.

export const DRAW_MARGIN_CP = 25; // the engine takes a draw when its score is at most this

const NAME = { w: 'White', b: 'Black' };
const other = (colour) => (colour === 'w' ? 'b' : 'w');

// {result, winner?, reason, loser?} as the banner and the PGN show it: adds title and detail.
export function describe(end) {
  const winner = end.winner ? NAME[end.winner] : null;
  const loser = end.winner ? NAME[other(end.winner)] : end.loser ? NAME[end.loser] : null;
  let title = winner ? `${winner} wins` : 'Draw';
  let detail;
  switch (end.reason) {
    case 'checkmate':
      detail = 'by checkmate.';
      break;
    case 'time':
      detail = `on time: ${loser}'s clock ran out.`;
      break;
    case 'time, no mating material':
      detail = `${loser}'s clock ran out, but ${NAME[other(end.loser)]} has no pieces left to mate with.`;
      break;
    case 'resignation':
      detail = `${loser} resigns.`;
      break;
    case 'agreement':
      detail = 'by agreement.';
      break;
    default:
      detail = `by ${end.reason}.`;
  }
  const result = end.winner ? (end.winner === 'w' ? '1-0' : '0-1') : '1/2-1/2';
  if (!end.winner) title = 'Draw';
  return { ...end, result, title, detail };
}

// The score of a search from White's side ({cp} or {mate, winner}) as centipawns for `colour`.
export function scoreFor(white, colour) {
  if (!white) return null;
  if (white.mate !== undefined) return white.winner === colour ? Infinity : -Infinity;
  return colour === 'w' ? white.cp : -white.cp;
}

// The engine, playing `colour`, takes a draw when its own score is at or below the margin.
export function acceptsDraw(white, colour) {
  const score = scoreFor(white, colour);
  return score !== null && score <= DRAW_MARGIN_CP;
}
