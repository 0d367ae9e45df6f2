// Several lines: with 3 lines chosen, the analysis shows three best lines, each at each depth what
// the native engine's "multipv" lines give at that depth (the same moves, in SAN, and the same
// scores); the arrows show the best line's move and, fainter, the second's; a click on a line plays
// it into the game as a variation; the choice is kept with the settings. At desktop and phone sizes.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { Chess, fail, combo, open, waitFor, waitForBoard, setSide, turnOf, DESKTOP, PHONE } from './harness.mjs';

const DEPTH = 5;

// The native engine's lines at `depth` with MultiPV `count`: [{score (cp or mate words), pv}]. The
// engine is told to quit only once it has answered, since a "quit" ends its search.
function nativeLines(run, build, count, depth) {
  const program = path.join(path.dirname(run.oxel), build);
  return new Promise((resolve, reject) => {
    const child = spawn(program, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      if (/^bestmove /m.test(out)) child.stdin.end('quit\n');
    });
    child.on('error', reject);
    child.on('close', () => {
      const lines = [];
      for (const line of out.split('\n')) {
        const m = line.match(/^info depth (\d+) .*?multipv (\d+) score (cp|mate) (-?\d+) .* pv (.*)$/);
        if (m && Number(m[1]) === depth)
          lines[Number(m[2]) - 1] = { score: `${m[3]} ${m[4]}`, pv: m[5].trim().split(' ') };
      }
      if (lines.filter(Boolean).length !== count)
        reject(
          new Error(
            `the native ${build} gave ${lines.filter(Boolean).length} lines at depth ${depth} with MultiPV ${count}:\n${out}`,
          ),
        );
      else resolve(lines);
    });
    child.stdin.write(`uci\nsetoption name MultiPV value ${count}\nucinewgame\nposition startpos\ngo depth ${depth}\n`);
  });
}

const sanOf = (pv) => {
  const chess = new Chess();
  return pv.map((m) => chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] }).san);
};

export async function lines(run) {
  for (const [size, device] of [
    ['desktop', DESKTOP],
    ['phone', PHONE],
  ]) {
    const page = await run.page(device, `lines ${size}`);
    await open(page, run.url);
    await combo(page, 'Engine').selectOption('oxel');
    // Every line shown, as it comes, by its depth and number.
    await page.evaluate(() => {
      window.linesSeen = {};
      new MutationObserver(() => {
        for (const b of document.querySelectorAll('#best-lines button')) {
          const m = b.getAttribute('aria-label').match(/^Line (\d+), depth (\d+), (\S+): (.*)$/);
          if (m) window.linesSeen[`${m[2]}:${m[1]}`] = { score: m[3], text: m[4] };
        }
      }).observe(document.getElementById('best-lines'), { childList: true, subtree: true });
    });
    await combo(page, 'Lines').selectOption('3');
    await setSide(page, 'both');
    await waitFor(
      `three lines of depth ${DEPTH}`,
      async () => page.evaluate((d) => [1, 2, 3].every((k) => window.linesSeen[`${d}:${k}`]), DEPTH),
      30,
    );
    const seen = await page.evaluate(() => window.linesSeen);
    const native = await nativeLines(run, 'oxel', 3, DEPTH);
    native.forEach((line, i) => {
      const shown = seen[`${DEPTH}:${i + 1}`];
      const expected = sanOf(line.pv);
      const moves = shown.text.replace(/\d+\.+\s*/g, '').split(' ');
      if (moves.join(' ') !== expected.join(' '))
        fail(`line ${i + 1} at depth ${DEPTH} is ${shown.text}, the native engine's ${expected.join(' ')}`);
      const [kind, value] = line.score.split(' ');
      const white = kind === 'cp' ? Number(value) / 100 : null; // White moves at the start
      if (white !== null && Number(shown.score) !== white)
        fail(`line ${i + 1} scores ${shown.score}, the native engine ${line.score}`);
    });
    const firstMoves = native.map((l) => l.pv[0]);
    if (new Set(firstMoves).size !== 3) fail(`the three lines do not begin with three moves: ${firstMoves}`);
    // The arrows: the best line's move and the second's.
    await waitFor(
      'the two arrows',
      async () => {
        const arrows = await page.locator('#board').evaluate((b) => [b.dataset.arrow, b.dataset.secondArrow]);
        const rows = await page.locator('#best-lines button').count();
        return rows === 3 && arrows[0] && arrows[1] && arrows[0] !== arrows[1];
      },
      10,
    );
    await run.shot(page, `${size}-lines.png`, { full: size === 'phone' });

    // A click on the second line plays it as the game's moves (the game had none). The lines go on
    // deepening meanwhile, so the moves played are one of the second lines shown.
    await page.locator('#best-lines button').nth(1).click();
    const played = await waitFor(
      'the line in the move list',
      async () => {
        const list = await page.locator('#moves button.move').allTextContents();
        return list.length ? list : null;
      },
      5,
    );
    const seconds = Object.entries(await page.evaluate(() => window.linesSeen))
      .filter(([key]) => key.endsWith(':2'))
      .map(([, line]) => line.text.replace(/\d+\.+\s*/g, ''));
    if (!seconds.includes(played.join(' ')))
      fail(`the click played ${played.join(' ')}, none of the second lines shown`);
    const chess = new Chess();
    for (const san of played) chess.move(san);
    await waitForBoard(page, chess.fen(), 'the end of the line clicked');

    // Kept with the settings.
    await page.reload();
    await waitFor('the page after reload', async () => (await turnOf(page)) === 'analysis', 20);
    if ((await combo(page, 'Lines').inputValue()) !== '3') fail('the choice of three lines did not come back');
    await page.context().close();
  }
}
