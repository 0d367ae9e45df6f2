// The engine's levels of play, with the Elo that the calibration measured (the README's level table,
// from make calibrate; tests/levels/page_table_test.py checks that they are the engine's own). A level
// below full strength is set through UCI's Skill Level, and each game gets a seed of its own, so
// that the page's fresh runs (one process a move) play one game and not a new one at every move.
export const LEVELS = [
  { level: 11, elo: 1807 },
  { level: 10, elo: 1804 },
  { level: 9, elo: 1689 },
  { level: 8, elo: 1504 },
  { level: 7, elo: 1414 },
  { level: 6, elo: 1285 },
  { level: 5, elo: 1135 },
  { level: 4, elo: 994 },
  { level: 3, elo: 596 },
  { level: 2, elo: 442 },
  { level: 1, elo: 180 },
];
export const FULL_STRENGTH = 11;

// The choice's text: "level 4, about 1220 Elo"; the top is the engine itself.
export function levelName({ level, elo }) {
  return level === FULL_STRENGTH ? `full strength, about ${elo} Elo` : `level ${level}, about ${elo} Elo`;
}

// Fills the Level choice: full strength first, as before.
export function fillLevelChoice(select) {
  select.replaceChildren(
    ...LEVELS.map((l) => {
      const option = document.createElement('option');
      option.value = l.level === FULL_STRENGTH ? 'full' : String(l.level);
      option.textContent = levelName(l);
      return option;
    }),
  );
}

// The UCI lines that set a level and a game's seed before the engine's move; full strength sets
// the defaults back.
export function levelSetup(value, seed) {
  const level = value === 'full' ? FULL_STRENGTH : Number(value);
  return `setoption name Skill Level value ${level}\nsetoption name Seed value ${level === FULL_STRENGTH ? 0 : seed}`;
}

// A new game's seed, 1 to 2^31 - 1.
export function newSeed() {
  return 1 + Math.floor(Math.random() * 2147483646);
}
