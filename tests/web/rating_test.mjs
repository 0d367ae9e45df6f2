// The page's level that follows the player (web/src/rating.js): the estimate is the likelihood's
// maximum, and a scripted series of results moves the proposed level up and down as it says.
import test from 'node:test';
import assert from 'node:assert/strict';
import { estimate, nearestLevel, afterGame, loadResults, addResult, PRIOR_ELO, KEPT } from '../../web/src/rating.js';
import { LEVELS } from '../../web/src/levels.js';

// The log-likelihood of rating r, with the virtual draw, maximised by a plain scan: the fit's answer
// found another way.
function scanMaximum(results) {
  const games = [{ elo: PRIOR_ELO, score: 0.5 }, ...results.slice(-KEPT)];
  const logLikelihood = (r) =>
    games.reduce((sum, g) => {
      const p = 1 / (1 + Math.pow(10, (g.elo - r) / 400));
      return sum + g.score * Math.log(p) + (1 - g.score) * Math.log(1 - p);
    }, 0);
  let best = 0;
  for (let r = -1000; r <= 4000; r += 0.5) if (logLikelihood(r) > logLikelihood(best)) best = r;
  return best;
}

class MemoryStorage {
  constructor() {
    this.items = new Map();
  }
  getItem(key) {
    return this.items.has(key) ? this.items.get(key) : null;
  }
  setItem(key, value) {
    this.items.set(key, String(value));
  }
  removeItem(key) {
    this.items.delete(key);
  }
}

const levelElo = (level) => LEVELS.find((l) => l.level === level).elo;
const TOP = Math.max(...LEVELS.map((l) => l.level));
const valueOf = (level) => (level === TOP ? 'full' : String(level));

test('the estimate is the maximum of the likelihood, for results of every kind', () => {
  const cases = [
    [],
    [{ elo: 1500, score: 1 }],
    [
      { elo: 1500, score: 0 },
      { elo: 1500, score: 0 },
      { elo: 1100, score: 0.5 },
    ],
    [
      { elo: 900, score: 1 },
      { elo: 1300, score: 1 },
      { elo: 1700, score: 0 },
      { elo: 1500, score: 0.5 },
    ],
    Array.from({ length: 12 }, (_, i) => ({ elo: 1000 + 50 * i, score: i % 3 === 0 ? 0 : 1 })),
  ];
  for (const results of cases) {
    const e = estimate(results);
    assert.ok(
      Math.abs(e.elo - scanMaximum(results)) <= 0.5,
      `${JSON.stringify(results)}: ${e.elo} against ${scanMaximum(results)}`,
    );
    assert.ok(e.margin > 0 && Number.isFinite(e.margin));
  }
  assert.equal(estimate([]).elo, PRIOR_ELO);
});

test('more games narrow the interval; the results beyond the kept ones do not count', () => {
  const draws = (n) => Array.from({ length: n }, () => ({ elo: 1400, score: 0.5 }));
  assert.ok(estimate(draws(20)).margin < estimate(draws(5)).margin);
  assert.ok(estimate(draws(5)).margin < estimate(draws(1)).margin);
  const old = Array.from({ length: 10 }, () => ({ elo: 2000, score: 1 }));
  assert.deepEqual(estimate([...old, ...draws(KEPT)]), estimate(draws(KEPT)));
});

test('a scripted series of games moves the proposed level up while the player wins and down while it loses', () => {
  const storage = new MemoryStorage();
  let chosen = valueOf(nearestLevel(LEVELS, PRIOR_ELO));
  const note = { textContent: '' };
  const proposed = [];
  // Five wins, then seven losses, each game against the level proposed after the one before.
  const script = [1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0];
  for (const score of script) {
    const end = score === 1 ? { winner: 'w' } : { winner: 'b' };
    const p = afterGame(end, 'w', chosen, LEVELS, note, storage);
    assert.equal(p.from, chosen);
    const level = p.value === 'full' ? TOP : Number(p.value);
    // The proposal is the level nearest to the fit of the results kept.
    assert.equal(level, nearestLevel(LEVELS, scanMaximum(loadResults(storage))));
    assert.match(
      note.textContent,
      /^Your rating: about \d+ ± \d+ \(\d+ games? against the levels\); level \d+ is proposed\.$/,
    );
    proposed.push(level);
    chosen = p.value;
  }
  // Up and down by the levels' Elo (the table's order), which the nearest level follows.
  const elo = proposed.map(levelElo);
  const up = elo.slice(0, 5),
    down = elo.slice(5);
  for (let i = 1; i < up.length; i++) assert.ok(up[i] >= up[i - 1], `up: ${proposed}`);
  for (let i = 1; i < down.length; i++) assert.ok(down[i] <= down[i - 1], `down: ${proposed}`);
  assert.ok(Math.max(...up) > elo[0], `the wins raise the level: ${proposed}`);
  assert.ok(elo[elo.length - 1] < Math.max(...up), `the losses lower it: ${proposed}`);
  // A draw against the level itself leaves the estimate where a draw at that Elo puts it.
  const before = loadResults(storage);
  afterGame({ reason: 'stalemate' }, 'b', chosen, LEVELS, note, storage);
  assert.deepEqual(
    loadResults(storage),
    [...before, { elo: levelElo(chosen === 'full' ? TOP : Number(chosen)), score: 0.5 }].slice(-KEPT),
  );
});

test('the kept results survive spoilt or refused storage', () => {
  const storage = new MemoryStorage();
  storage.setItem('oxel.rating', '{not json');
  assert.deepEqual(loadResults(storage), []);
  storage.setItem(
    'oxel.rating',
    JSON.stringify([
      { elo: 1200, score: 1 },
      { elo: 'x', score: 1 },
      { elo: 1300, score: 2 },
    ]),
  );
  assert.deepEqual(loadResults(storage), [{ elo: 1200, score: 1 }]);
  const refusing = {
    getItem() {
      throw new Error('refused');
    },
    setItem() {
      throw new Error('full');
    },
    removeItem() {},
  };
  assert.deepEqual(loadResults(refusing), []);
  assert.deepEqual(addResult({ elo: 1000, score: 0 }, refusing), [{ elo: 1000, score: 0 }]);
  assert.equal(afterGame({ winner: 'w' }, 'w', 'no such level', LEVELS, null, storage), null);
});
