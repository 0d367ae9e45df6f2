// The page in a real browser: Debian's Chromium, headless, driven by Playwright. It loads the page
// from a server on this machine (the project's own, with the cross-origin isolation headers, or a
// plain static server without them), plays as a person plays by clicking squares, and fails on any
// console error or uncaught exception of the page.
//
// Usage: node browser_test.mjs --site DIR --server isolated|plain --oxel NATIVE_OXEL --shots DIR
//        (run from anywhere; Playwright and chess.js come from web/node_modules)
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(root, 'web/package.json'));
const { chromium } = require('playwright-core');
const { Chess } = require('chess.js');

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, word, i, all) => (word.startsWith('--') ? [...pairs, [word.slice(2), all[i + 1]]] : pairs), []),
);
const site = path.resolve(args.site);
const plain = args.server === 'plain';
const shots = path.resolve(args.shots);
const chromiumPath = args.chromium || '/usr/bin/chromium';  // Debian's, never a downloaded one

function fail(text) {
  throw new Error(text);
}

// The server: the project's (isolation headers) or Python's plain static one, on a free port.
async function startServer() {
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

// The static evaluation of a position by the native program's console "eval".
function nativeEval(fen) {
  const out = execFileSync(args.oxel, { input: `setboard ${fen}\neval\nbye\n` }).toString();
  const value = out.match(/^evaluation (-?\d+) /m);
  const total = out.match(/^total\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)$/m);
  if (!value || !total) fail('the native eval printed no breakdown:\n' + out);
  return { value: Number(value[1]), total: Number(total[3]) };
}

const problems = [];

async function run() {
  if (!existsSync(chromiumPath)) fail(`no Chromium at ${chromiumPath}: install Debian's package chromium`);
  if (!existsSync(path.join(site, 'index.html'))) fail(`no page in ${site}: build it with make web`);
  mkdirSync(shots, { recursive: true });
  const { server, url } = await startServer();
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
    const page = await context.newPage();
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => problems.push(`uncaught exception: ${error.message}`));
    try {
      await play(page, url);
    } catch (error) {
      await page.screenshot({ path: path.join(shots, 'failure.png') });
      throw new Error(`${error.message} (the page said: "${await status(page)}"; screenshot failure.png)`);
    }
    await phone(browser, url);
  } finally {
    await browser.close();
    server.kill();
  }
  if (problems.length) fail(problems.join('\n'));
}

// ---- reading and driving the page ----

const status = (page) => page.textContent('#status');
const fenOf = (page) => page.inputValue('#fen');
const pgnOf = (page) => page.inputValue('#pgn');

async function waitFor(what, test, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Waits until it is the user's move, with `plies` moves in the record when given.
async function waitForMyMove(page, what, seconds = 30, plies = null) {
  await waitFor(what, async () => {
    const text = await status(page);
    if (/not a legal move|stopped|could not/.test(text)) fail(`the page says: ${text}`);
    if (!text.startsWith('Your move') || (await page.getAttribute('body', 'data-turn')) !== 'user') return false;
    return plies === null || (await recordLength(page)) === plies;
  }, seconds);
}

async function recordLength(page) {
  const chess = new Chess();
  try {
    chess.loadPgn(await pgnOf(page));
  } catch (error) {
    return -1;
  }
  return chess.history().length;
}

async function clickSquare(page, square) {
  const box = await page.locator(`#board rect[data-square="${square}"]`).boundingBox();
  if (!box) fail(`no square ${square} on the board`);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// Plays a move by clicking its two squares, and waits for the engine's answer.
async function clickMove(page, from, to) {
  await clickSquare(page, from);
  const hints = await page.locator('#board .marker-dot, #board .marker-bevel').count();
  if (hints === 0) fail(`no legal-move hints after clicking ${from}`);
  await clickSquare(page, to);
}

// Every move in the page's record is legal, by a replay of its PGN, and the record has `plies`.
async function checkRecord(page, plies) {
  const chess = new Chess();
  try {
    chess.loadPgn(await pgnOf(page));
  } catch (error) {
    fail(`the page's PGN does not replay: ${error.message}\n${await pgnOf(page)}`);
  }
  if (chess.history().length !== plies) fail(`the record has ${chess.history().length} plies, not ${plies}`);
  if (chess.fen() !== (await fenOf(page))) fail(`the PGN ends at ${chess.fen()}, the page shows ${await fenOf(page)}`);
  return chess;
}

// A screenshot of the top of the page, as a person sees it on opening it.
async function screenshot(page, name) {
  await page.evaluate(() => {
    document.activeElement?.blur();
    window.scrollTo(0, 0);
  });
  await page.screenshot({ path: path.join(shots, name) });
}

async function thinkingLines(page) {
  return page.locator('#thinking tbody tr').count();
}

async function setStrength(page, kind, value) {
  await page.selectOption('#limit-kind', kind);
  await page.fill('#limit-value', String(value));
  await page.dispatchEvent('#limit-value', 'change');
}

async function setUp(page, fen) {
  await page.fill('#fen', fen);
  await page.click('#setup');
  await waitFor(`the set-up of ${fen}`, async () => (await pgnOf(page)).includes(fen));
  await waitForMyMove(page, `the set-up of ${fen}`, 30, 0);
}

async function checkBreakdown(page) {
  const fen = await fenOf(page);
  const shown = await waitFor('the breakdown of the position on the board', async () => {
    const data = await page.locator('#eval-value').evaluate((e) => ({ ...e.dataset }));
    return data.fen === fen ? data : null;
  });
  const native = nativeEval(fen);
  if (Number(shown.value) !== native.value || Number(shown.total) !== native.total)
    fail(`the page's breakdown of ${fen} gives ${shown.value} (total ${shown.total}), the console's eval ${native.value} (total ${native.total})`);
}

// ---- the scenario ----

async function play(page, url) {
  await page.goto(url);
  await waitForMyMove(page, 'the page to load the engine');
  const mode = await page.textContent('#mode');
  if (plain !== mode.includes('fresh run')) fail(`the page runs in the wrong mode for this server: "${mode}"`);
  await checkBreakdown(page);
  await setStrength(page, 'depth', 3);

  // A short game from the start, by clicks: the king's side cleared and castled.
  const plan = [['e2', 'e4'], ['g1', 'f3'], ['f1', 'c4', 'e2', 'd3', 'b5'], ['e1', 'g1']];
  let plies = 0;
  for (const [from, ...targets] of plan) {
    const chess = new Chess(await fenOf(page));
    const legal = chess.moves({ square: from, verbose: true }).map((m) => m.to);
    const to = targets.find((t) => legal.includes(t));
    if (!to) fail(`no planned move of ${from} is legal in ${chess.fen()}`);
    await clickMove(page, from, to);
    plies += 2;
    await waitForMyMove(page, `the engine's answer to ${from}${to}`, 30, plies);
    await checkRecord(page, plies);
    if ((await thinkingLines(page)) === 0) fail(`no thinking lines for the answer to ${from}${to}`);
  }
  let position = new Chess(await fenOf(page));
  if (position.get('g1')?.type !== 'k' || position.get('f1')?.type !== 'r') fail(`the king did not castle: ${position.fen()}`);
  await checkBreakdown(page);
  await screenshot(page, 'desktop-game.png');

  // Take back: the castling and its answer go.
  await page.click('#takeback');
  await waitForMyMove(page, 'the position after taking back', 30, plies - 2);
  await checkRecord(page, plies - 2);
  position = new Chess(await fenOf(page));
  if (position.get('e1')?.type !== 'k') fail(`taking back left the king off e1: ${position.fen()}`);

  // A promotion, chosen in the dialog, from a position set up by FEN.
  await setUp(page, '7k/1P6/8/8/8/8/8/4K3 w - - 0 1');
  await clickMove(page, 'b7', 'b8');
  const queen = page.locator('.promotion-dialog-button-group[data-piece="wq"]');
  await queen.waitFor({ state: 'visible', timeout: 5000 });
  // The dialog fades in: the picture is taken with the fade finished.
  await page.screenshot({ path: path.join(shots, 'desktop-promotion.png'), animations: 'disabled' });
  await queen.click();
  await waitForMyMove(page, "the engine's answer to the promotion", 30, 2);
  const pgn = await pgnOf(page);
  if (!/\bb8=Q\b/.test(pgn)) fail(`no b8=Q in the record:\n${pgn}`);
  await checkBreakdown(page);

  // "Move now" during a long search: the engine plays White with a minute a move.
  await setStrength(page, 'movetime', 60);
  await page.selectOption('#side-choice', 'b');
  await page.click('#new');
  await waitFor('thinking lines of the long search', async () => (await thinkingLines(page)) > 0 && (await status(page)).includes('thinking'));
  await page.waitForTimeout(plain ? 300 : 1000);
  const asked = Date.now();
  await page.click('#movenow');
  await waitForMyMove(page, 'the move after "Move now"', 5, 1);
  const answered = Date.now() - asked;
  if (answered > 1000) fail(`"Move now" took ${answered} ms`);
  await checkRecord(page, 1);
  console.log(`"Move now" answered in ${answered} ms`);

  // Taking back at once when the engine has just begun its long search: its move never comes, and
  // the engine goes on serving the page (the breakdown of the position after taking back).
  const before = new Chess(await fenOf(page));
  const answer = before.moves({ verbose: true }).find((m) => m.san === 'e5' || m.san === 'd5') || before.moves({ verbose: true })[0];
  await clickMove(page, answer.from, answer.to);
  await waitFor('the long search to begin', async () => (await page.getAttribute('body', 'data-turn')) === 'engine');
  await page.click('#takeback');
  await waitForMyMove(page, 'the position after taking back during a search', 10, 1);
  await page.waitForTimeout(plain ? 300 : 100);
  await checkRecord(page, 1);
  await checkBreakdown(page);

  // The other build plays too.
  await setStrength(page, 'depth', 3);
  await page.selectOption('#build', 'oxel');
  await waitForMyMove(page, 'the plain build to load');
  const chess = new Chess(await fenOf(page));
  const reply = chess.moves({ verbose: true }).find((m) => m.san === 'e5' || m.san === 'd5') || chess.moves({ verbose: true })[0];
  await clickMove(page, reply.from, reply.to);
  await waitForMyMove(page, "the plain build's answer", 30, 3);
  await checkRecord(page, 3);
  if ((await thinkingLines(page)) === 0) fail('no thinking lines from the plain build');
  await checkBreakdown(page);

  // Watching: the engine plays both sides.
  await page.selectOption('#side-choice', 'watch');
  await waitFor('the engine to play both sides', async () => (await recordLength(page)) >= 7, 60);
  await page.selectOption('#side-choice', 'w');
  const watched = await recordLength(page);
  await waitForMyMove(page, 'the engine to finish its move after watching', 30, watched % 2 === 0 ? watched : watched + 1);
  await screenshot(page, 'desktop.png');
}

// The phone-sized page: it loads and lays out in one column, the whole board on the screen.
async function phone(browser, url) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error (phone): ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught exception (phone): ${error.message}`));
  await page.goto(url);
  await waitForMyMove(page, 'the phone page to load');
  const board = await page.locator('#board').boundingBox();
  if (board.width > 390 || board.width < 300) fail(`the board is ${board.width} px wide on a 390 px screen`);
  const e2 = await page.locator('#board rect[data-square="e2"]').boundingBox();
  await page.tap('#board', { position: { x: e2.x - board.x + e2.width / 2, y: e2.y - board.y + e2.height / 2 } });
  const e4 = await page.locator('#board rect[data-square="e4"]').boundingBox();
  await page.tap('#board', { position: { x: e4.x - board.x + e4.width / 2, y: e4.y - board.y + e4.height / 2 } });
  await waitForMyMove(page, "the engine's answer on the phone", 30, 2);
  await page.screenshot({ path: path.join(shots, 'phone.png') });
  await page.screenshot({ path: path.join(shots, 'phone-full.png'), fullPage: true });
  await context.close();
}

run().then(
  () => {
    console.log(`browser test passed (${plain ? 'plain static server' : 'cross-origin isolated server'}); screenshots in ${shots}`);
  },
  (error) => {
    console.error(`browser test FAILED (${plain ? 'plain static server' : 'isolated server'}): ${error.message}`);
    process.exit(1);
  },
);
