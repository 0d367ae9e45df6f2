// The statistics of a match: the score, the Elo difference with its 95% interval (from the games, and
// from the game pairs), and the sequential probability ratio test on the five outcomes of a pair.
//
// Elo: a score s (the share of the points) corresponds to the Elo difference d of the logistic model,
// s = 1 / (1 + 10^(-d/400)), so d = -400 log10(1/s - 1).
//
// The interval: the score is the mean of independent outcomes (a game: 1, 1/2, 0; a pair of games
// with colours reversed: 0, 1/4, 1/2, 3/4, 1 as the mean of its two games). Its standard error is the
// outcomes' standard deviation over the root of their number; the 95% interval of the score is
// s +- 1.96 of them, and each end is turned into Elo.
//
// The test (GSPRT): each hypothesis Hi says the expected score is si = score(eloi). Its likelihood is
// that of the most likely distribution of the five pair outcomes whose mean is si (the constrained
// maximum-likelihood estimate: p_k = q_k / (1 + theta (x_k - si)), q the observed frequencies, theta
// the root of sum q_k (x_k - si) / (1 + theta (x_k - si)) = 0). The log-likelihood ratio
// LLR = sum n_k ln(p1_k / p0_k) is compared with Wald's bounds ln(beta / (1 - alpha)) and
// ln((1 - beta) / alpha).

export const Z95 = 1.959963984540054; // the two-sided 95% quantile of the normal distribution

export function eloOfScore(s) {
  if (s <= 0) return -Infinity;
  if (s >= 1) return Infinity;
  return -400 * Math.log10(1 / s - 1);
}

export function scoreOfElo(elo) {
  return 1 / (1 + Math.pow(10, -elo / 400));
}

// The mean and the standard error of the mean of outcomes `values` seen `counts` times.
export function meanAndError(values, counts) {
  const n = counts.reduce((a, b) => a + b, 0);
  if (n === 0) return { n, mean: NaN, error: NaN };
  const mean = values.reduce((sum, x, k) => sum + x * counts[k], 0) / n;
  const variance = values.reduce((sum, x, k) => sum + counts[k] * (x - mean) ** 2, 0) / n;
  return { n, mean, error: Math.sqrt(variance / n) };
}

// Elo with its 95% interval from outcomes `values` seen `counts` times: { n, score, elo, low, high,
// margin }, margin being half the width of the interval in Elo.
export function eloInterval(values, counts) {
  const { n, mean, error } = meanAndError(values, counts);
  const elo = eloOfScore(mean);
  const low = eloOfScore(mean - Z95 * error);
  const high = eloOfScore(mean + Z95 * error);
  return { n, score: mean, elo, low, high, margin: (high - low) / 2 };
}

// From the games: wins, draws, losses of the first engine.
export function gameElo(wins, draws, losses) {
  return eloInterval([1, 0.5, 0], [wins, draws, losses]);
}

export const PAIR_SCORES = [0, 0.25, 0.5, 0.75, 1];

// From the pairs: counts[k] pairs in which the first engine scored k half points of the two games.
export function pairElo(counts) {
  return eloInterval(PAIR_SCORES, counts);
}

// The distribution of largest likelihood among those of mean `s` on the points `values`, given the
// observed frequencies `q`; null when no distribution on the observed points has that mean.
export function constrainedMle(values, q, s) {
  const d = values.map((x) => x - s);
  const seen = d.filter((_, k) => q[k] > 0);
  const dmin = Math.min(...seen),
    dmax = Math.max(...seen);
  if (!(dmin < 0 && dmax > 0)) {
    if (seen.every((x) => x === 0)) return q.slice();
    return null;
  }
  // f(theta) = sum q_k d_k / (1 + theta d_k) falls from +inf to -inf on (-1/dmax, -1/dmin).
  let lo = -1 / dmax,
    hi = -1 / dmin;
  const f = (theta) => d.reduce((sum, dk, k) => (q[k] > 0 ? sum + (q[k] * dk) / (1 + theta * dk) : sum), 0);
  for (let i = 0; i < 200; i++) {
    const mid = (lo + hi) / 2;
    if (mid === lo || mid === hi) break;
    if (f(mid) > 0) lo = mid;
    else hi = mid;
  }
  const theta = (lo + hi) / 2;
  return q.map((qk, k) => (qk > 0 ? qk / (1 + theta * d[k]) : 0));
}

// A count of zero becomes REGULARISER, so that a hypothesis is never impossible after few pairs.
export const REGULARISER = 1e-3;

// The log-likelihood ratio of H1 (elo1) against H0 (elo0) given `counts` of the five pair outcomes.
export function pentanomialLlr(counts, elo0, elo1, regulariser = REGULARISER) {
  const n = counts.reduce((a, b) => a + b, 0);
  if (n === 0) return 0;
  const c = counts.map((x) => Math.max(x, regulariser));
  const total = c.reduce((a, b) => a + b, 0);
  const q = c.map((x) => x / total);
  const p0 = constrainedMle(PAIR_SCORES, q, scoreOfElo(elo0));
  const p1 = constrainedMle(PAIR_SCORES, q, scoreOfElo(elo1));
  if (!p0 && !p1) return 0;
  if (!p0) return Infinity;
  if (!p1) return -Infinity;
  return PAIR_SCORES.reduce((sum, _, k) => (q[k] > 0 ? sum + total * q[k] * Math.log(p1[k] / p0[k]) : sum), 0);
}

export function sprtBounds(alpha, beta) {
  return { lower: Math.log(beta / (1 - alpha)), upper: Math.log((1 - beta) / alpha) };
}

// The state of the test: { llr, lower, upper, verdict } with verdict "H1" (elo1 accepted), "H0" (elo0
// accepted) or "" (go on).
export function sprt(counts, { elo0, elo1, alpha, beta }) {
  const llr = pentanomialLlr(counts, elo0, elo1);
  const { lower, upper } = sprtBounds(alpha, beta);
  const verdict = llr >= upper ? 'H1' : llr <= lower ? 'H0' : '';
  return { llr, lower, upper, verdict };
}

// The pair outcome (0 to 4 half points of the first engine) of two games' scores for it (1, 0.5, 0).
export function pairOutcome(first, second) {
  return Math.round((first + second) * 2);
}

export function formatElo(x, digits = 1) {
  if (x === Infinity) return '+inf';
  if (x === -Infinity) return '-inf';
  if (Number.isNaN(x)) return 'nan';
  return (x >= 0 ? '+' : '') + x.toFixed(digits);
}

export function formatInterval(e) {
  if (e.n === 0) return 'Elo n/a';
  const margin = Number.isFinite(e.margin) ? e.margin.toFixed(1) : 'inf';
  return `Elo ${formatElo(e.elo)} ± ${margin}`;
}
