// Kept and shared: the game, the settings and the orientation come back on reload; the address
// carries the game, so that a link opens the same position elsewhere; "New game" clears it.
import {
  fail,
  gameButton,
  combo,
  fenOf,
  turnOf,
  waitFor,
  open,
  waitForMyMove,
  clickMove,
  setThinking,
  recordLength,
  squareBox,
  boardTurned,
  DESKTOP,
} from './harness.mjs';

export async function keptAndShared(run) {
  const page = await run.page();
  await open(page, run.url);
  await setThinking(page, 'depth', 2);
  await combo(page, 'Engine').selectOption('oxel');
  await waitForMyMove(page, 'the plain build to load', 15, 0);
  await clickMove(page, 'd2', 'd4');
  await waitForMyMove(page, "the engine's answer", 20, 2);
  await clickMove(page, 'c2', 'c4');
  await waitForMyMove(page, "the engine's second answer", 20, 4);
  await gameButton(page, 'Flip').click();
  await boardTurned(page, 'b');
  const fen = await fenOf(page);
  const url = page.url();
  if (!/#pgn=/.test(url)) fail(`the address does not carry the game: ${url}`);

  await page.reload();
  await waitForMyMove(page, 'the page after reload', 20, 4);
  if ((await fenOf(page)) !== fen) fail(`after reload the position is ${await fenOf(page)}, not ${fen}`);
  if ((await combo(page, 'Engine').inputValue()) !== 'oxel') fail('the build chosen did not come back');
  if ((await combo(page, 'Time').inputValue()) !== 'depth') fail('the time control did not come back');
  if ((await page.getByRole('spinbutton', { name: 'Depth (plies)' }).inputValue()) !== '2')
    fail('the depth did not come back');
  const a1 = await squareBox(page, 'a1'),
    a8 = await squareBox(page, 'a8');
  if (a1.y > a8.y) fail('the flipped orientation did not come back');

  // The link, opened in another browser (nothing kept there): the same position, in analysis.
  const other = await run.page(DESKTOP, 'link');
  await other.goto(url);
  await waitFor(
    'the linked game',
    async () => (await recordLength(other)) === 4 && (await turnOf(other)) === 'analysis',
    20,
  );
  if ((await fenOf(other)) !== fen) fail(`the link opens ${await fenOf(other)}, not ${fen}`);
  await other.context().close();
  // A link to a position by its FEN.
  const fenLink = `${run.url}#fen=${encodeURIComponent('8/8/4k3/8/3PK3/8/8/8 w - -')}`;
  const third = await run.page(DESKTOP, 'fen link');
  await third.goto(fenLink);
  await waitFor(
    'the position of the FEN link',
    async () => (await fenOf(third)) === '8/8/4k3/8/3PK3/8/8/8 w - - 0 1',
    20,
  );
  await third.context().close();

  // "New game" clears the address and what is kept.
  await gameButton(page, 'New game').click();
  await waitForMyMove(page, 'the new game', 10, 0);
  await waitFor(`"New game" to clear the address ${page.url()}`, async () => new URL(page.url()).hash === '', 10);
  await page.reload();
  await waitForMyMove(page, 'the page after reload of a new game', 20, 0);
  await page.context().close();
}
