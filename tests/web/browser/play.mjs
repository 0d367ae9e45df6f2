// Playing a game against the engine, as a person plays it: moves by clicks and typed, take back,
// a promotion through the dialog, "Move now", both builds, watching; and the faults once met there.
import {
  Chess,
  fail,
  sleep,
  gameButton,
  combo,
  fenOf,
  pgnOf,
  turnOf,
  waitFor,
  open,
  recordLength,
  waitForMyMove,
  checkRecord,
  squareBox,
  clickMove,
  typeMove,
  thinkingRows,
  setThinking,
  setSide,
  setUp,
  boardTurned,
  engineCaughtUp,
} from './harness.mjs';
import { LEVELS } from '../../../web/src/levels.js';

async function checkBreakdown(run, page) {
  const fen = await fenOf(page);
  const shown = await waitFor('the breakdown of the position on the board', async () => {
    const data = await page.locator('#eval-value').evaluate((e) => ({ ...e.dataset }));
    return data.fen === fen ? data : null;
  });
  const native = run.nativeEval(fen);
  if (Number(shown.value) !== native.value || Number(shown.total) !== native.total)
    fail(
      `the page's breakdown of ${fen} gives ${shown.value} (total ${shown.total}), the console's eval ${native.value} (total ${native.total})`,
    );
}

// Records, each time the move list changes, whether the board and the FEN box change with it: the
// board already moving to the list's position (its data-fen) and the FEN box showing it, so that
// nothing shows the previous position while the board moves.
async function watchListAgainstBoard(page) {
  await page.evaluate(() => {
    window.listAhead = [];
    new MutationObserver(() => {
      const shown = document.querySelector('#moves [aria-current="true"]');
      const board = document.getElementById('board').dataset.fen,
        box = document.getElementById('fen').value;
      if (shown && board !== box) window.listAhead.push(`${shown.textContent} (board ${board}, FEN box ${box})`);
    }).observe(document.getElementById('moves'), { childList: true, subtree: true });
  });
}

export async function playGame(run) {
  const page = await run.page();
  await open(page, run.url);
  const mode = await page.textContent('#mode');
  if (run.plain !== mode.includes('fresh run')) fail(`the page runs in the wrong mode for this server: "${mode}"`);
  await checkBreakdown(run, page);
  await watchListAgainstBoard(page);

  // Half a second a move takes about half a second (it was raised to a whole second once).
  await setThinking(page, 'movetime', 0.5);
  await clickMove(page, 'e2', 'e4');
  await waitFor('the engine to think', async () => (await turnOf(page)) === 'engine');
  const go = await page.getAttribute('body', 'data-go');
  if (go !== 'movetime 500') fail(`half a second a move sent "go ${go}"`);
  await waitForMyMove(page, "the engine's answer to e4", 10, 2);
  const took = Number(await page.getAttribute('body', 'data-search-ms'));
  if (took > 800 || took < 450) fail(`half a second a move took ${took} ms from "go" to its move`);
  // The engine's move is announced in words.
  const said = await waitFor(
    "the announcement of the engine's move",
    async () => {
      const text = await page.textContent('#announce');
      return /^Engine played /.test(text) ? text : null;
    },
    3,
  );
  console.log(`  0.5 s a move: ${took} ms from "go" to the move; "${said}"`);

  // Shallow thinking lines show no speed: it is measured over too short a time.
  await setThinking(page, 'depth', 3);
  const plan = [
    ['g1', 'f3'],
    ['f1', 'c4', 'e2', 'd3', 'b5'],
  ];
  let plies = 2;
  for (const [from, ...targets] of plan) {
    const chess = new Chess(await fenOf(page));
    const legal = chess.moves({ square: from, verbose: true }).map((m) => m.to);
    const to = targets.find((t) => legal.includes(t));
    if (!to) fail(`no planned move of ${from} is legal in ${chess.fen()}`);
    await clickMove(page, from, to);
    plies += 2;
    await waitForMyMove(page, `the engine's answer to ${from}${to}`, 30, plies);
    await checkRecord(page, plies);
    const rows = await thinkingRows(page);
    if (rows.length === 0) fail(`no thinking lines for the answer to ${from}${to}`);
    const fast = rows.filter((r) => !/[kM]$/.test(r[2]) && Number(r[2]) < 2000 && r[3] !== '–');
    if (fast.length) fail(`shallow lines show a speed: ${JSON.stringify(fast)}`);
  }
  // Castling typed in SAN, and its answer.
  await typeMove(page, 'O-O');
  plies += 2;
  await waitForMyMove(page, "the engine's answer to O-O", 30, plies);
  const position = new Chess(await fenOf(page));
  if (position.get('g1')?.type !== 'k' || position.get('f1')?.type !== 'r')
    fail(`the king did not castle: ${position.fen()}`);
  // A move that is not legal is refused with a word, and changes nothing.
  await typeMove(page, 'Ke4');
  await waitFor(
    'the refusal of an illegal move',
    async () => /not a legal move/.test(await page.textContent('#move-error')),
    3,
  );
  if ((await recordLength(page)) !== plies) fail('an illegal typed move changed the record');
  await checkBreakdown(run, page);
  await run.shot(page, 'desktop-game.png');

  const ahead = await page.evaluate(() => window.listAhead);
  if (ahead.length) fail(`the move list, the board and the FEN box showed different positions: ${ahead.join(', ')}`);

  // Take back: the castling and its answer go.
  await gameButton(page, 'Take back').click();
  await waitForMyMove(page, 'the position after taking back', 30, plies - 2);
  if (!/agrees to take back\. Your move/.test(await page.textContent('#status')))
    fail(`the engine's answer to the take-back is not said: ${await page.textContent('#status')}`);
  if (new Chess(await fenOf(page)).get('e1')?.type !== 'k') fail('taking back left the king off e1');
  await page.context().close();
}

// The promotion dialog, opened by a pawn's move to `to`: the queen's button stands on the
// promotion square, and the column runs towards the middle of the board (`step`: +1 down the
// screen, -1 up).
async function checkDialogOn(page, colour, to, step) {
  await page.getByRole('button', { name: 'Queen' }).waitFor({ state: 'visible', timeout: 5000 });
  if ((await page.getByRole('dialog', { name: 'Choose promotion piece' }).count()) !== 1)
    fail('the open promotion dialog is not named');
  const target = await squareBox(page, to);
  const button = (piece) =>
    page.locator(`.promotion-dialog-button-group[data-piece="${colour}${piece}"] rect`).boundingBox();
  const queen = await button('q'),
    knight = await button('n');
  if (Math.abs(queen.x - target.x) > 1 || Math.abs(queen.y - target.y) > 1)
    fail(`the queen of the promotion dialog is at ${queen.x},${queen.y}, the square ${to} at ${target.x},${target.y}`);
  if (Math.abs(knight.x - target.x) > 1 || Math.abs(knight.y - (target.y + step * 3 * target.height)) > 1)
    fail(`the promotion dialog does not run along the file from ${to}`);
}

// A promotion from a position set up by a FEN without its move counters: the dialog sits on the
// promotion square (it was once half a square off), with White and with Black at the bottom, and
// the piece chosen is played.
export async function promotion(run) {
  const page = await run.page();
  await open(page, run.url);
  await setThinking(page, 'depth', 3);
  await setUp(page, '7k/1P6/8/8/8/8/8/4K3 w - -');
  if ((await fenOf(page)) !== '7k/1P6/8/8/8/8/8/4K3 w - - 0 1') fail(`the four-field FEN became ${await fenOf(page)}`);
  if ((await page.getByRole('dialog').count()) !== 0) fail('the closed promotion dialog is in the accessibility tree');
  await clickMove(page, 'b7', 'b8');
  await checkDialogOn(page, 'w', 'b8', 1);
  await run.shot(page, 'desktop-promotion.png', { keepFocus: true });
  await page.getByRole('button', { name: 'Queen' }).click();
  await waitForMyMove(page, "the engine's answer to the promotion", 30, 2);
  if (!/\bb8=Q\b/.test(await pgnOf(page))) fail(`no b8=Q in the record:\n${await pgnOf(page)}`);
  await checkBreakdown(run, page);
  await setSide(page, 'b');
  await setUp(page, '4k3/8/8/8/8/8/1p5P/7K b - - 0 1');
  await clickMove(page, 'b2', 'b1');
  await checkDialogOn(page, 'b', 'b1', 1);
  await page.getByRole('button', { name: 'Knight' }).click();
  await waitForMyMove(page, "the engine's answer to b1=N", 30, 2);
  if (!/\bb1=N\b/.test(await pgnOf(page))) fail('no b1=N in the record');
  await page.context().close();
}

// "Move now" during a minute-long search answers within a second; taking back during a search
// drops its move; switching the build during a search and then taking back breaks nothing (it once
// threw "engine ended" and a null worker's postMessage); the plain build plays; watching.
export async function searchControls(run) {
  const page = await run.page();
  await open(page, run.url);
  await setThinking(page, 'movetime', 60);
  await setSide(page, 'b');
  await gameButton(page, 'New game').click();
  // Well into the search: lines of depth 4 and more.
  await waitFor(
    'thinking lines of the long search',
    async () => (await turnOf(page)) === 'engine' && (await thinkingRows(page)).some((row) => Number(row[0]) >= 4),
    30,
  );
  const asked = Date.now();
  await gameButton(page, 'Move now').click();
  // Now, not at the end of its minute: within a tenth of it however busy the machine (it takes well
  // under a second on a quiet one; the time is printed).
  await waitForMyMove(page, 'the move after "Move now"', 6, 1);
  const answered = Date.now() - asked;
  console.log(`  "Move now" answered in ${answered} ms`);

  // Taking back at once when the engine has just begun its long search.
  const before = new Chess(await fenOf(page));
  const answer = before.moves({ verbose: true }).find((m) => m.san === 'e5' || m.san === 'd5');
  await clickMove(page, answer.from, answer.to);
  await waitFor('the long search to begin', async () => (await turnOf(page)) === 'engine');
  await gameButton(page, 'Take back').click();
  await waitForMyMove(page, 'the position after taking back during a search', 10, 1);
  await engineCaughtUp(page, 'the engine to answer the search left by the take-back');
  await checkRecord(page, 1);

  // Switching the build while the engine searches, then taking back at once.
  await clickMove(page, answer.from, answer.to);
  await waitFor(
    'the long search to begin again',
    async () => (await turnOf(page)) === 'engine' && (await thinkingRows(page)).length > 0,
  );
  await combo(page, 'Engine').selectOption('oxel');
  await gameButton(page, 'Take back').click();
  await waitForMyMove(page, 'the position after switching the build and taking back', 15, 1);
  await engineCaughtUp(page, 'the plain build to answer');
  if (run.problems.length) fail(`switching the build during a search: ${run.problems.join('; ')}`);

  // The plain build plays.
  await setThinking(page, 'depth', 3);
  const chess = new Chess(await fenOf(page));
  const reply = chess.moves({ verbose: true }).find((m) => m.san === 'e5' || m.san === 'd5');
  await clickMove(page, reply.from, reply.to);
  await waitForMyMove(page, "the plain build's answer", 30, 3);
  if ((await thinkingRows(page)).length === 0) fail('no thinking lines from the plain build');

  // Watching: the engine plays both sides; taking the side back waits for its move.
  await setSide(page, 'watch');
  await waitFor('the engine to play both sides', async () => (await recordLength(page)) >= 7, 60);
  await setSide(page, 'w');
  const watched = await recordLength(page);
  await waitForMyMove(
    page,
    'the engine to finish its move after watching',
    30,
    watched % 2 === 0 ? watched : watched + 1,
  );
  await checkRecord(page, null);
  await run.shot(page, 'desktop.png');
  await page.context().close();
}

// Two clicks of Flip within 200 ms, and Flip then New game, leave the orientation asked for (the
// board library once dropped the second change).
export async function flipping(run) {
  const page = await run.page();
  await open(page, run.url);

  const flip = gameButton(page, 'Flip');
  await flip.click();
  await sleep(60); // the second click while the board turns: input timing, no wait
  await flip.click();
  if (!(await boardTurned(page, 'w'))) fail('two quick Flips left Black at the bottom');
  await flip.click();
  await gameButton(page, 'New game').click();
  if (!(await boardTurned(page, 'w'))) fail('Flip then New game left Black at the bottom for a player of White');
  await flip.click();
  if (!(await boardTurned(page, 'b'))) fail('Flip did not turn the board');
  if ((await page.getAttribute('#evalbar', 'data-orientation')) !== 'b')
    fail('the evaluation bar did not turn with the board');
  await page.context().close();
}

// A level: the choice lists the ten levels with their Elo; at level 1 the engine's moves come from
// searches one ply deep (full strength goes deeper in the same half second), its name in the record
// says the level, and analysis stays at full strength.
export async function levels(run) {
  const page = await run.page();
  await open(page, run.url);
  const names = await combo(page, 'Level').locator('option').allTextContents();
  if (
    names.length !== LEVELS.length ||
    !/^full strength, about \d+ Elo$/.test(names[0]) ||
    !/^level 1, about \d+ Elo$/.test(names[names.length - 1])
  )
    fail(`the level choice lists ${JSON.stringify(names)}`);
  await setThinking(page, 'movetime', 0.5);
  await combo(page, 'Level').selectOption('1');
  await gameButton(page, 'New game').click();
  await clickMove(page, 'e2', 'e4');
  await waitForMyMove(page, "level 1's answer to e4", 10, 2);
  // A level's own search, which sees the board through its noise, is not shown as the engine's view:
  // no lines, no score on the bar or in the headline, and a note that says why.
  const rows = await thinkingRows(page);
  if (rows.length) fail(`level 1's own thinking is shown: ${JSON.stringify(rows)}`);
  const bar = await page.getByRole('meter', { name: 'Evaluation' }).getAttribute('aria-valuetext');
  if (bar !== 'no score yet') fail(`the bar shows level 1's score: ${bar}`);
  const note = await page.locator('#thinking-note').textContent();
  if (!/level 1/.test(note)) fail(`no note says why level 1's thinking is not shown: "${note}"`);
  if (!/\[Black "oxel_tt \(hashing\), level 1"\]/.test(await pgnOf(page)))
    fail(`the record does not name level 1:\n${await pgnOf(page)}`);
  await run.shot(page, 'level.png');
  // Analysis of the same position goes deeper: the level is only for the engine's moves.
  await setSide(page, 'both');
  await waitFor(
    'analysis beyond one ply',
    async () => (await thinkingRows(page)).some((row) => Number(row[0]) >= 4),
    20,
  );
  await setSide(page, 'w');
  await combo(page, 'Level').selectOption('full');
  // "During a game: hide the engine" hides it at full strength too: no lines, bar, headline or
  // arrow while the game goes on.
  await combo(page, 'During a game').selectOption('hidden');
  await gameButton(page, 'New game').click();
  await waitForMyMove(page, 'the new game with the engine hidden', 10, 0);
  await clickMove(page, 'd2', 'd4');
  await waitForMyMove(page, "the hidden engine's answer to d4", 10, 2);
  const hidden = {
    rows: (await thinkingRows(page)).length,
    lines: await page.locator('#best-lines li').count(),
    bar: await page.getByRole('meter', { name: 'Evaluation' }).getAttribute('aria-valuetext'),
    headline: await page.textContent('#search-score'),
    arrow: await page.getAttribute('#board', 'data-arrow'),
    note: await page.textContent('#thinking-note'),
  };
  if (
    hidden.rows ||
    hidden.lines ||
    hidden.bar !== 'no score yet' ||
    !/hidden during the game/.test(hidden.headline) ||
    hidden.arrow ||
    !/hidden during the game/.test(hidden.note)
  )
    fail(`the engine shows itself in a game where it is hidden: ${JSON.stringify(hidden)}`);
  await combo(page, 'During a game').selectOption('level');
  console.log('  level 1: its thinking not shown; analysis at full strength; the engine hidden when asked');
  await page.context().close();
}

// The level that follows the player: each game resigned against a level lowers the estimate shown
// below the Level choice, and the next new game starts at the level nearest it; a level chosen by
// hand after the game stays chosen.
export async function followsPlayer(run) {
  const page = await run.page();
  await open(page, run.url);
  await setThinking(page, 'depth', 1);
  const rating = page.locator('#rating');
  if ((await rating.textContent()).trim())
    fail(`an estimate is shown before any game: "${await rating.textContent()}"`);
  const banner = page.getByRole('region', { name: 'Game over' });
  let level = '7';
  await combo(page, 'Level').selectOption(level);
  await gameButton(page, 'New game').click();
  const shown = [];
  for (let game = 1; game <= 2; game++) {
    await clickMove(page, 'e2', 'e4');
    await waitForMyMove(page, `the level's answer in game ${game}`, 20, 2);
    await gameButton(page, 'Resign').click();
    await page
      .getByRole('dialog', { name: 'Resign the game?' })
      .getByRole('button', { name: 'Resign', exact: true })
      .click();
    await waitFor('the game-over banner', () => banner.isVisible(), 10);
    const text = (await rating.textContent()).trim();
    const m = /^Your rating: about (\d+) ± (\d+) \((\d+) games? against the levels\); level (\d+) is proposed\.$/.exec(
      text,
    );
    if (!m || Number(m[3]) !== game) fail(`after game ${game} the estimate reads "${text}"`);
    shown.push({ elo: Number(m[1]), margin: Number(m[2]), proposed: m[4] });
    await banner.getByRole('button', { name: 'New game' }).click();
    await waitForMyMove(page, `a new game after game ${game}`, 10, 0);
    const now = await combo(page, 'Level').inputValue();
    if (now !== shown[game - 1].proposed)
      fail(`the new game plays level ${now}, not the proposed ${shown[game - 1].proposed}`);
    if (Number(now) >= Number(level)) fail(`a lost game did not lower the level: ${level} then ${now}`);
    level = now;
  }
  if (!(shown[1].elo < shown[0].elo && shown[1].margin < shown[0].margin))
    fail(`the estimate did not fall and narrow: ${JSON.stringify(shown)}`);
  await run.shot(page, 'level-follows.png');
  // Chosen by hand after the game: the choice stays.
  await clickMove(page, 'e2', 'e4');
  await waitForMyMove(page, 'the answer in game 3', 20, 2);
  await gameButton(page, 'Resign').click();
  await page
    .getByRole('dialog', { name: 'Resign the game?' })
    .getByRole('button', { name: 'Resign', exact: true })
    .click();
  await waitFor('the game-over banner', () => banner.isVisible(), 10);
  await combo(page, 'Level').selectOption('9');
  await banner.getByRole('button', { name: 'New game' }).click();
  await waitForMyMove(page, 'a new game at the level chosen', 10, 0);
  if ((await combo(page, 'Level').inputValue()) !== '9') fail('the level chosen by hand was replaced by the proposal');
  // The estimate is kept: a reload shows it again.
  await page.reload();
  await waitFor('the kept estimate', async () => /\(3 games against the levels\)/.test(await rating.textContent()), 10);
  console.log(`  the estimate after two lost games: ${JSON.stringify(shown)}; kept over a reload`);
  await page.context().close();
}
