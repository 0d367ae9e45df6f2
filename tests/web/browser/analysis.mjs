// Analysis: a real game imported as PGN (headers, comments, variations), stepped through by the
// move list and by the keys, the engine searching each position shown until another is shown, its
// score on the evaluation bar and its best move as an arrow; "Play from here"; and the move list's
// layout.
import {
  Chess,
  fail,
  button,
  meter,
  textbox,
  combo,
  fenOf,
  pgnOf,
  turnOf,
  waitFor,
  open,
  waitForMyMove,
  waitForBoard,
  thinkingRows,
  setThinking,
  recordLength,
} from './harness.mjs';

// The Opera game (Morphy against the Duke of Brunswick and Count Isouard, Paris 1858), with
// comments, a variation and a numeric annotation as a player pastes them.
export const OPERA = `[Event "A night at the opera"]
[Site "Paris FRA"]
[Date "1858.??.??"]
[White "Paul Morphy"]
[Black "Duke Karl / Count Isouard"]
[Result "1-0"]

1. e4 e5 2. Nf3 d6 {This is the Philidor Defence.} 3. d4 Bg4 $2 (3... exd4 4. Nxd4 Nf6 {is better.})
4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 qe7 8. Nc3 c6 9. Bg5 b5 10. Nxb5 cxb5
11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7 14. Rd1 Qe6 15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0`.replace(
  ' qe7',
  ' Qe7',
);

function expectedFen(ply) {
  const chess = new Chess();
  chess.loadPgn(OPERA);
  const sans = chess.history();
  const replay = new Chess();
  for (const san of sans.slice(0, ply)) replay.move(san);
  return replay.fen();
}

// The meter's value (centipawns from White's side) and the headline equal the score of the latest
// thinking line shown, and the arrow is the line's first move (all read at one moment, since lines
// keep coming).
async function checkBarAndArrow(page, fen) {
  await waitFor(
    `a thinking line for ${fen}`,
    async () => (await page.getAttribute('#search-score', 'data-fen')) === fen && (await thinkingRows(page)).length > 0,
    20,
  );
  const shown = await page.evaluate(() => {
    const row = document.querySelector('#thinking tbody tr');
    return {
      depth: row.cells[0].textContent,
      score: row.cells[1].textContent,
      line: row.cells[4].textContent,
      value: Number(document.getElementById('evalbar').getAttribute('aria-valuenow')),
      arrow: document.getElementById('board').dataset.arrow,
      headline: document.querySelector('#search-score strong').textContent,
    };
  });
  const expected = /M/.test(shown.score)
    ? shown.score.startsWith('-')
      ? -10000
      : 10000
    : Math.round(Number(shown.score) * 100);
  if (shown.value !== expected) fail(`the bar reads ${shown.value}, the latest line ${shown.score}`);
  if (shown.headline !== shown.score) fail(`the headline ${shown.headline} is not the search's score ${shown.score}`);
  const first = shown.line.replace(/^\d+\.+\s*/, '').split(' ')[0];
  const move = new Chess(fen).move(first);
  if (move.from + move.to !== shown.arrow) fail(`the arrow ${shown.arrow} is not the line's first move ${first}`);
  return shown;
}

export async function analysis(run) {
  const page = await run.page();
  await open(page, run.url);
  await button(page, 'Import PGN').click();
  const dialog = page.getByRole('dialog', { name: 'Import a game' });
  await dialog.getByRole('textbox').fill('this is no game');
  await dialog.getByRole('button', { name: 'Load' }).click();
  await waitFor(
    'the refusal of a text that is no game',
    async () => /not a game/.test(await page.textContent('#import-error')),
    3,
  );
  await dialog.getByRole('textbox').fill(OPERA);
  await dialog.getByRole('button', { name: 'Load' }).click();
  await waitFor('the imported game', async () => (await recordLength(page)) === 33, 10);
  if ((await combo(page, 'You play').inputValue()) !== 'both') fail('an imported game does not open in analysis');
  if (!(await pgnOf(page)).includes('[White "Paul Morphy"]')) fail("the imported game's headers are lost");
  // The move list: 17 rows, White's and Black's moves in two columns, no row cut; the comments and
  // the variation in blocks of their own between them, as PGN writes them.
  const notes = await page.locator('#moves li.notes').allTextContents();
  if (
    notes.length !== 2 ||
    !notes[0].includes('This is the Philidor Defence.') ||
    !/\(3\.\.\. exd4 4\. Nxd4 Nf6 is better\.\)/.test(notes[1].replace(/\s+/g, ' '))
  )
    fail(`the move list shows the comments and the variation as ${JSON.stringify(notes)}`);
  if ((await page.locator('#moves button[data-ply="6"]').textContent()) !== 'Bg4?')
    fail('the mark $2 of 3... Bg4 is not shown as "?"');
  const layout = await page.locator('#moves').evaluate((list) => {
    const rows = [...list.querySelectorAll('li:not(.notes)')];
    const height = rows[0].getBoundingClientRect().height;
    list.scrollTop = list.scrollHeight;
    const box = list.getBoundingClientRect();
    const cut = [...list.querySelectorAll('li')].filter((r) => {
      const b = r.getBoundingClientRect();
      return (
        b.bottom > box.top + 0.5 && b.top < box.bottom - 0.5 && (b.top < box.top - 0.5 || b.bottom > box.bottom + 0.5)
      );
    }).length;
    const wrapped = rows.filter((r) => Math.abs(r.getBoundingClientRect().height - height) > 0.5).length;
    const columns = rows.map((r) =>
      [...r.querySelectorAll('.move')].map((m) => Math.round(m.getBoundingClientRect().left)),
    );
    return { rows: rows.length, cut, wrapped, visible: list.clientHeight / height, columns };
  });
  if (layout.rows !== 17) fail(`the move list has ${layout.rows} rows for 17 moves`);
  if (layout.cut || layout.wrapped) fail(`the move list cuts ${layout.cut} rows and wraps ${layout.wrapped}`);
  if (Math.abs(layout.visible - Math.round(layout.visible)) > 0.02) fail(`the move list shows ${layout.visible} rows`);
  const whiteColumn = new Set(layout.columns.map((c) => c[0])),
    blackColumn = new Set(layout.columns.filter((c) => c.length > 1).map((c) => c[1]));
  if (whiteColumn.size !== 1 || blackColumn.size !== 1)
    fail(`the moves are not in two columns: ${JSON.stringify(layout.columns)}`);
  await run.shot(page, 'desktop-analysis-imported.png');

  // A click on a move shows its position, and the engine searches it.
  await page.getByRole('button', { name: '6... Nf6', exact: true }).click();
  const fen12 = expectedFen(12);
  await waitForBoard(page, fen12, 'the position after 6... Nf6');
  if ((await fenOf(page)) !== fen12) fail(`the FEN shown after 6... Nf6 is ${await fenOf(page)}`);
  const first = await checkBarAndArrow(page, fen12);
  // It searches until another position is shown: it goes deeper, still analysing.
  const depth = Number(first.depth);
  await waitFor(
    `the analysis to go on beyond depth ${depth}`,
    async () => {
      const later = await thinkingRows(page);
      return (await turnOf(page)) === 'analysis' && later.length > 0 && Number(later[0][0]) > depth;
    },
    60,
  );
  const go = await page.getAttribute('body', 'data-go');
  if (go !== 'infinite') fail(`the analysis sent "go ${go}"`);
  await run.shot(page, 'desktop-analysis.png');

  // The keys and the buttons step through the game.
  await page.locator('#board').click({ position: { x: 1, y: 1 } });
  for (const [key, ply] of [
    ['ArrowRight', 13],
    ['ArrowRight', 14],
    ['ArrowLeft', 13],
    ['Home', 0],
    ['End', 33],
  ]) {
    await page.keyboard.press(key);
    await waitForBoard(page, expectedFen(ply), `the position after ${key} (ply ${ply})`);
  }
  await button(page, 'Previous move').click();
  await waitForBoard(page, expectedFen(32), 'the position after "Previous move"');
  await checkBarAndArrow(page, expectedFen(32));
  await button(page, 'First move').click();
  await waitForBoard(page, expectedFen(0), 'the start after "First move"');
  await button(page, 'Next move').click();
  await waitForBoard(page, expectedFen(1), 'the position after "Next move"');
  await button(page, 'Last move').click();
  await waitForBoard(page, expectedFen(33), 'the mate after "Last move"');
  // The mate on the board: no search, the bar full for White.
  await waitFor(
    'the bar at the mate',
    async () => Number(await meter(page).getAttribute('aria-valuenow')) === 10000,
    5,
  );

  // "Play from here" after 8. Nc3: the game goes on from it, the user with the side to move.
  await setThinking(page, 'depth', 3);
  await page.getByRole('button', { name: '8. Nc3', exact: true }).click();
  await waitForBoard(page, expectedFen(15), 'the position after 8. Nc3');
  await button(page, 'Play from here').click();
  await waitForMyMove(page, 'the game from 8. Nc3', 10, 15);
  if ((await combo(page, 'You play').inputValue()) !== 'b')
    fail('"Play from here" did not give the user the side to move');
  await textbox(page, 'Your move').fill('c6');
  await textbox(page, 'Your move').press('Enter');
  await waitForMyMove(page, "the engine's answer from 8... c6", 30, 17);
  await page.context().close();
}
