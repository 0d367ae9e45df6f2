// The review of a whole game: every position of a 40-move game searched in the worker, with a
// progress bar; stopped, and resumed where it stopped; the page usable meanwhile; then the graph,
// the marks in the move list, the counts and accuracy per side, the word on a move with the better
// move, the PGN with [%eval] comments and marks, all kept over a reload. At desktop and phone sizes.
import {
  fail,
  button,
  combo,
  pgnOf,
  waitFor,
  open,
  recordLength,
  waitForBoard,
  Chess,
  DESKTOP,
  PHONE,
} from './harness.mjs';

// A game of 80 plies that does not end before: each move chosen among the legal ones by a fixed
// sequence of numbers, so that it is the same game every time (and has its share of bad moves).
export function fortyMoves() {
  for (let seed = 1; ; seed++) {
    const chess = new Chess();
    let x = seed;
    while (chess.history().length < 80 && !chess.isGameOver()) {
      x = (x * 1103515245 + 12345) % 2147483648;
      const moves = chess.moves();
      chess.move(moves[x % moves.length]);
    }
    if (chess.history().length === 80 && !chess.isGameOver()) {
      chess.setHeader('White', 'First player');
      chess.setHeader('Black', 'Second player');
      return chess;
    }
  }
}

const points = (page) =>
  page
    .locator('#review-graph')
    .getAttribute('data-points')
    .then((n) => Number(n || 0));

export async function review(run) {
  const game = fortyMoves();
  const sans = game.history();
  for (const [size, device] of [
    ['desktop', DESKTOP],
    ['phone', PHONE],
  ]) {
    const page = await run.page(device, `review ${size}`);
    await open(page, run.url);
    await button(page, 'Import PGN').click();
    const dialog = page.getByRole('dialog', { name: 'Import a game' });
    await dialog.getByRole('textbox').fill(game.pgn());
    await dialog.getByRole('button', { name: 'Load' }).click();
    await waitFor('the imported game', async () => (await recordLength(page)) === 80, 10);

    // A third of a second a position: the review is still under way when Stop is clicked, however fast
    // the machine (at depth 4 a fast one ends all 81 positions first).
    await combo(page, 'Each position').selectOption('movetime 300');
    await button(page, 'Review the game').click();
    await waitFor(
      'the review under way',
      async () => Number(await page.locator('#review-progress').getAttribute('value')) >= 10,
      30,
    );
    // The page is usable meanwhile: a move chosen shows its position.
    await page.locator('#moves button[data-ply="9"]').click();
    await waitForBoard(page, fenAfter(sans, 9), 'a position shown during the review');
    await button(page, 'Stop').click();
    await waitFor(
      'the review stopped',
      async () => /stopped after \d+ of 81/.test(await page.textContent('#review-status')),
      10,
    );
    const stoppedAt = Number((await page.textContent('#review-status')).match(/after (\d+) of/)[1]);
    if ((await points(page)) !== stoppedAt)
      fail(`the graph has ${await points(page)} points after ${stoppedAt} positions`);
    if (stoppedAt >= 81) fail('the review was not stopped');

    // Resumed: it goes on from where it stopped, and ends.
    await button(page, 'Review the game').click();
    await waitFor(
      'the review resumed past where it stopped',
      async () => Number(await page.locator('#review-progress').getAttribute('value')) >= stoppedAt,
      10,
    );
    await waitFor('the review done', async () => /review is done/.test(await page.textContent('#review-status')), 120);
    if ((await points(page)) !== 81) fail(`the finished graph has ${await points(page)} points, not 81`);

    // The marks in the list agree with the counts per side.
    const marked = await page
      .locator('#moves button.move')
      .evaluateAll((buttons) =>
        buttons.map((b) => [
          Number(b.dataset.ply),
          [...b.classList].find((c) => ['inaccuracy', 'mistake', 'blunder'].includes(c)) || null,
        ]),
      );
    const counts = await page
      .locator('#review-summary tbody tr')
      .evaluateAll((rows) => rows.map((r) => [...r.cells].slice(1, 4).map((c) => Number(c.textContent))));
    for (const [i, colour] of [
      [0, 1],
      [1, 0],
    ]) {
      const mine = marked.filter(([ply, word]) => word && ply % 2 === colour);
      const words = ['inaccuracy', 'mistake', 'blunder'].map((w) => mine.filter(([, word]) => word === w).length);
      if (JSON.stringify(words) !== JSON.stringify(counts[i]))
        fail(`${i ? 'Black' : 'White'}'s counts ${counts[i]} are not the marks in the list ${words}`);
    }
    if (!marked.some(([, word]) => word === 'blunder')) fail('a game of random moves has no blunder marked');
    const accuracy = await page.locator('#review-summary tbody td:last-child').allTextContents();
    if (!accuracy.every((a) => /^\d+%$/.test(a))) fail(`the accuracy reads ${accuracy}`);

    // A blunder chosen: its word, and the better move.
    const [blunderPly] = marked.find(([, word]) => word === 'blunder');
    await page.locator(`#moves button[data-ply="${blunderPly}"]`).click();
    await waitFor(
      'the word on the blunder',
      async () =>
        /is a blunder: it gives away 0\.\d\d of the winning chances .* Better was/.test(
          await page.textContent('#review-move'),
        ),
      5,
    );

    if (size === 'desktop') {
      // The picture of the review in docs/web.md and the README (web/review.png) is this one.
      await page.setViewportSize({ width: 1280, height: 1360 });
      await run.shot(page, 'review-for-docs.png');
      await page.setViewportSize(DESKTOP.viewport);
    }

    // The graph takes a click to the position it shows.
    await page.locator('#review-graph').scrollIntoViewIfNeeded();
    const box = await page.locator('#review-graph').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await waitForBoard(page, fenAfter(sans, 40), 'the position at the middle of the graph');

    // The PGN carries the review: an evaluation per move and the marks.
    const pgn = await pgnOf(page);
    if ((pgn.match(/\[%eval\s+#?-?\d+(\.\d\d)?\]/g) || []).length !== 80)
      fail(`the PGN has not one [%eval] per move:\n${pgn}`);
    if (!/ \$4 /.test(pgn)) fail('the PGN does not mark the blunders $4');
    await run.shot(page, `${size}-review.png`, { full: size === 'phone' });

    // Kept over a reload.
    await page.reload();
    await waitFor('the review after reload', async () => (await points(page)) === 81, 20);
    await page.context().close();
  }
}

function fenAfter(sans, ply) {
  const chess = new Chess();
  for (const san of sans.slice(0, ply)) chess.move(san);
  return chess.fen();
}
