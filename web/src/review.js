// The review of a game, as numbers: each position's score from White's side (the engine's search
// of it), turned into White's winning chances, each move judged by how much of the mover's chances
// it gave away, and an accuracy per move and per side. The scale and thresholds are lichess's:
// chances = 2 / (1 + e^(-0.00368208 cp)) - 1, from -1 (Black wins) to +1 (White wins), a mate
// counted as 1000 centipawns; a move that loses at least 0.1 of them is an inaccuracy, 0.2 a
// mistake, 0.3 a blunder. Accuracy of a move: 103.1668 e^(-0.04354 d) - 3.1669, within 0 and 100,
// d the loss in win percentage points (50 points are the whole swing from even to won); a side's
// accuracy is the mean of its moves'.

export const MATE_AS_CP = 1000;
export const THRESHOLDS = [
  ['blunder', 0.3, '$4'],
  ['mistake', 0.2, '$2'],
  ['inaccuracy', 0.1, '$6'],
];

// A score from White's side ({cp} or {mate, winner}) as centipawns, mates clipped.
export function clippedCp(white) {
  if (white.mate !== undefined) return white.winner === 'w' ? MATE_AS_CP : -MATE_AS_CP;
  return Math.max(-MATE_AS_CP, Math.min(MATE_AS_CP, white.cp));
}

// White's winning chances, -1 to +1.
export function chances(white) {
  return 2 / (1 + Math.exp(-0.00368208 * clippedCp(white))) - 1;
}

// White's win percentage, 0 to 100 (the graph's height).
export function winPercent(white) {
  return 50 + 50 * chances(white);
}

// The word on a move of `colour` from a position scored `before` to one scored `after` (both from
// White's side): {loss, word, nag, accuracy}, word null for a good move.
export function judge(colour, before, after) {
  const sign = colour === 'w' ? 1 : -1;
  const loss = Math.max(0, sign * (chances(before) - chances(after)));
  const found = THRESHOLDS.find(([, limit]) => loss >= limit - 1e-9);
  const points = loss * 50;
  const accuracy = Math.max(0, Math.min(100, 103.1668 * Math.exp(-0.04354 * points) - 3.1669));
  return { loss, word: found ? found[0] : null, nag: found ? found[2] : null, accuracy };
}

// A score as PGN's [%eval] writes it: pawns with two decimals from White's side, or "#3" / "#-3".
export function evalText(white) {
  if (white.mate !== undefined) return `#${white.winner === 'w' ? '' : '-'}${white.mate}`;
  return (white.cp / 100).toFixed(2);
}

// The judgements of a line of moves: `colours[i]` moved from position i to i + 1, `scores[i]` the
// score of position i (null when not searched yet). Returns per move {word, nag, loss, accuracy}
// or null, and per side {inaccuracy, mistake, blunder, accuracy (mean, or null)}.
export function summarise(colours, scores) {
  const moves = colours.map((colour, i) =>
    scores[i] && scores[i + 1] ? judge(colour, scores[i], scores[i + 1]) : null,
  );
  const sides = {};
  for (const colour of ['w', 'b']) {
    const mine = moves.filter((m, i) => m && colours[i] === colour);
    sides[colour] = {
      inaccuracy: 0,
      mistake: 0,
      blunder: 0,
      accuracy: mine.length ? mine.reduce((a, m) => a + m.accuracy, 0) / mine.length : null,
    };
    for (const m of mine) if (m.word) sides[colour][m.word]++;
  }
  return { moves, sides };
}
