// The page in a real browser: Debian's Chromium, headless, driven by Playwright. It loads the page
// from a server on this machine (the project's own, with the cross-origin isolation headers, or a
// plain static server without them), works it as a person does, through the accessible names of its
// controls, at desktop and phone sizes, and fails on any console error or uncaught exception of the
// page. Screenshots of each state go to the --shots folder.
//
// Usage: node browser_test.mjs --site DIR --server isolated|plain --oxel NATIVE_OXEL --shots DIR
//        [--only NAME,...] (run from anywhere; Playwright and chess.js come from web/node_modules)
import { existsSync } from 'node:fs';
import path from 'node:path';
import { startServer, launch, Run } from './browser/harness.mjs';
import { playGame, promotion, searchControls, flipping, levels, followsPlayer } from './browser/play.mjs';
import { analysis } from './browser/analysis.mjs';
import { variations } from './browser/variations.mjs';
import { review } from './browser/review.mjs';
import { lines } from './browser/lines.mjs';
import { axe } from './browser/axe.mjs';
import { clocks, endings } from './browser/clock.mjs';
import { keptAndShared } from './browser/keep.mjs';
import { sound, darkMode, accessibility, phone } from './browser/look.mjs';
import { searchView, searchSpeed } from './browser/search.mjs';
import { searchLab } from './browser/lab.mjs';
import { replacing, setUpErrors, choiceWhileLoading } from './browser/replace.mjs';

const SCENARIOS = {
  playGame,
  promotion,
  searchControls,
  flipping,
  levels,
  followsPlayer,
  analysis,
  variations,
  review,
  lines,
  clocks,
  endings,
  keptAndShared,
  sound,
  darkMode,
  accessibility,
  axe,
  phone,
  searchView,
  searchLab,
  replacing,
  setUpErrors,
  choiceWhileLoading,
};
// Run by hand with --only: benchmarks, which time the page but judge nothing.
const BENCHMARKS = { searchSpeed };

const args = Object.fromEntries(
  process.argv
    .slice(2)
    .reduce((pairs, word, i, all) => (word.startsWith('--') ? [...pairs, [word.slice(2), all[i + 1]]] : pairs), []),
);
const site = path.resolve(args.site);
const plain = args.server === 'plain';
const label = plain ? 'plain static server' : 'cross-origin isolated server';

async function main() {
  if (!existsSync(path.join(site, 'index.html'))) throw new Error(`no page in ${site}: build it with make web`);
  const names = args.only ? args.only.split(',') : Object.keys(SCENARIOS);
  Object.assign(SCENARIOS, BENCHMARKS);
  const { server, url } = await startServer(site, plain);
  const browser = await launch(args.chromium || '/usr/bin/chromium');
  const run = new Run({ browser, url, shots: path.resolve(args.shots), plain, oxel: args.oxel });
  const failed = [];
  try {
    for (const name of names) {
      const started = Date.now();
      const before = run.problems.length;
      try {
        await SCENARIOS[name](run);
        if (run.problems.length > before) throw new Error(run.problems.slice(before).join('\n'));
        console.log(`ok ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (error) {
        failed.push(name);
        console.log(`FAIL ${name} (${((Date.now() - started) / 1000).toFixed(1)} s): ${error.message}`);
        for (const context of browser.contexts()) {
          for (const page of context.pages()) {
            await page.screenshot({ path: path.join(run.shots, `failure-${name}.png`) }).catch(() => {});
            console.log(
              `  the page said: "${await page.textContent('#status').catch(() => '?')}"; screenshot failure-${name}.png`,
            );
          }
          await context.close().catch(() => {});
        }
      }
    }
  } finally {
    await browser.close();
    server.kill();
  }
  console.log(
    `browser test (${label}): ${names.length - failed.length} passed, ${failed.length} failed; screenshots in ${run.shots}`,
  );
  return failed.length ? 1 : 0;
}

main().then(
  (code) => process.exit(code),
  (error) => {
    console.error(`browser test FAILED (${label}): ${error.message}`);
    process.exit(1);
  },
);
