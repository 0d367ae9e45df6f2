// What every scenario of the browser test shares: the servers, Debian's Chromium driven by
// Playwright, pages that record every console error and uncaught exception, and the ways a person
// finds and works the page: by the accessible names of its controls.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const require = createRequire(path.join(root, 'web/package.json'));
export const { chromium } = require('playwright-core');
export const { Chess } = require('chess.js');

export function fail(text) {
  throw new Error(text);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The server: the project's (isolation headers, compression) or Python's plain static one, on a
// free port of this machine.
export async function startServer(site, plain) {
  const command = plain
    ? ['python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', site, '0']]
    : ['python3', ['-u', path.join(root, 'web/serve.py'), site, '--port', '0']];
  const server = spawn(command[0], command[1], { stdio: ['ignore', 'pipe', plain ? 'ignore' : 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('the server printed no address')), 10000);
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = text.match(/http:\/\/(?:localhost|127\.0\.0\.1|\[?::\]?|0\.0\.0\.0):(\d+)\//);
      if (m) {
        clearTimeout(timer);
        resolve(`http://127.0.0.1:${m[1]}/`);
      }
    });
    server.on('exit', () => reject(new Error('the server ended: ' + text)));
  });
  return { server, url };
}

export async function launch(chromiumPath) {
  if (!existsSync(chromiumPath)) fail(`no Chromium at ${chromiumPath}: install Debian's package chromium`);
  return chromium.launch({
    executablePath: chromiumPath,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
}

export const DESKTOP = { viewport: { width: 1280, height: 860 } };
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
export const PHONE_LANDSCAPE = {
  viewport: { width: 844, height: 390 },
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
};

// A test's run: the browser, the page's address, where screenshots go, and the problems met (any
// console error or uncaught exception of any page fails the test).
export class Run {
  constructor({ browser, url, shots, plain, oxel }) {
    Object.assign(this, { browser, url, shots, plain, oxel });
    this.problems = [];
    mkdirSync(shots, { recursive: true });
  }

  // A new browser context (its own storage) and a page in it, watched for errors.
  async page(options = DESKTOP, label = 'desktop') {
    const context = await this.browser.newContext(options);
    const page = await context.newPage();
    this.watch(page, label);
    page.context = () => context;
    return page;
  }

  watch(page, label) {
    page.on('console', (message) => {
      if (message.type() === 'error') this.problems.push(`console error (${label}): ${message.text()}`);
    });
    page.on('pageerror', (error) => this.problems.push(`uncaught exception (${label}): ${error.message}`));
  }

  // A screenshot of what a person sees at the top of the page (or the whole page).
  async shot(page, name, { full = false, keepFocus = false } = {}) {
    await page.evaluate((keep) => {
      if (!keep) document.activeElement?.blur();
      window.scrollTo(0, 0);
    }, keepFocus);
    await page.screenshot({ path: path.join(this.shots, name), fullPage: full, animations: 'disabled' });
  }

  // The static evaluation of a position by the native program's console "eval".
  nativeEval(fen) {
    const out = execFileSync(this.oxel, { input: `setboard ${fen}\neval\nbye\n` }).toString();
    const value = out.match(/^evaluation (-?\d+) /m);
    const total = out.match(/^total\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)$/m);
    if (!value || !total) fail('the native eval printed no breakdown:\n' + out);
    return { value: Number(value[1]), total: Number(total[3]) };
  }
}

// ---- finding the page's controls by their accessible names ----

export const button = (page, name) => page.getByRole('button', { name, exact: true });
export const gameButton = (page, name) =>
  page.getByRole('toolbar', { name: 'Game' }).getByRole('button', { name, exact: true });
export const meter = (page) => page.getByRole('meter', { name: 'Evaluation' });
export const boardGroup = (page) => page.getByRole('group', { name: 'Board' });
export const textbox = (page, name) => page.getByRole('textbox', { name, exact: true });
export const combo = (page, name) => page.getByRole('combobox', { name, exact: true });

export const status = (page) => page.textContent('#status');
export const fenOf = (page) => textbox(page, 'FEN').inputValue();
export const pgnOf = (page) => page.getByRole('textbox', { name: 'PGN of this game' }).inputValue();
export const turnOf = (page) => page.getAttribute('body', 'data-turn');

export async function waitFor(what, test, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) fail(`timed out waiting for ${what}`);
    await sleep(40);
  }
}

// Loads the page and waits until it waits for the user (or the engine's first move, with `turn`).
export async function open(page, url, turn = 'user') {
  await page.goto(url);
  await waitFor('the page to load the engine', async () => (await turnOf(page)) === turn, 30);
}

export async function recordOf(page) {
  const chess = new Chess();
  try {
    chess.loadPgn(await pgnOf(page));
  } catch (error) {
    return null;
  }
  return chess;
}

export async function recordLength(page) {
  const chess = await recordOf(page);
  return chess ? chess.history().length : -1;
}

// Waits until it is the user's move, with `plies` moves in the record when given.
export async function waitForMyMove(page, what, seconds = 30, plies = null) {
  await waitFor(
    what,
    async () => {
      const text = await status(page);
      if (/not a legal move|stopped|could not/.test(text)) fail(`the page says: ${text}`);
      if (!text.includes('Your move') || (await turnOf(page)) !== 'user') return false;
      return plies === null || (await recordLength(page)) === plies;
    },
    seconds,
  );
}

// Every move in the page's record is legal, by a replay of its PGN, and the record has `plies`.
export async function checkRecord(page, plies) {
  const chess = await recordOf(page);
  if (!chess) fail(`the page's PGN does not replay:\n${await pgnOf(page)}`);
  if (plies !== null && chess.history().length !== plies)
    fail(`the record has ${chess.history().length} plies, not ${plies}`);
  return chess;
}

export async function squareBox(page, square) {
  const box = await page.locator(`#board rect[data-square="${square}"]`).boundingBox();
  if (!box) fail(`no square ${square} on the board`);
  return box;
}

export async function clickSquare(page, square, tap = false) {
  const box = await squareBox(page, square);
  if (tap) await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  else await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// Plays a move by clicking (or tapping) its two squares.
export async function clickMove(page, from, to, tap = false) {
  await clickSquare(page, from, tap);
  const hints = await page.locator('#board .marker-dot, #board .marker-bevel').count();
  if (hints === 0) fail(`no legal-move hints after choosing ${from}`);
  await clickSquare(page, to, tap);
}

// A move typed in the "Your move" box.
export async function typeMove(page, text) {
  await textbox(page, 'Your move').fill(text);
  await textbox(page, 'Your move').press('Enter');
}

// The placement of the pieces the board draws, as the first field of a FEN.
export async function boardPlacement(page) {
  const pieces = await page
    .locator('#board .pieces g[data-square]')
    .evaluateAll((nodes) => nodes.map((n) => [n.getAttribute('data-square'), n.getAttribute('data-piece')]));
  const chess = new Chess();
  chess.clear();
  for (const [square, piece] of pieces) chess.put({ color: piece[0], type: piece[1] }, square);
  return chess.fen().split(' ')[0];
}

export async function waitForBoard(page, fen, what) {
  const placement = fen.split(' ')[0];
  await waitFor(what, async () => (await boardPlacement(page)) === placement, 10);
}

// Waits until the board has done its turns and shows `colour` at the bottom.
export async function boardTurned(page, colour) {
  await waitFor(
    `the board to turn ${colour === 'w' ? 'White' : 'Black'} to the bottom`,
    async () => (await page.getAttribute('#board', 'data-turning')) === 'false',
    10,
  );
  const a1 = await squareBox(page, 'a1'),
    a8 = await squareBox(page, 'a8');
  return (a1.y > a8.y ? 'w' : 'b') === colour;
}

// Waits until the engine has answered every request before the page's latest: the static evaluation
// of the position shown, asked for at each update, comes after them (a search stopped or left,
// whose answer the page drops, among them).
export async function engineCaughtUp(page, what) {
  await waitFor(
    what,
    async () => {
      const fen = await page.getAttribute('#eval-value', 'data-fen');
      return fen !== null && fen === (await fenOf(page));
    },
    30,
  );
}

export async function thinkingRows(page) {
  return page
    .locator('#thinking tbody tr')
    .evaluateAll((rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
}

// The time control: "movetime" (seconds), "depth" (plies) or "clock" (a preset, or custom minutes
// and increment).
export async function setThinking(page, kind, value, increment) {
  await combo(page, 'Time').selectOption(kind);
  if (kind === 'movetime') await page.getByRole('spinbutton', { name: 'Seconds a move' }).fill(String(value));
  if (kind === 'depth') await page.getByRole('spinbutton', { name: 'Depth (plies)' }).fill(String(value));
  if (kind === 'clock') {
    const preset = typeof value === 'string';
    await combo(page, 'Clock').selectOption(preset ? value : 'custom');
    if (!preset) {
      await page.getByRole('spinbutton', { name: 'Minutes' }).fill(String(value));
      await page.getByRole('spinbutton', { name: 'Increment (s)' }).fill(String(increment));
    }
  }
  await page.locator('#side').click({ position: { x: 2, y: 2 } }); // the field's change is taken on leaving it
}

export async function setSide(page, side) {
  await combo(page, 'You play').selectOption(side);
}

// Sets up a position from its FEN, which starts a new game there. The click leaves the old position at
// once (the page is busy until the new one is shown), so the wait ends on the new game, never on an old
// one from the same FEN.
export async function setUp(page, fen, turn = 'user') {
  await textbox(page, 'FEN').fill(fen);
  await button(page, 'Set up from FEN').click();
  await waitFor(`the set-up of ${fen}`, async () => {
    const error = await page.textContent('#fen-error');
    if (error) fail(`the set-up of ${fen} was refused: ${error}`);
    return (
      (await turnOf(page)) === turn &&
      (await recordLength(page)) === 0 &&
      (await pgnOf(page)).includes(fen.split(' ')[0])
    );
  });
}
