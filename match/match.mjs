#!/usr/bin/env node
// The match runner: two engines, over UCI or XBoard, play games in pairs from the openings of a file,
// several at once; the runner keeps the clocks and judges every move and every ending itself. See
// match/README.md, or run with -help.
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { parseArgs, USAGE } from './lib/options.mjs';
import { readOpenings, START_FEN } from './lib/openings.mjs';
import { createEngine, EngineFault } from './lib/engine.mjs';
import { playGame } from './lib/game.mjs';
import { gameToPgn } from './lib/pgn.mjs';
import { summarise, progressText, summaryText } from './lib/summary.mjs';
import { killAll, endAll, now } from './lib/process.mjs';
import { randomFrom } from './lib/random.mjs';

const SEARCH_PATH = (process.env.PATH || '').split(':').concat(['/usr/games', '/usr/local/games']);

// A command without a "/" is looked for on PATH and in /usr/games, where Debian puts its engines.
function resolveCommand(cmd) {
  if (cmd.includes('/')) return path.resolve(cmd);
  for (const dir of SEARCH_PATH) {
    const candidate = path.join(dir || '.', cmd);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      if (fs.statSync(candidate).isFile()) return candidate;
    } catch {
      // not here
    }
  }
  return cmd; // the start fails with "no such program"
}

// A random order of 0..n-1 from a seed, the same on every machine.
function shuffled(n, seed) {
  const random = randomFrom(seed);
  const order = [...Array(n).keys()];
  for (let i = n - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [order[i], order[j]] = [order[j], order[i]];
  }
  return order;
}

// Starts each engine once before the match: a program that cannot be started, or that does not
// answer, stops the match here with a clear message. An XBoard engine found to speak protocol 1 is
// started as such for the games, so that no game waits for its features.
async function probe(setup) {
  const engine = createEngine(setup);
  try {
    await engine.start();
    await engine.open();
  } finally {
    await engine.close();
  }
  if (setup.proto === 'xboard' && engine.protocol === 1) setup.proto = 'xboard1';
  setup.features = engine.features;
  return engine;
}

function today() {
  const d = new Date();
  return `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, '0')}.${String(d.getDate()).padStart(2, '0')}`;
}

function timeControlText(engines) {
  const [a, b] = engines.map((e) => e.tc.text);
  return a === b ? a : `${a} / ${b}`;
}

let running = null; // the match under way, for a summary of its games when it is interrupted
let aborting = false; // interrupted: no game is started or counted any more

export async function runMatch(options, engines, out = (line) => console.log(line)) {
  const openings = readOpenings(options.openings);
  for (const setup of engines) {
    setup.cmd = resolveCommand(setup.cmd);
    if (setup.proto !== 'uci' && setup.tc.kind === 'nodes')
      throw new Error(`${setup.name}: nodes= is for UCI engines; XBoard has no node limit`);
  }
  for (const setup of engines) {
    let engine;
    try {
      engine = await probe(setup);
    } catch (error) {
      throw new Error(
        error instanceof EngineFault ? `${setup.name} (${setup.cmd}) failed at start: ${error.message}` : error.message,
      );
    }
    if (engine.missingOptions && engine.missingOptions.length) {
      out(`warning: ${setup.name} offers no option ${engine.missingOptions.map((o) => `"${o}"`).join(', ')}`);
    }
    if (
      setup.proto !== 'uci' &&
      !(setup.features && setup.features.setboard) &&
      openings.some((o) => o.moves.length === 0 && o.fen !== START_FEN)
    ) {
      throw new Error(
        `${setup.name} cannot play the openings of ${options.openings} that are set-up positions: it does not offer setboard`,
      );
    }
  }
  const order = options.openorder === 'random' ? shuffled(openings.length, options.seed) : [...openings.keys()];
  const openingOf = (number) =>
    openings[order[(options.openstart - 1 + Math.floor((number - 1) / 2)) % openings.length]];
  const info = { event: options.event, site: os.hostname(), date: today(), timeControl: timeControlText(engines) };
  if (options.pgn) fs.writeFileSync(options.pgn, '');
  if (options.log) fs.mkdirSync(options.log, { recursive: true });

  const [first, second] = engines;
  const games = [];
  const started = now();
  let next = 1;
  let stopped = ''; // why no more games are started
  let failure = null;

  const current = () => summarise(games, first.name, second.name, options.sprt);
  running = { current, games, started, timeControl: info.timeControl };

  async function worker() {
    while (!stopped && !failure && !aborting && next <= options.games) {
      const number = next++;
      const [white, black] = number % 2 === 1 ? [first, second] : [second, first];
      let game;
      try {
        game = await playGame({ number, white, black, opening: openingOf(number), options });
      } catch (error) {
        failure = failure || error;
        return;
      }
      if (aborting) return; // its engines were ended under it
      games.push(game);
      if (options.pgn) fs.appendFileSync(options.pgn, gameToPgn(game, info));
      if (options.log) fs.writeFileSync(path.join(options.log, `game-${number}.log`), game.log.join('\n') + '\n');
      const summary = current();
      if (!options.quiet) {
        out(
          `[${games.length}/${options.games}] game ${number} ${game.white} vs ${game.black} ${game.result} ${game.reasonText} | ${progressText(summary)}`,
        );
      }
      if (summary.sprt && summary.sprt.verdict && !stopped)
        stopped = `the SPRT's verdict after ${summary.pairCount} pairs`;
    }
  }
  await Promise.all([...Array(Math.min(options.concurrency, options.games))].map(worker));
  if (failure) throw failure;
  const summary = current();
  summary.stopped = stopped;
  summary.seconds = (now() - started) / 1000;
  summary.timeControl = info.timeControl;
  return { summary, games };
}

function resultsJson(command, options, engines, summary, games) {
  return {
    command,
    date: new Date().toISOString(),
    timeControl: summary.timeControl,
    concurrency: options.concurrency,
    engines: engines.map(({ name, cmd, args, proto, options: engineOptions, tc }) => ({
      name,
      cmd,
      args,
      proto,
      options: engineOptions,
      tc,
    })),
    summary,
    games: games
      .map((g) => ({
        number: g.number,
        white: g.white,
        black: g.black,
        result: g.result,
        reason: g.ending.reason,
        text: g.reasonText,
        plies: g.plies.length,
        claims: g.claims,
        missingOptions: g.missingOptions,
      }))
      .sort((a, b) => a.number - b.number),
  };
}

async function main() {
  let parsed;
  try {
    parsed = parseArgs(process.argv.slice(2));
  } catch (error) {
    console.error(`match: ${error.message}\n\n${USAGE}`);
    return 2;
  }
  const { options, engines } = parsed;
  if (options.help) {
    console.log(USAGE);
    return 0;
  }
  const onSignal = (signal) => {
    if (aborting) return;
    aborting = true;
    console.error(`match: ${signal}: ending the engines and stopping`);
    endAll(200).then(() => {
      if (running && running.games.length) {
        console.log(`\nInterrupted after ${running.games.length} games.`);
        console.log(
          summaryText(running.current(), {
            timeControl: running.timeControl,
            concurrency: options.concurrency,
            seconds: (now() - running.started) / 1000,
          }),
        );
      }
      process.exit(signal === 'SIGINT' ? 130 : 143);
    });
  };
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => onSignal(signal));
  process.on('exit', killAll);

  let result;
  try {
    result = await runMatch(options, engines);
    if (aborting) await new Promise(() => {}); // the signal's handler ends the program
  } catch (error) {
    if (aborting) await new Promise(() => {});
    killAll();
    console.error(`match: ${error.message}`);
    return 2;
  }
  const { summary, games } = result;
  console.log('');
  if (summary.stopped) console.log(`Stopped early: ${summary.stopped}.`);
  console.log(
    summaryText(summary, {
      timeControl: summary.timeControl,
      concurrency: options.concurrency,
      seconds: summary.seconds,
    }),
  );
  if (options.results) {
    const command = ['node', 'match/match.mjs', ...process.argv.slice(2)]
      .map((w) => (/^[\w./=+:,-]+$/.test(w) ? w : `'${w.replace(/'/g, "'\\''")}'`))
      .join(' ');
    fs.writeFileSync(
      options.results,
      JSON.stringify(resultsJson(command, options, engines, summary, games), null, 1) + '\n',
    );
  }
  return 0;
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  main().then(
    (status) => process.exit(status),
    (error) => {
      killAll();
      console.error(`match: ${error.stack || error}`);
      process.exit(1);
    },
  );
}
