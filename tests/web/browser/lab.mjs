// The lab in the Search view: its techniques are switches that start as UCI plays; the tree shown is
// the lab's search with them, exactly the native program's (its nodes, score and line untraced, and
// every null move, reduction, re-search, zero window, aspiration window and move not searched of its
// trace, in order); switching a technique changes the tree; with all off it is the specified search;
// "Compare with the specified search" sets both side by side, each iteration's nodes the native
// programs'. Screenshots at desktop and phone sizes.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fail, button, combo, open, waitFor, setUp, PHONE } from './harness.mjs';
import { nativeSearch, nativeTrace, view, waitForTrace, rowsShown, BENCH_FEN } from './search.mjs';

const TECHNIQUES = [
  ['PVS', 'PVS'],
  ['Aspiration', 'aspiration'],
  ['Killers', 'killers'],
  ['SEE', 'SEE'],
  ['Null Move', 'null move'],
  ['LMR', 'LMR'],
  ['Futility', 'futility'],
  ['LMP', 'late move pruning'],
];
const POSITION = `position fen ${BENCH_FEN}`;
const DEPTH = 4;
const ROW = 26;

// The switches as UCI plays them: the native program's defaults.
function uciDefaults(run) {
  const out = execFileSync(path.join(path.dirname(run.oxel), 'oxel_tt'), { input: 'uci\n' }).toString();
  return new Set(
    TECHNIQUES.map(([option]) => option).filter((option) =>
      out.includes(`option name ${option} type check default true`),
    ),
  );
}

const setupOf = (on) =>
  ['setoption name Search value lab', ...TECHNIQUES.map(([o]) => `setoption name ${o} value ${on.has(o)}`)].join('\n');

// The lab's steps of a native trace, in order, as the view's "only the lab's steps" lists them: each
// line not searched (its move and words) and each node searched otherwise than the specified search.
function labSteps(lines) {
  const steps = [];
  for (const line of lines) {
    const w = line.split(' ');
    if (w[0] === 'x')
      steps.push({ line: true, ply: Number(w[1]), move: w[2], reason: w[3], a: w[4], b: w[5], c: w[6] });
    else if (/^\d/.test(w[0]) && (line.includes(' +') || w[7] === 'z' || w[7] === 'v')) {
      steps.push({ line: false, ply: Number(w[0]), move: w[1], end: w[7], tokens: w.filter((t) => t.startsWith('+')) });
    }
  }
  return steps;
}

const WORDS = {
  futility: (s) => `pruned: futility, static ${s.a} + margin ${s.b} ≤ alpha ${s.c}`,
  'late-move': (s) => `pruned: late move, quiet move ${s.a} at depth ${s.b}, beyond ${s.c}`,
  'losing-capture': (s) => `pruned: losing capture, exchange ${s.a}`,
  'reverse-futility': (s) => `not searched: reverse futility, static ${s.a} − margin ${s.b} ≥ beta ${s.c}`,
};
const minus = (text) => text.replace(/-(\d)/g, '−$1');

// What a row of a step must say.
function expectedWords(step) {
  if (step.line) return { reason: minus(WORDS[step.reason](step)) };
  const words = [];
  if (step.end === 'z') words.push('null-move cut-off');
  if (step.end === 'v') words.push('reverse futility');
  for (const t of step.tokens) {
    const [name, plies] = t.slice(1).split(':');
    if (name === 'null') words.push(`null move, reduced by ${plies}`);
    if (name === 'reduced') words.push(`reduced by ${plies}`);
    if (name === 'zero') words.push('zero window');
    if (name === 'research') words.push('re-search');
    if (name === 'aspiration') words.push('aspiration window');
    if (name === 'wider') words.push('aspiration failed');
  }
  return { words };
}

// The view's search is the native program's, traced and untraced: nodes, score, line; and with "only
// the lab's steps" it lists every step of the native trace, the rows in sight (at the top, and where
// `at` says) saying what each step did. Returns the native trace's steps.
async function sameAsNative(page, run, on, what, at = () => 0, { position = POSITION, depth = DEPTH } = {}) {
  await waitFor(
    `the view to search with ${what}`,
    async () =>
      (await view(page).getAttribute('data-lab')) === ([...on].join(',') || 'specified') &&
      (await view(page).getAttribute('data-state')) === 'ready',
    60,
  );
  const setup = setupOf(on);
  const untraced = nativeSearch(run, 'oxel_tt', position, `depth ${depth}`, setup);
  const lines = nativeTrace(run, 'oxel_tt', position, depth, setup, on.size > 0);
  const nodes = Number(await view(page).getAttribute('data-nodes'));
  const traced = Number(lines.find((l) => l.startsWith('nodes ')).split(' ')[1]);
  if (nodes !== untraced.nodes || nodes !== traced)
    fail(`${what}: the view shows ${nodes} nodes, the native search ${untraced.nodes}, its trace ${traced}`);
  if ((await view(page).getAttribute('data-pv')) !== untraced.pv.join(' '))
    fail(`${what}: the view's line ${await view(page).getAttribute('data-pv')}, the native ${untraced.pv.join(' ')}`);
  if (Number(await view(page).getAttribute('data-score')) !== untraced.score)
    fail(`${what}: the view's score ${await view(page).getAttribute('data-score')}, the native ${untraced.score}`);
  const steps = labSteps(lines);
  if (Number(await view(page).getAttribute('data-pruned')) !== steps.filter((s) => s.line).length)
    fail(`${what}: the view counts other moves not searched`);

  await page.getByLabel("only the lab's steps").check();
  const count = await page.evaluate(
    (h) => Math.round(parseFloat(document.querySelector('#search-tree .tree-spacer').style.height) / h),
    ROW,
  );
  if (count !== steps.length)
    fail(`${what}: "only the lab's steps" lists ${count} rows, the native trace has ${steps.length} steps`);
  const box = page.locator('#search-tree');
  for (const start of steps.length ? new Set([0, Math.max(0, at(steps))]) : []) {
    await box.evaluate((b, top) => {
      b.scrollTop = top;
    }, start * ROW);
    await waitFor('the rows scrolled to', async () => (await rowsShown(page)).some((r) => r.index === start), 5);
    const rows = (await rowsShown(page)).filter((r) => r.index >= start).slice(0, 12);
    for (const r of rows) {
      const step = steps[r.index],
        want = expectedWords(step);
      if (r.level !== step.ply + 1) fail(`${what}: row ${r.index} is at level ${r.level}, its step at ply ${step.ply}`);
      if (step.line !== r.pruned)
        fail(`${what}: row ${r.index} (${r.move} ${r.reason}) is ${r.pruned ? '' : 'not '}a line not searched`);
      if (want.reason !== undefined && r.reason !== want.reason)
        fail(`${what}: row ${r.index} says "${r.reason}", not "${want.reason}"`);
      for (const w of want.words || [])
        if (!r.reason.includes(w)) fail(`${what}: row ${r.index} (${r.move}) says "${r.reason}", without "${w}"`);
      if (!step.line && step.move === '0000' && r.move !== 'null move')
        fail(`${what}: a null move's row reads "${r.move}"`);
    }
  }
  await page.getByLabel("only the lab's steps").uncheck();
  return { steps, untraced };
}

// Compare with the specified search: each depth's nodes beside the native programs', the moves and
// the trees' sizes.
async function compared(page, run, on, what, { position = POSITION, depth = DEPTH } = {}) {
  await button(page, 'Compare with the specified search').click();
  await waitFor(
    'the comparison',
    async () => (await page.locator('#lab-compare-box').getAttribute('data-state')) === 'ready',
    60,
  );
  const rows = await page
    .locator('#lab-compare-table tbody tr')
    .evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  const lab = nativeSearch(run, 'oxel_tt', position, `depth ${depth}`, setupOf(on));
  const specified = nativeSearch(run, 'oxel_tt', position, `depth ${depth}`, 'setoption name Search value specified');
  const number = (text) => Number(text.replace(/,/g, ''));
  for (let d = 1; d <= depth; d++) {
    const row = rows[d - 1];
    if (number(row[0]) !== d) fail(`${what}: Compare's row ${d} is of depth ${row[0]}`);
    if (number(row[1]) !== lab.perDepth[d - 1] || number(row[2]) !== specified.perDepth[d - 1]) {
      fail(
        `${what}: Compare gives depth ${d} ${row[1]} nodes for the lab, ${row[2]} for the specified search; natively ${lab.perDepth[d - 1]} and ${specified.perDepth[d - 1]}`,
      );
    }
  }
  const total = rows[depth];
  if (number(total[1]) !== lab.nodes || number(total[2]) !== specified.nodes)
    fail(`${what}: Compare's trees ${total[1]} and ${total[2]}, natively ${lab.nodes} and ${specified.nodes}`);
  return { rows, lab, specified };
}

async function switchTo(page, on) {
  for (const [option, label] of TECHNIQUES) {
    const box = page.getByLabel(label, { exact: true });
    if ((await box.isChecked()) !== on.has(option)) await box.setChecked(on.has(option));
  }
}

export async function searchLab(run) {
  const page = await run.page();
  await open(page, run.url);
  await setUp(page, BENCH_FEN);
  await button(page, 'Search').click();
  await combo(page, 'Search depth').selectOption(String(DEPTH));

  // At first the switches are UCI's defaults, and the tree is the lab's as UCI plays it.
  const defaults = uciDefaults(run);
  await waitForTrace(page, 'the first trace');
  for (const [option, label] of TECHNIQUES) {
    if ((await page.getByLabel(label, { exact: true }).isChecked()) !== defaults.has(option))
      fail(`the switch "${label}" does not start as UCI plays`);
  }
  const first = await sameAsNative(page, run, defaults, "UCI's defaults", (steps) =>
    steps.findIndex((s) => s.line && s.reason === 'futility'),
  );
  if (!first.steps.some((s) => s.line && s.reason === 'late-move'))
    fail('the position shows no late move pruning: choose another');
  const before = Number(await view(page).getAttribute('data-nodes'));

  // Late move pruning off: the tree changes, and has no such line.
  const noLmp = new Set([...defaults].filter((o) => o !== 'LMP'));
  await switchTo(page, noLmp);
  const second = await sameAsNative(page, run, noLmp, 'late move pruning off');
  if (Number(await view(page).getAttribute('data-nodes')) === before)
    fail('switching late move pruning off leaves the tree as it was');
  if (second.steps.some((s) => s.line && s.reason === 'late-move')) fail('late move pruning is off but pruned moves');

  // Every technique on: null moves, their cut-offs, zero windows and their re-searches in the tree.
  const all = new Set(TECHNIQUES.map(([o]) => o));
  await switchTo(page, all);
  const third = await sameAsNative(page, run, all, 'every technique on', (steps) =>
    steps.findIndex((s) => !s.line && s.move === '0000'),
  );
  for (const [token, what] of [
    ['+null', 'a null move'],
    ['+research', 'a re-search'],
    ['+zero', 'a zero window'],
    ['+reduced', 'a reduced search'],
  ]) {
    if (!third.steps.some((s) => !s.line && s.tokens.some((t) => t.startsWith(token))))
      fail(`every technique on, the search has no ${what}: choose another position`);
  }
  // The lab's steps listed, from the first futility pruning on, and the view scrolled to the tree.
  const sight = async (name) => {
    await page.locator('#search-summary').evaluate((e) => e.scrollIntoView());
    await page.screenshot({ path: path.join(run.shots, name), animations: 'disabled' });
  };
  await page.getByLabel("only the lab's steps").check();
  const futile = third.steps.findIndex((s) => s.line && s.reason === 'futility');
  await page.locator('#search-tree').evaluate(
    (b, top) => {
      b.scrollTop = top;
    },
    Math.max(0, futile - 3) * ROW,
  );
  await waitFor(
    'the futility pruning in sight',
    async () => (await rowsShown(page)).some((r) => r.index === futile),
    5,
  );
  await sight('desktop-lab-steps.png');
  await page.getByLabel("only the lab's steps").uncheck();
  // A null move opened in the tree: its row under its parent, the parent a null-move cut-off.
  await page.getByLabel("only the lab's steps").check();
  const nullIndex = third.steps.findIndex((s) => !s.line && s.move === '0000');
  await page.locator('#search-tree').evaluate((b, top) => {
    b.scrollTop = top;
  }, nullIndex * ROW);
  await waitFor('the null move in sight', async () => (await rowsShown(page)).some((r) => r.index === nullIndex), 5);
  const nullRow = (await rowsShown(page)).find((r) => r.index === nullIndex);
  await page.locator(`#search-tree [data-node="${nullRow.node}"] .move`).click();
  await page.getByLabel("only the lab's steps").uncheck();
  await waitFor(
    'the null move chosen in the tree',
    async () => (await rowsShown(page)).some((r) => r.selected && r.node === nullRow.node),
    5,
  );
  const around = await rowsShown(page);
  const parent = around.filter((r) => r.node < nullRow.node && r.level === nullRow.level - 1 && !r.pruned).pop();
  if (!parent || !/null-move cut-off|all|cut by/.test(parent.reason))
    fail(`the null move's parent reads "${parent && parent.reason}"`);
  if (!(await page.textContent('#search-node')).includes('A null move'))
    fail('the null move chosen is not told as one');
  await sight('desktop-lab-null-move.png');

  // Compare: the lab beside the specified search.
  const { rows } = await compared(page, run, all, 'every technique on');
  if (rows[DEPTH][1] === rows[DEPTH][2]) fail('with every technique on the two trees have the same size');
  await page.locator('#lab-compare-box').evaluate((e) => e.scrollIntoView({ block: 'center' }));
  await page.screenshot({ path: path.join(run.shots, 'desktop-lab-compare.png'), animations: 'disabled' });

  // All off: the specified search, node for node; Compare shows the same twice.
  await button(page, 'All off: the specified search').click();
  await sameAsNative(page, run, new Set(), 'every technique off');
  const off = await compared(page, run, new Set(), 'every technique off');
  if (off.rows.some((r) => r[1] !== r[2])) fail('every technique off, Compare shows two searches that differ');
  await button(page, 'As UCI plays').click();
  await waitForTrace(page, 'the defaults again');
  if (Number(await view(page).getAttribute('data-nodes')) !== before)
    fail('"As UCI plays" does not give the first tree back');
  await page.context().close();

  // An aspiration window that fails: the start position to depth 4 with every technique on searches
  // the last iteration's root twice; the tree shows both, the second in the wider window, the line
  // through it, and Compare counts both in their depth.
  const again = await run.page();
  await open(again, run.url);
  await button(again, 'Search').click();
  await waitForTrace(again, 'the trace of the start position');
  await combo(again, 'Search depth').selectOption('4');
  await switchTo(again, all);
  const start = { position: 'position startpos', depth: 4 };
  const wider = await sameAsNative(again, run, all, 'the start position, every technique on', () => 0, start);
  if (!wider.steps.some((s) => !s.line && s.tokens.includes('+wider')))
    fail('the start position to depth 4 no longer fails its aspiration window: choose another');
  const roots = (await rowsShown(again)).filter((r) => r.level === 1);
  if (roots.map((r) => r.move).join() !== 'depth 1,depth 2,depth 3,depth 4,depth 4')
    fail(`the roots shown: ${roots.map((r) => r.move)}`);
  if (
    !roots[3].reason.includes('aspiration window') ||
    !roots[4].reason.includes('aspiration failed: again in a wider window')
  ) {
    fail(`the two roots of depth 4 read "${roots[3].reason}" and "${roots[4].reason}"`);
  }
  if (roots[4].expanded !== 'true' || !roots[4].pv || roots[3].pv)
    fail('the line does not run through the root of the wider window');
  const depths = await again.locator('#search-depths tbody tr td:first-child').allTextContents();
  if (depths.join() !== '1,2,3,4,4, wider') fail(`"By depth" gives the iterations as ${depths}`);
  await compared(again, run, all, 'the start position, every technique on', start);
  await again.context().close();

  // On a phone: a switch, and Compare.
  const phone = await run.page(PHONE, 'phone');
  await open(phone, run.url);
  await setUp(phone, BENCH_FEN);
  await button(phone, 'Search').click();
  await waitForTrace(phone, 'the trace on a phone');
  await phone.getByLabel('null move', { exact: true }).check();
  await waitFor(
    'the trace with null moves on a phone',
    async () =>
      (await view(phone).getAttribute('data-lab')).includes('Null Move') &&
      (await view(phone).getAttribute('data-state')) === 'ready',
    60,
  );
  await button(phone, 'Compare with the specified search').click();
  await waitFor(
    'the comparison on a phone',
    async () => (await phone.locator('#lab-compare-box').getAttribute('data-state')) === 'ready',
    60,
  );
  await phone.locator('#lab-switches').screenshot({ path: path.join(run.shots, 'phone-lab-switches.png') });
  await phone.locator('#lab-compare-box').screenshot({ path: path.join(run.shots, 'phone-lab-compare.png') });
  await phone.context().close();
}
