// Sound, look and accessibility: the sounds (through an audio context that records what it plays),
// dark mode under an emulated preference, the names and labels of every control, the About page
// with its notices, and the phone held upright and sideways.
import {
  fail,
  button,
  gameButton,
  meter,
  waitFor,
  open,
  waitForMyMove,
  clickMove,
  typeMove,
  setThinking,
  setUp,
  DESKTOP,
  PHONE,
  PHONE_LANDSCAPE,
} from './harness.mjs';

// An AudioContext that plays nothing and records each tone started: its frequency.
function recordingAudio() {
  window.played = [];
  class Param {
    constructor() {
      this.value = 0;
    }
    setValueAtTime() {}
    exponentialRampToValueAtTime() {}
    linearRampToValueAtTime() {}
  }
  class Node {
    connect(next) {
      return next;
    }
  }
  class Oscillator extends Node {
    constructor() {
      super();
      this.frequency = new Param();
      this.type = 'sine';
    }
    start() {
      window.played.push(this.frequency.value);
    }
    stop() {}
  }
  class Gain extends Node {
    constructor() {
      super();
      this.gain = new Param();
    }
  }
  window.AudioContext = class {
    constructor() {
      this.state = 'running';
      this.currentTime = 0;
      this.destination = new Node();
    }
    createOscillator() {
      return new Oscillator();
    }
    createGain() {
      return new Gain();
    }
    resume() {
      return Promise.resolve();
    }
  };
}

export async function sound(run) {
  const context = await run.browser.newContext(DESKTOP);
  await context.addInitScript(recordingAudio);
  const page = await context.newPage();
  run.watch(page, 'sound');
  await open(page, run.url);
  await setThinking(page, 'depth', 2);
  const played = () => page.evaluate(() => window.played.splice(0));
  // The tones of one sound all start at once, when the move is made (the engine's answer comes later).
  const sounded = async (what) => {
    await waitFor(what, () => page.evaluate(() => window.played.length > 0), 10);
    return played();
  };
  const toggle = button(page, 'Sound');
  if ((await toggle.getAttribute('aria-pressed')) !== 'false') fail('the sound is on by default');
  await clickMove(page, 'e2', 'e4');
  await waitForMyMove(page, 'a move without sound', 20, 2);
  if ((await played()).length) fail('the page made sounds while they were off');
  await toggle.click();
  if ((await toggle.getAttribute('aria-pressed')) !== 'true') fail('the Sound toggle does not say it is on');
  // A quiet move, a capture and a check, each with its own sound, then the end of a game.
  const sounds = {};
  for (const [name, move] of [
    ['move', 'Kd1'],
    ['capture', 'exd5'],
    ['check', 'Ra8+'],
  ]) {
    await setUp(page, '4k3/8/8/3p4/4P3/8/8/R3K3 w - - 0 1');
    await played();
    await typeMove(page, move);
    sounds[name] = await sounded(`the sound of ${move}`);
    await waitForMyMove(page, `the engine's answer to ${move}`, 20, 2);
  }
  await played(); // the engine's answer to the check sounded already: the end's tones come alone
  await gameButton(page, 'Resign').click();
  await page
    .getByRole('dialog', { name: 'Resign the game?' })
    .getByRole('button', { name: 'Resign', exact: true })
    .click();
  sounds.end = await sounded('the sound of the end');
  const names = Object.keys(sounds);
  for (const name of names) if (!sounds[name].length) fail(`no sound for the ${name}`);
  const signatures = new Set(names.map((name) => sounds[name].join(',')));
  if (signatures.size !== names.length) fail(`the sounds are not told apart: ${JSON.stringify(sounds)}`);
  // Off again: silence, and the choice is kept.
  await toggle.click();
  await gameButton(page, 'New game').click();
  await waitForMyMove(page, 'the new game', 10, 0);
  await clickMove(page, 'd2', 'd4');
  await waitForMyMove(page, 'a move with the sound off again', 20, 2);
  if ((await played()).length) fail('the page made sounds after they were turned off');
  await page.reload();
  await waitForMyMove(page, 'the page after reload', 20);
  if ((await button(page, 'Sound').getAttribute('aria-pressed')) !== 'false') fail('the sound choice was not kept');
  await context.close();
}

// The relative luminance of a CSS colour "rgb(r, g, b)".
function luminance(colour) {
  const [r, g, b] = colour
    .match(/\d+(\.\d+)?/g)
    .slice(0, 3)
    .map(Number)
    .map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

const contrast = (a, b) => {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
};

// Text against its background in the page's main places, at least 4.5 to 1.
async function checkContrast(page, where) {
  const pairs = await page.evaluate(() => {
    const colourOf = (el) => getComputedStyle(el).color;
    const backOf = (el) => {
      for (let e = el; e; e = e.parentElement) {
        const bg = getComputedStyle(e).backgroundColor;
        if (bg && !/rgba\(0, 0, 0, 0\)|transparent/.test(bg)) return bg;
      }
      return 'rgb(255, 255, 255)';
    };
    const picks = [
      '#status',
      '.card h2',
      '.field label',
      '#side-choice',
      '#moves .number',
      '#search-score strong',
      '#search-score span',
      '.note',
      'header h1',
      '#about',
      'button#new',
      '#eval-value',
    ];
    return picks
      .map((sel) => document.querySelector(sel))
      .filter(Boolean)
      .map((el) => [el.id || el.className || el.tagName, colourOf(el), backOf(el)]);
  });
  for (const [name, fg, bg] of pairs) {
    const ratio = contrast(fg, bg);
    if (ratio < 4.5) fail(`${where}: ${name} has a contrast of ${ratio.toFixed(2)} (${fg} on ${bg})`);
  }
}

export async function darkMode(run) {
  const page = await run.page({ ...DESKTOP, colorScheme: 'dark' }, 'dark');
  await open(page, run.url);
  if ((await page.getAttribute('html', 'data-theme')) !== 'dark') fail('the dark preference does not darken the page');
  if ((await button(page, 'Dark mode').getAttribute('aria-pressed')) !== 'true')
    fail('the Dark mode toggle does not say it is on');
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  if (luminance(background) > 0.05) fail(`the dark page's background is ${background}`);
  await setThinking(page, 'depth', 3);
  await clickMove(page, 'e2', 'e4');
  await waitForMyMove(page, "the engine's answer in the dark", 20, 2);
  await checkContrast(page, 'dark mode');
  await run.shot(page, 'desktop-dark.png');
  await button(page, 'Dark mode').click();
  if ((await page.getAttribute('html', 'data-theme')) !== 'light')
    fail('the Dark mode toggle does not lighten the page');
  await checkContrast(page, 'light mode');
  // The choice outlives the preference and a reload.
  await page.reload();
  await waitForMyMove(page, 'the page after reload', 20);
  if ((await page.getAttribute('html', 'data-theme')) !== 'light') fail('the choice of light was not kept');
  await page.context().close();
}

// Every control a person can use has a visible label, and its accessible name holds that label;
// the key controls carry the names that scripts look for.
export async function accessibility(run) {
  const page = await run.page();
  await open(page, run.url);
  await setThinking(page, 'depth', 3);
  const names = [
    ['group', 'Board'],
    ['meter', 'Evaluation'],
    ['button', 'New game'],
    ['button', 'Take back'],
    ['button', 'Flip'],
    ['button', 'Move now'],
    ['button', 'First move'],
    ['button', 'Previous move'],
    ['button', 'Next move'],
    ['button', 'Last move'],
    ['button', 'Import PGN'],
    ['textbox', 'FEN'],
    ['button', 'Resign'],
    ['button', 'Offer draw'],
    ['combobox', 'Level'],
    ['button', 'Sound'],
    ['button', 'Dark mode'],
    ['textbox', 'Your move'],
    ['link', 'About'],
  ];
  for (const [role, name] of names) {
    const count = await page.getByRole(role, { name, exact: true }).count();
    if (count !== 1) fail(`${count} controls of role ${role} are named "${name}"`);
  }
  const unlabelled = await page.evaluate(() => {
    const out = [];
    for (const el of document.querySelectorAll('button, select, input, textarea, a[href]')) {
      if (el.closest('[hidden], dialog:not([open])') || el.offsetParent === null) continue;
      const labels = el.labels ? [...el.labels].map((l) => l.textContent.trim()).join(' ') : '';
      const visible = (el.tagName === 'BUTTON' || el.tagName === 'A' ? el.textContent.trim() : labels).replace(
        /\s+/g,
        ' ',
      );
      const name = (el.getAttribute('aria-label') || visible).toLowerCase();
      if (!visible || !name.includes(visible.toLowerCase())) out.push(el.outerHTML.slice(0, 80));
    }
    return out;
  });
  if (unlabelled.length) fail(`controls without a visible label that names them: ${unlabelled.join(' | ')}`);
  // The meter: centipawns from White's side.
  await clickMove(page, 'e2', 'e4');
  await waitForMyMove(page, "the engine's answer", 20, 2);
  const value = await meter(page).getAttribute('aria-valuenow');
  const text = await meter(page).getAttribute('aria-valuetext');
  if (!/^-?\d+$/.test(value) || !text) fail(`the Evaluation meter reads ${value} ("${text}")`);
  // The board's description names the position in words.
  const described = await page.textContent('#board-words');
  if (!/^White to move\. White: king e1/.test(described)) fail(`the board is described as "${described}"`);
  // The About page, with every notice.
  await page.getByRole('link', { name: 'About' }).click();
  await page.waitForURL(/about\.html$/);
  const notices = await page
    .locator('a[href^="licenses/"]')
    .evaluateAll((links) => links.map((a) => a.getAttribute('href')));
  for (const file of [
    'licenses/oxel.txt',
    'licenses/cm-chessboard.txt',
    'licenses/chess.js.txt',
    'licenses/pgn-parser.txt',
    'licenses/pgn-types.txt',
    'licenses/pieces.txt',
    'licenses/emscripten.txt',
    'licenses/musl-COPYRIGHT.txt',
  ]) {
    if (!notices.includes(file)) fail(`the About page does not link ${file}`);
    const response = await page.request.get(new URL(file, page.url()).href);
    if (!response.ok() || (await response.text()).length < 200) fail(`${file} is not served`);
  }
  const pieces = await page.request.get(new URL('assets/pieces/standard.svg', page.url()).href);
  if (!/CC BY-SA 3\.0/.test(await pieces.text())) fail('the pieces do not carry their licence');
  await run.shot(page, 'desktop-about.png', { full: true });
  await page.context().close();
}

// Touch targets on a phone: every visible control at least 44 px high and wide.
async function checkTargets(page, where) {
  const small = await page.evaluate(() => {
    const out = [];
    for (const el of document.querySelectorAll('button, select, input, textarea, a[href], summary')) {
      if (el.closest('[hidden], dialog:not([open])') || el.offsetParent === null) continue;
      const box = el.getBoundingClientRect();
      if (box.height < 43.5 || box.width < 43.5)
        out.push(`${(el.id || el.textContent.trim()).slice(0, 24)} ${Math.round(box.width)}x${Math.round(box.height)}`);
    }
    return out;
  });
  if (small.length) fail(`${where}: touch targets under 44 px: ${small.join(', ')}`);
}

export async function phone(run) {
  const page = await run.page(PHONE, 'phone');
  await open(page, run.url);
  await setThinking(page, 'depth', 3);
  const board = await page.locator('#board').boundingBox();
  if (board.width > 390 || board.width < 300) fail(`the board is ${board.width} px wide on a 390 px screen`);
  const header = await page.locator('header').boundingBox();
  if (header.height > 60) fail(`the phone's header is ${header.height} px high`);
  await checkTargets(page, 'phone');
  await clickMove(page, 'e2', 'e4', true);
  await waitForMyMove(page, "the engine's answer on the phone", 30, 2);
  await run.shot(page, 'phone.png');
  await run.shot(page, 'phone-full.png', { full: true });
  await page.context().close();

  // Sideways: the board and its buttons on one screen, without scrolling.
  const side = await run.page(PHONE_LANDSCAPE, 'phone landscape');
  await open(side, run.url);
  await setThinking(side, 'depth', 3);
  await side.evaluate(() => window.scrollTo(0, 0));
  const view = side.viewportSize();
  const boxes = await side.evaluate(() =>
    [...document.querySelectorAll('#board, #navigation button, #actions button, #status')].map((el) => {
      const b = el.getBoundingClientRect();
      return { name: el.id || el.textContent.trim(), left: b.left, top: b.top, right: b.right, bottom: b.bottom };
    }),
  );
  const outside = boxes.filter(
    (b) => b.left < 0 || b.top < 0 || b.right > view.width + 0.5 || b.bottom > view.height + 0.5,
  );
  if (outside.length)
    fail(
      `held sideways, off the screen: ${outside.map((b) => `${b.name} (${Math.round(b.right)},${Math.round(b.bottom)})`).join(', ')}`,
    );
  const boardBox = boxes.find((b) => b.name === 'board');
  if (boardBox.bottom - boardBox.top < view.height * 0.6)
    fail(`held sideways the board is only ${Math.round(boardBox.bottom - boardBox.top)} px high`);
  await checkTargets(side, 'phone landscape');
  await clickMove(side, 'e2', 'e4', true);
  await waitForMyMove(side, "the engine's answer sideways", 30, 2);
  await run.shot(side, 'phone-landscape.png');
  await side.context().close();

  const dark = await run.page({ ...PHONE, colorScheme: 'dark' }, 'phone dark');
  await open(dark, run.url);
  await run.shot(dark, 'phone-dark.png');
  await dark.context().close();
}
