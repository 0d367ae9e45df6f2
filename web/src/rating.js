// A level that follows the player: after each finished game against a level, the player's rating is
// estimated from the results against the levels' Elo figures, and the level nearest to it is
// proposed for the next game. Pure functions, and a small store in the browser's local storage.
//
// The estimate is the rating R that makes the results most likely on the logistic model the levels
// are calibrated on (a game against a level of Elo E scores 1 / (1 + 10^((E - R) / 400)) on average),
// with one virtual draw against a player of PRIOR_ELO, so that a player who has only won (or only
// lost) still has a finite rating that moves with each result. Its 95% interval is 1.96 standard
// errors, from the curvature of the likelihood at R. Only the last KEPT results count: a player who
// improves is followed, not held to old games.

export const PRIOR_ELO = 1200;
export const KEPT = 30;
const KEY = 'oxel.rating';
const C = Math.log(10) / 400;

function expected(rating, opponent) {
  return 1 / (1 + Math.pow(10, (opponent - rating) / 400));
}

// results: [{ elo, score }], score 1, 0.5 or 0 for the player. Returns { elo, margin, games }.
export function estimate(results) {
  const games = [{ elo: PRIOR_ELO, score: 0.5 }, ...results.slice(-KEPT)];
  let rating = PRIOR_ELO;
  let information = 0;
  for (let i = 0; i < 100; i++) {
    let gradient = 0;
    information = 0;
    for (const g of games) {
      const p = expected(rating, g.elo);
      gradient += C * (g.score - p);
      information += C * C * p * (1 - p);
    }
    const step = Math.max(-400, Math.min(400, gradient / information));
    rating += step;
    if (Math.abs(step) < 1e-6) break;
  }
  return { elo: rating, margin: 1.96 / Math.sqrt(information), games: Math.min(results.length, KEPT) };
}

// The level whose Elo is nearest to `elo`: levels [{ level, elo }].
export function nearestLevel(levels, elo) {
  let best = levels[0];
  for (const l of levels) if (Math.abs(l.elo - elo) < Math.abs(best.elo - elo)) best = l;
  return best.level;
}

// The text shown: "Your rating: about 1340 ± 210 (4 games); level 5 is proposed."
export function describeEstimate(e, level) {
  if (!e.games) return '';
  return `Your rating: about ${Math.round(e.elo)} ± ${Math.round(e.margin)} (${e.games} game${e.games === 1 ? '' : 's'} against the levels); level ${level} is proposed.`;
}

// The results kept in local storage.
export function loadResults(storage = globalThis.localStorage) {
  try {
    const saved = JSON.parse(storage.getItem(KEY) || '[]');
    return Array.isArray(saved) ? saved.filter((r) => Number.isFinite(r.elo) && [0, 0.5, 1].includes(r.score)) : [];
  } catch (e) {
    return []; // storage refused or spoilt: start afresh
  }
}

// Adds a finished game's result and keeps the last KEPT; returns the results.
export function addResult(result, storage = globalThis.localStorage) {
  const results = [...loadResults(storage), result].slice(-KEPT);
  try {
    storage.setItem(KEY, JSON.stringify(results));
  } catch (e) {
    // storage full or refused: the estimate lasts as long as the page
  }
  return results;
}

export function forgetResults(storage = globalThis.localStorage) {
  try {
    storage.removeItem(KEY);
  } catch (e) {
    // nothing kept
  }
}

// The player's points in a finished game: end as outcome.js describes it (no winner is a draw).
export function pointsOf(end, human) {
  return end.winner ? (end.winner === human ? 1 : 0) : 0.5;
}

// The Level choice's value of a level.
function choiceValue(level, levels) {
  return level === Math.max(...levels.map((l) => l.level)) ? 'full' : String(level);
}

// After a finished game by the player (human: 'w' or 'b') against the level chosen (the Level
// choice's value), the result is kept, the estimate shown in `note`, and the proposal returned:
// { value, from }, the level to set for the next game unless the player has chosen another since.
export function afterGame(end, human, chosen, levels, note, storage = globalThis.localStorage) {
  const top = Math.max(...levels.map((l) => l.level));
  const level = levels.find((l) => l.level === (chosen === 'full' ? top : Number(chosen)));
  if (!level) return null;
  const e = estimate(addResult({ elo: level.elo, score: pointsOf(end, human) }, storage));
  const proposed = nearestLevel(levels, e.elo);
  if (note) note.textContent = describeEstimate(e, proposed);
  return { value: choiceValue(proposed, levels), from: chosen };
}

// The estimate kept from earlier visits, shown in `note`.
export function showKept(levels, note, storage = globalThis.localStorage) {
  const e = estimate(loadResults(storage));
  if (note) note.textContent = describeEstimate(e, nearestLevel(levels, e.elo));
}
