// The match runner's statistics against values worked out by hand or in closed form, and the SPRT's
// error rates in simulated matches.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  eloOfScore,
  scoreOfElo,
  gameElo,
  pairElo,
  pentanomialLlr,
  sprtBounds,
  sprt,
  pairOutcome,
  constrainedMle,
  PAIR_SCORES,
  Z95,
} from '../../match/lib/stats.mjs';
import { randomFrom } from '../../match/lib/random.mjs';

const near = (actual, expected, tolerance, what) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected} (within ${tolerance})`);

test('Elo of a score and back', () => {
  near(eloOfScore(0.5), 0, 1e-12, 'even');
  near(eloOfScore(0.75), 400 * Math.log10(3), 1e-9, '3 to 1'); // 190.85: three points for one
  near(eloOfScore(0.25), -400 * Math.log10(3), 1e-9, '1 to 3');
  near(eloOfScore(10 / 11), 400, 1e-9, '10 to 1 is 400 Elo');
  assert.equal(eloOfScore(1), Infinity);
  assert.equal(eloOfScore(0), -Infinity);
  for (const elo of [-350, -20, 0, 7, 180]) near(eloOfScore(scoreOfElo(elo)), elo, 1e-9, `round trip ${elo}`);
});

test('the interval from the games', () => {
  // 2 wins, 2 losses: mean 1/2, deviation 1/2, error 1/2 / sqrt(4) = 1/4.
  let e = gameElo(2, 0, 2);
  near(e.elo, 0, 1e-12, 'elo');
  near(e.high, 400 * Math.log10((0.5 + Z95 / 4) / (0.5 - Z95 / 4)), 1e-9, 'upper end');
  near(e.low, -e.high, 1e-9, 'symmetric');
  // Only draws: no spread, no interval.
  e = gameElo(0, 10, 0);
  near(e.margin, 0, 1e-12, 'draws only');
  // 3 wins and a loss: variance (3 (1/4)^2 + (3/4)^2) / 4 = 3/16, error sqrt(3/64).
  e = gameElo(3, 0, 1);
  near(e.elo, 400 * Math.log10(3), 1e-9, 'elo');
  const lowScore = 0.75 - Z95 * Math.sqrt(3 / 64);
  near(e.low, 400 * Math.log10(lowScore / (1 - lowScore)), 1e-9, 'lower end');
  assert.equal(e.high, Infinity, 'the upper end lies beyond a score of 1');
  // The figure: 61.3% over 160 games is +80 Elo.
  near(eloOfScore(0.613), 79.9, 0.1, '61.3%');
});

test('the interval from the pairs', () => {
  // Pairs scoring 1/4, 1/2, 1/2, 3/4: mean 1/2, variance 2 (1/4)^2 / 4 = 1/32, error sqrt(1/128).
  const e = pairElo([0, 1, 2, 1, 0]);
  const h = Z95 * Math.sqrt(1 / 128);
  near(e.elo, 0, 1e-12, 'elo');
  near(e.high, 400 * Math.log10((0.5 + h) / (0.5 - h)), 1e-9, 'upper end');
  assert.equal(pairOutcome(1, 1), 4);
  assert.equal(pairOutcome(1, 0.5), 3);
  assert.equal(pairOutcome(0.5, 0.5), 2);
  assert.equal(pairOutcome(0, 1), 2);
  assert.equal(pairOutcome(0, 0.5), 1);
  assert.equal(pairOutcome(0, 0), 0);
});

test("Wald's bounds", () => {
  let b = sprtBounds(0.05, 0.05);
  near(b.lower, -Math.log(19), 1e-12, 'lower');
  near(b.upper, Math.log(19), 1e-12, 'upper');
  b = sprtBounds(0.05, 0.1);
  near(b.lower, Math.log(0.1 / 0.95), 1e-12, 'lower');
  near(b.upper, Math.log(0.9 / 0.05), 1e-12, 'upper');
});

test('the constrained estimate keeps the mean it is asked for', () => {
  const q = [0.05, 0.2, 0.4, 0.25, 0.1];
  for (const s of [0.3, 0.5, 0.52, 0.7]) {
    const p = constrainedMle(PAIR_SCORES, q, s);
    near(
      p.reduce((a, b) => a + b, 0),
      1,
      1e-9,
      `sum at ${s}`,
    );
    near(
      p.reduce((a, pk, k) => a + pk * PAIR_SCORES[k], 0),
      s,
      1e-9,
      `mean at ${s}`,
    );
  }
  // At the observed mean it is the observed distribution itself.
  const mean = q.reduce((a, qk, k) => a + qk * PAIR_SCORES[k], 0);
  constrainedMle(PAIR_SCORES, q, mean).forEach((pk, k) => near(pk, q[k], 1e-9, `p${k}`));
});

test('LLR in closed form: pairs won twice or lost twice only', () => {
  // On two points the distribution of mean s is (1 - s, s): LLR = n4 ln(s1/s0) + n0 ln((1-s1)/(1-s0)).
  const [n0, n4] = [30, 50];
  const s0 = scoreOfElo(0),
    s1 = scoreOfElo(10);
  const expected = n4 * Math.log(s1 / s0) + n0 * Math.log((1 - s1) / (1 - s0));
  near(pentanomialLlr([n0, 0, 0, 0, n4], 0, 10, 0), expected, 1e-9, 'exact');
  near(pentanomialLlr([n0, 0, 0, 0, n4], 0, 10), expected, 0.02, 'with the regulariser');
});

test('LLR: symmetric results between symmetric hypotheses give 0, and it agrees with the normal approximation', () => {
  near(pentanomialLlr([5, 40, 110, 40, 5], -5, 5), 0, 1e-9, 'symmetric');
  // Many pairs, hypotheses close together: LLR ~ N (s1 - s0) (2 m - s0 - s1) / (2 var).
  const counts = [300, 2400, 5200, 2700, 400];
  const n = counts.reduce((a, b) => a + b, 0);
  const m = counts.reduce((a, c, k) => a + c * PAIR_SCORES[k], 0) / n;
  const v = counts.reduce((a, c, k) => a + c * (PAIR_SCORES[k] - m) ** 2, 0) / n;
  const s0 = scoreOfElo(0),
    s1 = scoreOfElo(5);
  const approx = (n * (s1 - s0) * (2 * m - s0 - s1)) / (2 * v);
  const exact = pentanomialLlr(counts, 0, 5);
  near(exact, approx, Math.abs(approx) * 0.01, 'within 1%');
  assert.ok(exact > 0, 'the results favour elo1');
});

// Plays SPRTs on pairs drawn from two games of trinomial outcomes at a true Elo: the shares of H1.
function simulate(trueElo, runs, random) {
  const params = { elo0: 0, elo1: 40, alpha: 0.05, beta: 0.05 };
  const drawRate = 0.4;
  const s = scoreOfElo(trueElo);
  const win = s - drawRate / 2;
  const game = () => {
    const x = random();
    return x < win ? 1 : x < win + drawRate ? 0.5 : 0;
  };
  let h1 = 0;
  for (let run = 0; run < runs; run++) {
    const counts = [0, 0, 0, 0, 0];
    for (let pair = 0; pair < 20000; pair++) {
      counts[pairOutcome(game(), game())]++;
      const state = sprt(counts, params);
      if (state.verdict) {
        if (state.verdict === 'H1') h1++;
        break;
      }
    }
  }
  return h1 / runs;
}

test('the SPRT keeps its error rates in simulated matches', () => {
  const random = randomFrom(12345);
  const falseAlarms = simulate(0, 300, random);
  assert.ok(falseAlarms <= 0.08, `H1 accepted in ${falseAlarms} of the matches at elo0 (alpha 0.05)`);
  const power = simulate(40, 300, random);
  assert.ok(power >= 0.92, `H1 accepted in only ${power} of the matches at elo1 (beta 0.05)`);
});
