// Replacing the position while the engine searches: a set-up from a FEN, an imported PGN, a link, a new
// game, a step through the game and "Play from here", each during a long search (the engine's move, or
// an analysis). The page leaves the old position at once: the new one is shown while the old search
// would still run, a move typed straight after the click is taken in the new position, and no answer or
// thinking line of the old search reaches the new one. Errors: a FEN that is no position and one the
// engine refuses each show one error, which the next set-up clears. A choice made while the engine loads
// is played from once it has loaded.
import {
  Chess,
  fail,
  button,
  gameButton,
  textbox,
  combo,
  fenOf,
  pgnOf,
  turnOf,
  waitFor,
  open,
  waitForMyMove,
  setThinking,
  setSide,
  thinkingRows,
  recordOf,
  recordLength,
  DESKTOP,
} from './harness.mjs';

const LONG_MOVE_S = 120; // the engine's move takes this long: far beyond any wait below
const SHOWN_S = 20; // the new position is shown within this, however busy the machine

// A long search of the engine's: its move (the user plays Black), or the analysis of a game.
async function longSearch(page, during) {
  if (during === 'move') {
    await setSide(page, 'b');
    await gameButton(page, 'New game').click();
  } else {
    await page.goto(`${page.url().split('#')[0]}#pgn=${encodeURIComponent('1. e4 e5 2. Nf3')}`);
  }
  const turn = during === 'move' ? 'engine' : 'analysis';
  await waitFor(
    `thinking lines of the ${during === 'move' ? "engine's move" : 'analysis'}`,
    async () => (await turnOf(page)) === turn && (await thinkingRows(page)).length > 0,
    30,
  );
}

async function importPgn(page, pgn) {
  await button(page, 'Import PGN').click();
  const dialog = page.getByRole('dialog', { name: 'Import a game' });
  await dialog.getByRole('textbox').fill(pgn);
  await dialog.getByRole('button', { name: 'Load' }).click();
}

async function setUpFen(page, fen) {
  await textbox(page, 'FEN').fill(fen);
  await button(page, 'Set up from FEN').click();
}

// Each case: the search it interrupts, what replaces the position, the position then shown (its FEN
// and the moves before it), a move typed at once, legal only there, and what the page waits for then.
const CASES = [
  {
    name: 'a set-up during the analysis',
    during: 'analysis',
    act: (p) => setUpFen(p, '4k3/8/8/8/8/8/8/4K2R w K - 0 1'),
    fen: '4k3/8/8/8/8/8/8/4K2R w K - 0 1',
    plies: 0,
    typed: 'O-O',
    turn: 'analysis',
  },
  {
    name: "a set-up during the engine's move",
    during: 'move',
    act: (p) => setUpFen(p, '4k3/8/8/3p4/4P3/8/8/R3K3 b - - 0 1'),
    fen: '4k3/8/8/3p4/4P3/8/8/R3K3 b - - 0 1',
    plies: 0,
    typed: 'dxe4',
    turn: 'engine',
  },
  {
    name: "an imported PGN during the engine's move",
    during: 'move',
    act: (p) => importPgn(p, '1. d4 Nf6 2. c4'),
    fen: 'rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq - 0 2',
    plies: 3,
    typed: 'e6',
    turn: 'analysis',
  },
  {
    name: 'a link during the analysis',
    during: 'analysis',
    act: (p) =>
      p.evaluate(() => {
        location.hash = `#fen=${encodeURIComponent('8/8/4k3/8/3PK3/8/8/8 w - - 0 1')}`;
      }),
    fen: '8/8/4k3/8/3PK3/8/8/8 w - - 0 1',
    plies: 0,
    typed: 'd5+',
    turn: 'analysis',
  },
  {
    name: 'a new game during the analysis',
    during: 'analysis',
    act: (p) => gameButton(p, 'New game').click(),
    fen: new Chess().fen(),
    plies: 0,
    typed: 'c4',
    turn: 'analysis',
  },
  {
    name: 'a step back during the analysis',
    during: 'analysis',
    act: (p) => button(p, 'Previous move').click(),
    fen: 'rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2',
    plies: 2,
    typed: 'Bc4',
    turn: 'analysis',
  },
  {
    name: 'a step back and "Play from here" during the analysis',
    during: 'analysis',
    act: async (p) => {
      await p.getByRole('button', { name: '1... e5', exact: true }).click();
      await button(p, 'Play from here').click();
    },
    fen: 'rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2',
    plies: 2,
    typed: 'Bc4',
    turn: 'engine',
  },
];

// Every thinking line shown replays from `fen`: none is left from the search of another position.
async function linesFrom(page, fen) {
  for (const [, , , , line] of await thinkingRows(page)) {
    const chess = new Chess(fen);
    for (const san of line
      .replace(/\d+\.(\.\.)?\s*/g, '')
      .split(/\s+/)
      .filter(Boolean)) {
      try {
        chess.move(san);
      } catch (error) {
        fail(`the thinking line "${line}" is not a line from ${fen}`);
      }
    }
  }
}

export async function replacing(run) {
  const page = await run.page();
  await open(page, run.url);
  await setThinking(page, 'movetime', LONG_MOVE_S);
  for (const c of CASES) {
    await longSearch(page, c.during);
    const asked = Date.now();
    await c.act(page);
    // Typed straight after the click: the page takes it in the new position, or holds the field until then.
    await textbox(page, 'Your move').fill(c.typed);
    await textbox(page, 'Your move').press('Enter');
    // The move is shown played from the new position; where the game went on from there (a step back
    // in analysis) it is a variation, the game's own move kept in the record beside it.
    const played = new Chess(c.fen);
    played.move(c.typed);
    await waitFor(
      `${c.typed} in the position after ${c.name}`,
      async () => {
        const error = (await page.textContent('#move-error')) || (await page.textContent('#fen-error'));
        if (error) fail(`after ${c.name}, ${c.typed} was refused: ${error}`);
        const record = await recordOf(page);
        return (
          record &&
          record.history().length >= c.plies + 1 &&
          (await fenOf(page)) === played.fen() &&
          (await pgnOf(page)).includes(` ${c.typed}`) &&
          (await turnOf(page)) === c.turn
        );
      },
      SHOWN_S,
    );
    const record = await recordOf(page);
    const before = new Chess(record.getHeaders().FEN || undefined);
    for (const san of record.history().slice(0, c.plies)) before.move(san);
    if (before.fen().split(' ').slice(0, 2).join(' ') !== c.fen.split(' ').slice(0, 2).join(' '))
      fail(`after ${c.name} the move was played from ${before.fen()}, not ${c.fen}`);
    console.log(`  ${c.name}: shown and ${c.typed} taken in ${Date.now() - asked} ms`);
    if (c.turn === 'analysis') {
      const after = await fenOf(page);
      await waitFor(
        `the analysis after ${c.typed}`,
        async () =>
          (await page.getAttribute('#search-score', 'data-fen')) === after && (await thinkingRows(page)).length > 0,
        30,
      );
      await linesFrom(page, after);
    } else {
      // The engine's answer to the typed move, asked for at once: the old search's never comes.
      await waitFor(
        `thinking lines of the answer to ${c.typed}`,
        async () => (await thinkingRows(page)).length > 0,
        30,
      );
      await gameButton(page, 'Move now').click();
      await waitForMyMove(page, `the engine's answer to ${c.typed}`, 30, c.plies + 2);
    }
    if (c.name === "a set-up during the engine's move") await run.shot(page, 'replaced-during-move.png');
    if (c.name === 'a set-up during the analysis') await run.shot(page, 'replaced-during-analysis.png');
  }
  await page.context().close();
}

// The two errors of a set-up, each shown alone and cleared by the next set-up; a refused set-up leaves
// the old position as it was, its analysis going on.
export async function setUpErrors(run) {
  const page = await run.page();
  await open(page, run.url);
  await longSearch(page, 'analysis');
  const fen = await fenOf(page);
  const error = () => page.textContent('#fen-error');
  for (const [bad, words] of [
    ['4k3/8/8/9/8/8/8/4K3 w - - 0 1', /./],
    ['4k3/8/8/8/8/8/8/4RK2 w - - 0 1', /^oxel cannot play from this position: the side not to move is in check\.$/],
  ]) {
    await setUpFen(page, bad);
    await waitFor(
      `the error for ${bad}`,
      async () => words.test(await error()) && (await turnOf(page)) === 'analysis',
      SHOWN_S,
    );
    if ((await recordLength(page)) !== 3) fail(`a refused set-up changed the game: ${await pgnOf(page)}`);
    await waitFor(
      `the analysis of ${fen} again`,
      async () =>
        (await page.getAttribute('#search-score', 'data-fen')) === fen && (await thinkingRows(page)).length > 0,
      30,
    );
  }
  await run.shot(page, 'set-up-refused.png', { full: true });
  await setUpFen(page, '4k3/8/8/8/8/8/8/4K2R w K - 0 1');
  await waitFor(
    'the valid set-up',
    async () => (await recordLength(page)) === 0 && (await fenOf(page)) === '4k3/8/8/8/8/8/8/4K2R w K - 0 1',
    SHOWN_S,
  );
  if (await error()) fail(`an earlier error stays under a valid set-up: ${await error()}`);
  await page.context().close();
}

// A choice made while the engine loads (its WebAssembly held back until then): the controls that need
// the engine wait, disabled; the side chosen meanwhile (Black) is played, the engine moving first.
export async function choiceWhileLoading(run) {
  const context = await run.browser.newContext(DESKTOP);
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  await context.route(/\.wasm$/, async (route) => {
    await held;
    await route.continue();
  });
  const page = await context.newPage();
  run.watch(page, 'loading');
  await page.goto(run.url);
  await waitFor(
    'the page to say it loads the engine',
    async () => /Loading/.test(await page.textContent('#status')),
    20,
  );
  for (const name of ['New game', 'Set up from FEN', 'Import PGN']) {
    if (!(await button(page, name).isDisabled())) fail(`"${name}" is open while the engine loads`);
  }
  if (!(await textbox(page, 'Your move').isDisabled())) fail('the move field is open while the engine loads');
  await setSide(page, 'b');
  await setThinking(page, 'depth', 2);
  await run.shot(page, 'loading.png');
  if (!/Loading/.test(await page.textContent('#status')))
    fail('the engine loaded before the choice was made: the wasm was not held');
  release();
  await waitForMyMove(page, 'the engine to play White, the side not chosen', 30, 1);
  if ((await combo(page, 'You play').inputValue()) !== 'b') fail('the side chosen while loading was lost');
  const a1 = await page.locator('#board rect[data-square="a1"]').boundingBox();
  const a8 = await page.locator('#board rect[data-square="a8"]').boundingBox();
  if (a1.y > a8.y) fail('Black, chosen while loading, is not at the bottom');
  await context.close();
}
