// The Search view: the engine's own search of the position shown, node by node. On the start
// position: the view opens with the search the native program runs (its nodes and its line), a node
// opens, the filters show what they say, Step walks the nodes in the order searched with the board
// following, a node clicked shows its position on the board with its path as arrows and its
// evaluation as the native "eval" gives it, and Prove and Compare give what a search of the move alone
// gives. Screenshots at desktop and phone sizes. searchSpeed, run by hand (--only searchSpeed), times
// a depth-4 trace of the bench position by the specified search and the frames of scrolling it.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { Chess, fail, sleep, button, combo, open, waitFor, boardPlacement, setUp, turnOf, PHONE } from './harness.mjs';

export const BENCH_FEN = '1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1';

// The native program of a build, beside the plain one the run is given.
function native(run, build) {
  return path.join(path.dirname(run.oxel), build);
}

// The last thinking line of a native UCI search from an empty table, after the option lines of
// `setup`: {nodes, score, pv, bestmove, perDepth} (perDepth: the nodes of each iteration).
export function nativeSearch(run, build, position, go, setup = '') {
  const out = execFileSync(native(run, build), {
    input: `uci\n${setup ? `${setup}\n` : ''}ucinewgame\n${position}\ngo ${go}\nisready\n`,
  }).toString();
  const infos = out.split('\n').filter((line) => line.startsWith('info depth') && line.includes(' pv '));
  const last = infos[infos.length - 1];
  if (!last) fail(`the native ${build} printed no thinking line:\n${out}`);
  const m = last.match(/score (cp|mate) (-?\d+) .*nodes (\d+) .* pv (.*)$/);
  const totals = infos.map((line) => Number(line.match(/ nodes (\d+)/)[1]));
  return {
    kind: m[1],
    score: Number(m[2]),
    nodes: Number(m[3]),
    pv: m[4].trim().split(' '),
    bestmove: out.match(/bestmove (\S+)/)[1],
    perDepth: totals.map((n, k) => n - (k ? totals[k - 1] : 0)),
  };
}

// The native program's "trace N compact" (with the word lab for the lab) after the option lines
// of `setup`: its lines.
export function nativeTrace(run, build, position, depth, setup = '', lab = false) {
  const out = execFileSync(native(run, build), {
    input: `uci\n${setup ? `${setup}\n` : ''}ucinewgame\n${position}\ntrace ${depth} compact${lab ? ' lab' : ''}\nisready\n`,
    maxBuffer: 1 << 28,
  }).toString();
  return out.split('\n').slice(out.split('\n').findIndex((line) => line.startsWith('trace ')));
}

export const view = (page) => page.locator('#search-view');
export const tree = (page) => page.getByRole('tree', { name: 'Search tree' });
export const items = (page) => tree(page).getByRole('treeitem');

export async function waitForTrace(page, what) {
  await waitFor(what, async () => (await view(page).getAttribute('data-state')) === 'ready', 30);
  if ((await view(page).getAttribute('data-state')) !== 'ready')
    fail(`the view says: ${await page.textContent('#search-summary')}`);
}

// The rows in sight, once the SAN of each is there: their node, level, text of each column, kind and
// whether they are on the line.
export async function rowsShown(page) {
  await waitFor(
    'the moves of the rows in SAN',
    () =>
      page
        .locator('#search-tree .tree-row.pending:not([hidden])')
        .count()
        .then((n) => n === 0),
    10,
  );
  return items(page).evaluateAll((rows) =>
    rows
      .filter((r) => !r.hidden)
      .map((r) => ({
        node: Number(r.dataset.node),
        level: Number(r.getAttribute('aria-level')),
        expanded: r.getAttribute('aria-expanded'),
        move: r.querySelector('.move').textContent,
        depth: r.querySelector('.depth').textContent,
        score: r.querySelector('.score').textContent,
        reason: r.querySelector('.reason').textContent,
        kind: r.dataset.kind,
        pv: r.classList.contains('pv'),
        selected: r.getAttribute('aria-selected') === 'true',
        index: Math.round(parseFloat(r.style.transform.match(/translateY\((-?[\d.]+)px\)/)[1]) / 26),
        pruned: r.classList.contains('pruned'),
      }))
      .sort((a, b) => a.index - b.index),
  );
}

// The position a node's path leads to from the start, by chess.js.
function fenAfter(startFen, path) {
  const chess = new Chess(startFen);
  for (const m of path) chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] });
  return chess.fen();
}

export async function boardShowsNode(page, startFen, what) {
  await waitFor(
    what,
    async () => {
      const path = (await page.getAttribute('#board', 'data-path')) || '';
      const moves = path ? path.split(' ') : [];
      return (
        (await page.getAttribute('#board', 'data-node-fen')) === fenAfter(startFen, moves) &&
        (await boardPlacement(page)) === fenAfter(startFen, moves).split(' ')[0]
      );
    },
    10,
  );
}

export async function searchView(run) {
  const page = await run.page();
  await open(page, run.url);
  const start = new Chess().fen();
  await button(page, 'Search').click();
  if (!(await view(page).isVisible())) fail('"Search" does not open the view');
  await waitForTrace(page, 'the trace of the start position');
  if ((await turnOf(page)) !== 'search') fail('the game does not wait while the Search view is open');

  // The trace is the native program's search: its node count and line.
  await combo(page, 'Search depth').selectOption('3');
  await waitForTrace(page, 'the depth-3 trace');
  const searched = nativeSearch(run, 'oxel_tt', 'position startpos', 'depth 3');
  const nodes = Number(await view(page).getAttribute('data-nodes'));
  if (nodes !== searched.nodes) fail(`the view traced ${nodes} nodes, the native oxel_tt searched ${searched.nodes}`);
  const summary = await page.textContent('#search-summary');
  if (!summary.includes(`${nodes.toLocaleString('en')} nodes`))
    fail(`the summary does not give the node count: ${summary}`);

  // At first: the three iterations' roots, the last one open on its twenty moves.
  let rows = await rowsShown(page);
  const roots = rows.filter((r) => r.level === 1);
  if (roots.map((r) => r.move).join() !== 'depth 1,depth 2,depth 3')
    fail(`the roots shown: ${roots.map((r) => r.move)}`);
  if (roots[2].expanded !== 'true' || roots[0].expanded !== 'false') fail('the last iteration is not the one open');
  const rootMoves = rows.filter((r) => r.level === 2);
  if (rootMoves.length !== 20) fail(`the last root shows ${rootMoves.length} moves, not 20`);
  const best = new Chess().move({ from: searched.pv[0].slice(0, 2), to: searched.pv[0].slice(2, 4) }).san;
  if (rootMoves[0].move !== best || !rootMoves[0].pv)
    fail(`the first root move ${rootMoves[0].move} is not the line's ${best}, marked`);
  for (const r of rows) {
    const kind = r.score.startsWith('exact')
      ? 'exact'
      : r.score.startsWith('at least')
        ? 'lower'
        : r.score.startsWith('at most')
          ? 'upper'
          : '?';
    if (kind !== r.kind) fail(`row ${r.node} reads "${r.score}" but is coloured as ${r.kind}`);
  }

  // Expanding a node: its children come under it, one level deeper.
  const second = rootMoves[1];
  await page.locator(`#search-tree [data-node="${second.node}"] .toggle`).click();
  await waitFor(
    'the children of the second root move',
    async () => (await page.getAttribute(`#search-tree [data-node="${second.node}"]`, 'aria-expanded')) === 'true',
    5,
  );
  rows = await rowsShown(page);
  const children = rows.filter((r) => r.level === 3 && r.node > second.node && r.node < rootMoves[2].node);
  // As many as the row says were searched: the k-th reply cut it off, or all of them were searched.
  const said = second.reason.match(/^cut by the (\d+)\w\w of \d+|^all (\d+) moves?/);
  if (!said || children.length !== Number(said[1] || said[2]))
    fail(`"${second.reason}", but ${children.length} replies shown`);

  // A node clicked: the board shows its position, the path as arrows, and the evaluation there is the
  // native program's.
  const reply = children[0];
  await page.locator(`#search-tree [data-node="${reply.node}"] .move`).click();
  await boardShowsNode(page, start, 'the board to show the node clicked');
  const pathMoves = (await page.getAttribute('#board', 'data-path')).split(' ');
  if (pathMoves.length !== 2) fail(`the path to a reply has ${pathMoves.length} arrows`);
  if ((await page.locator('#board .arrow').count()) !== 2) fail('the path is not drawn as two arrows');
  const fen = fenAfter(start, pathMoves);
  await waitFor(
    "the node's evaluation",
    async () => (await page.locator('#search-node table.breakdown').count()) === 1,
    10,
  );
  const total = await page
    .locator('#search-node table.breakdown tr.total td')
    .evaluateAll((cells) => cells.map((c) => Number(c.textContent)));
  if (total[3] !== run.nativeEval(fen).total)
    fail(`the node's evaluation total ${total[3]} is not the native eval's ${run.nativeEval(fen).total}`);
  await run.shot(page, 'desktop-search.png');

  // Filters: the principal variation alone, the capture search hidden, the cut-offs alone.
  await page.getByLabel('principal variation only').check();
  rows = await rowsShown(page);
  if (rows.length === 0 || rows.some((r) => !r.pv)) fail('"principal variation only" shows nodes off the line');
  const lastLine = rows.filter((r) => r.node >= roots[2].node).map((r) => r.move);
  if (lastLine.length !== searched.pv.length + 1)
    fail(`the last iteration's line shows ${lastLine.length - 1} moves, the native line ${searched.pv.length}`);
  await page.getByLabel('principal variation only').uncheck();
  await page.getByLabel('hide the capture search').check();
  await page.locator(`#search-tree [data-node="${second.node}"] .move`).click();
  rows = await rowsShown(page);
  if (rows.some((r) => r.depth === 'qs')) fail('the capture search is shown while hidden');
  await page.getByLabel('hide the capture search').uncheck();
  await page.getByLabel('only cut-offs').check();
  rows = await rowsShown(page);
  if (rows.length === 0 || rows.some((r) => !/^(cut by|null-move cut-off)/.test(r.reason)))
    fail('"only cut-offs" shows other nodes');
  await page.getByLabel('only cut-offs').uncheck();

  // Step: from the root of the last iteration, the nodes in the order searched, the board following.
  await page.locator(`#search-tree [data-node="${roots[2].node}"] .move`).click();
  let previous = roots[2].node;
  for (let k = 0; k < 6; k++) {
    await button(page, 'Step').click();
    await waitFor(
      'the next node',
      async () => (await rowsShown(page)).some((r) => r.selected && r.node === previous + 1),
      5,
    );
    previous += 1;
    await boardShowsNode(page, start, `the board to follow step ${k + 1}`);
  }

  // Why this move: the best move exact, the others at most; Prove searches the chosen move alone and
  // gives the native program's score for it; Compare sets the two ends' evaluations side by side.
  const why = await page.locator('#why tbody tr').evaluateAll((trs) =>
    trs.map((tr) => ({
      move: tr.dataset.move,
      proved: tr.querySelector('.proved').textContent,
      best: tr.classList.contains('best'),
    })),
  );
  if (why.length !== 20) fail(`"Why this move" lists ${why.length} root moves`);
  if (why.filter((w) => w.best).length !== 1 || !why.find((w) => w.best).proved.startsWith('exact'))
    fail('the best move is not the one exact score');
  if (why.find((w) => w.best).move !== searched.bestmove)
    fail(`the best move ${why.find((w) => w.best).move} is not the native ${searched.bestmove}`);
  if (!why.filter((w) => !w.best).every((w) => /^at (most|least)/.test(w.proved)))
    fail('another move is not given as a bound');
  const chosen = await page.locator('#why input:checked').inputValue();
  await button(page, 'Prove').click();
  await waitFor('the proof', async () => /exact|does not know|stopped/.test(await page.textContent('#why-result')), 30);
  const proof = await page.textContent('#why-result');
  const alone = nativeSearch(run, 'oxel_tt', 'position startpos', `depth 3 searchmoves ${chosen}`);
  if (alone.bestmove !== chosen)
    fail(`the native oxel_tt does not search ${chosen} alone (bestmove ${alone.bestmove})`);
  const proved = await page.textContent(`#why tbody tr[data-move="${chosen}"] .alone`);
  if (proved !== `exact ${String(alone.score).replace('-', '−')}`)
    fail(`Prove gives "${proved}" (${proof}); the native search of ${chosen} alone ${alone.score}`);
  await button(page, 'Compare').click();
  await waitFor('the comparison', async () => (await page.locator('#compare-box table.breakdown').count()) === 1, 20);
  const compared = await page
    .locator('#compare-box table.breakdown tbody tr')
    .evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  for (const [name, a, b, d] of compared) {
    if (Number(a) - Number(b) !== Number(d)) fail(`Compare's difference for ${name}: ${a} − ${b} is not ${d}`);
  }
  await run.shot(page, 'desktop-search-why.png', { full: true });

  // Closing gives the game the board back.
  await page.getByRole('button', { name: 'Close', exact: true }).click();
  await waitFor('the game again', async () => (await turnOf(page)) === 'user', 10);
  if ((await boardPlacement(page)) !== start.split(' ')[0]) fail('closing the view does not show the game again');
  await page.context().close();

  // On a phone held upright.
  const phone = await run.page(PHONE, 'phone');
  await open(phone, run.url);
  await button(phone, 'Search').click();
  await waitForTrace(phone, 'the trace on a phone');
  await phone.locator('#search-tree .tree-row').nth(4).click();
  await boardShowsNode(phone, start, 'the board to show a node on a phone');
  await run.shot(phone, 'phone-search.png');
  await phone.locator('#search-view').screenshot({ path: path.join(run.shots, 'phone-search-view.png') });
  await phone.context().close();
}

// A benchmark, not a test: the time from choosing depth 4 to the tree of the bench position, and the
// frames while the tree of its cut-offs (tens of thousands of rows) is scrolled with the wheel.
export async function searchSpeed(run) {
  const page = await run.page();
  await open(page, run.url);
  await setUp(page, BENCH_FEN);
  await button(page, 'Search').click();
  await waitForTrace(page, 'the first trace');
  // The specified search, whose tree is the largest.
  await button(page, 'All off: the specified search').click();
  await waitForTrace(page, 'the trace of the specified search');
  const started = Date.now();
  await combo(page, 'Search depth').selectOption('4');
  await waitFor(
    'the depth-4 trace',
    async () =>
      Number(await view(page).getAttribute('data-nodes')) > 10000 &&
      (await view(page).getAttribute('data-state')) === 'ready',
    30,
  );
  const opened = Date.now() - started;
  await page.getByLabel('only cut-offs').check();
  const rows = await page.evaluate(
    () => parseFloat(document.querySelector('#search-tree .tree-spacer').style.height) / 26,
  );
  await page.evaluate(() => {
    window.frameGaps = [];
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration))).observe({
      type: 'longtask',
    });
    let last = performance.now();
    const tick = (now) => {
      window.frameGaps.push(now - last);
      last = now;
      if (!window.stopFrames) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const box = await page.locator('#search-tree').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (let k = 0; k < 300; k++) {
    await page.mouse.wheel(0, k % 50 < 40 ? 1200 : -2400);
    await sleep(5);
  }
  const { gaps, longTasks } = await page.evaluate(() => {
    window.stopFrames = true;
    return { gaps: window.frameGaps.slice(1), longTasks: window.longTasks };
  });
  gaps.sort((a, b) => a - b);
  const q = (f) => gaps[Math.min(gaps.length - 1, Math.floor(f * gaps.length))].toFixed(1);
  console.log(
    `  depth 4 of the bench position: ${await view(page).getAttribute('data-nodes')} nodes, open in ${opened} ms ` +
      `(the view's own count ${await view(page).getAttribute('data-open-ms')} ms); scrolling ${rows} rows: ${gaps.length} frames, ` +
      `median ${q(0.5)} ms, 99th percentile ${q(0.99)} ms, longest ${gaps[gaps.length - 1].toFixed(1)} ms; ` +
      `tasks of the page over 50 ms: ${longTasks.length ? longTasks.map((d) => d.toFixed(0)).join(', ') + ' ms' : 'none'}`,
  );
  await page.context().close();
}
