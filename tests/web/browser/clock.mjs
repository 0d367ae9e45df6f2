// Real play: games on a clock (the engine on its clock through UCI's clock words; a flag loses; a
// mate ends it), resigning, and draw offers taken and refused, each ending in the game-over banner.
import {
  fail,
  gameButton,
  combo,
  status,
  pgnOf,
  turnOf,
  waitFor,
  open,
  waitForMyMove,
  clickMove,
  typeMove,
  setThinking,
  setUp,
} from './harness.mjs';

const banner = (page) => page.getByRole('region', { name: 'Game over' });

async function waitForBanner(page, title, reason, seconds = 15) {
  await waitFor(
    `the banner "${title}"`,
    async () => (await banner(page).isVisible()) && (await banner(page).textContent()).includes(title),
    seconds,
  );
  const text = (await banner(page).textContent()).replace(/\s+/g, ' ');
  if (!text.includes(reason)) fail(`the banner says "${text}", not "${reason}"`);
  for (const name of ['New game', 'Analyse'])
    if (!(await banner(page).getByRole('button', { name, exact: true }).isVisible()))
      fail(`the banner has no "${name}"`);
  return text;
}

const clockMs = async (page, colour) => Number(await page.getAttribute(`#clock-${colour}`, 'data-ms'));

export async function clocks(run) {
  const page = await run.page();
  await open(page, run.url);

  // A game at 6 s + 1 s: the engine answers on its clock, which loses what it thought and gains
  // the increment; the clocks tick.
  await setThinking(page, 'clock', 0.1, 1);
  await gameButton(page, 'New game').click();
  await waitForMyMove(page, 'the clock game to start', 10, 0);
  if (!(await page.locator('#clocks').isVisible())) fail('no clocks in a game on a clock');
  const mine = await waitFor(
    "White's clock to run",
    async () => {
      const ms = await clockMs(page, 'w');
      return ms < 5900 ? ms : false;
    },
    10,
  );
  if (mine < 4000) fail(`White's clock jumped to ${mine} ms at its first tick in a 6 s game`);
  await clickMove(page, 'e2', 'e4');
  await waitFor('the engine to think on its clock', async () => (await turnOf(page)) === 'engine');
  const go = await page.getAttribute('body', 'data-go');
  const words = go.match(/^wtime (\d+) btime (\d+) winc 1000 binc 1000$/);
  // White's clock: what it showed before the move, less the time the move took, plus the increment.
  if (!words || Number(words[2]) < 5950 || Number(words[2]) > 6000 || Number(words[1]) > mine + 1000)
    fail(`the engine was sent "go ${go}"`);
  await waitForMyMove(page, "the engine's answer on its clock", 10, 2);
  const engineLeft = await clockMs(page, 'b');
  if (engineLeft >= 7000 || engineLeft < 3000)
    fail(`Black's clock shows ${engineLeft} ms after its move with a 1 s increment`);
  if ((await gameButton(page, 'Take back').isDisabled()) !== true)
    fail('Take back is offered during a game on a clock');
  await run.shot(page, 'desktop-clock.png');
  // The user's flag falls: the engine wins on time.
  await waitForBanner(page, 'Black wins', "on time: White's clock ran out.", 15);
  if (!(await pgnOf(page)).includes('[Result "0-1"]')) fail('the PGN of a game lost on time does not say 0-1');
  if ((await clockMs(page, 'w')) !== 0) fail('the flagged clock is not at zero');
  await run.shot(page, 'desktop-flag.png');

  // A game on a clock to a mate, by a move typed in SAN.
  await setThinking(page, 'clock', '1+0');
  await setUp(page, '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1');
  if (!(await page.locator('#clocks').isVisible())) fail('no clocks in the game set up on a clock');
  await typeMove(page, 'Ra8#');
  await waitForBanner(page, 'White wins', 'by checkmate.', 10);
  await run.shot(page, 'desktop-mate.png');
  // "Analyse" from the banner: the game stays, the engine looks at it.
  await banner(page).getByRole('button', { name: 'Analyse' }).click();
  await waitFor(
    'analysis after the game',
    async () => (await combo(page, 'You play').inputValue()) === 'both' && !(await banner(page).isVisible()),
    5,
  );
  await page.context().close();
}

export async function endings(run) {
  const page = await run.page();
  await open(page, run.url);
  await setThinking(page, 'depth', 3);

  // Resigning.
  await clickMove(page, 'e2', 'e4');
  await waitForMyMove(page, "the engine's answer", 20, 2);
  // It asks first; going on playing changes nothing.
  const asked = page.getByRole('dialog', { name: 'Resign the game?' });
  await gameButton(page, 'Resign').click();
  await asked.getByRole('button', { name: 'Go on playing' }).click();
  await waitForMyMove(page, 'the game going on after "Go on playing"', 5, 2);
  await gameButton(page, 'Resign').click();
  await asked.getByRole('button', { name: 'Resign', exact: true }).click();
  await waitForBanner(page, 'Black wins', 'White resigns.');
  if (!(await gameButton(page, 'Resign').isDisabled())) fail('Resign is offered after the game ended');
  await run.shot(page, 'desktop-resigned.png');
  await banner(page).getByRole('button', { name: 'New game' }).click();
  await waitForMyMove(page, 'a new game from the banner', 10, 0);
  if (await banner(page).isVisible()) fail('the banner stays in a new game');

  // A draw offered in a level ending: the engine, with nothing to win, takes it.
  await setUp(page, '4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1');
  await gameButton(page, 'Offer draw').click();
  await waitForBanner(page, 'Draw', 'by agreement.', 15);
  if (!(await pgnOf(page)).includes('[Result "1/2-1/2"]')) fail('the PGN of an agreed draw does not say 1/2-1/2');

  // A draw offered a queen down: refused, and the game goes on.
  await setUp(page, '3qk3/8/8/8/8/8/8/4K3 w - - 0 1');
  await gameButton(page, 'Offer draw').click();
  await waitFor(
    'the refusal of the draw',
    async () => /declines the draw\. Your move/.test(await status(page)) && (await turnOf(page)) === 'user',
    15,
  );
  if (await banner(page).isVisible()) fail('a refused draw ended the game');
  // Offered while the engine thinks: it answers once it has thought, then plays on. At full strength,
  // which thinks its second: the games before have had a level proposed, which answers at once.
  await combo(page, 'Level').selectOption('full');
  await setThinking(page, 'movetime', 1);
  await clickMove(page, 'e1', 'e2');
  await waitFor('the engine to think', async () => (await turnOf(page)) === 'engine');
  await gameButton(page, 'Offer draw').click();
  await waitForMyMove(page, "the engine's move after refusing", 20, 2);
  if (!/declines the draw/.test(await status(page)))
    fail(`the engine's answer to the offer is not said: ${await status(page)}`);
  await page.context().close();
}
