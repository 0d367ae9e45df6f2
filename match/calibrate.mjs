#!/usr/bin/env node
// The calibration of oxel's levels: each level plays game pairs against anchors of known strength on
// one scale, Debian's stockfish with UCI_LimitStrength at its UCI_Elo values, the two nearest to the
// level; the levels below stockfish's lowest UCI_Elo also play the levels next to them, which carry
// the scale down. Then one maximum-likelihood fit over all games, with the stockfish anchors fixed,
// gives each level's Elo and its 95% interval. The table the engine carries (its "level" command) is
// set beside the fit, so that a new build shows how far each level has drifted from it.
//
// Games between the levels themselves stretch their gaps, as games of an engine against itself do:
// they are played only where no anchor reaches. A game that an anchor loses on time says nothing of
// the level's play (stockfish with UCI_LimitStrength spends nearly all of its clock, and on a loaded
// machine it overruns it, or answers only after the runner's grace): the anchors get a move overhead,
// and the fit leaves out the games an anchor lost on time or by a hang (-keepflags counts them),
// which the output counts.
//
//   make calibrate ARGS='-pairs 8 -concurrency 6 -seed 1'
//   node match/calibrate.mjs -help
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { parseArgs } from './lib/options.mjs';
import { runMatch } from './match.mjs';
import { gameToPgn } from './lib/pgn.mjs';
import { pointsOf } from './lib/summary.mjs';
import { Z95 } from './lib/stats.mjs';
import { killAll } from './lib/process.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.dirname(HERE);

export const USAGE = `usage: node match/calibrate.mjs [OPTION...]
  -engine PROGRAM      the engine whose levels are calibrated (default build/oxel_tt)
  -levels A-B          the levels to play (default 1-11)
  -pairs N             game pairs against each anchor (default 8); a level meets the anchors nearest
                       to its Elo in the engine's table, and the two levels above it (the four
                       lowest levels the three above) in two (four) times as many pairs
  -anchors N           the stockfish anchors each level meets, the nearest to its Elo (default 2)
  -guess FILE.json     the levels' Elo that choose their anchors, from an earlier calibration's fit
                       (default: the engine's table)
  -seed N              where in the openings each pairing starts (default 1): two runs with other
                       seeds play other openings
  -tc TC               the clock (default 10+0.1)
  -concurrency N       games at once (default 8)
  -out FOLDER          where the games (calibration.pgn) and the fit (calibration.json) go
                       (default build-match/calibration)
  -fit FILE.json       no games: fit again the games of an earlier calibration (written with the
                       new fit to OUT/calibration.json)
  -keepflags           fit the games an anchor lost on time or by a hang too (left out by default)
  -levelgames all|unanchored
                       fit every game between levels, or (the default) only those with a level that
                       scored under 10% against stockfish's lowest, which no anchor measures
  -quiet               no line per pair`;

// The anchors: stockfish's UCI_Elo values, fixed points of the scale, one thread and 16 MB as the
// check with another runner sets them, and a move overhead of 100 ms. Stockfish with
// UCI_LimitStrength spends nearly all of its clock at 10 s + 0.1 s; with the default overhead (10 ms)
// it lost 147 of 440 games on time or by a hang in a calibration at a load above the machine's cores,
// and those games were nearly all the points the levels took from it.
export const STOCKFISH_ELOS = [1350, 1500, 1700, 1900, 2100, 2300, 2500];
export const ANCHOR_WORDS = [
  'cmd=stockfish',
  'option.Threads=1',
  'option.Hash=16',
  'option.Move Overhead=100',
  'option.UCI_LimitStrength=true',
];
export const ANCHORS = STOCKFISH_ELOS.map((elo) => ({
  name: `stockfish-${elo}`,
  fixed: elo,
  guess: elo,
  words: [...ANCHOR_WORDS, `option.UCI_Elo=${elo}`],
}));
const LOWEST_ANCHOR = STOCKFISH_ELOS[0];
const START_ATTEMPTS = 3;

// The table the engine carries: "level" at its prompt lists each level's Elo and interval.
export function storedTable(program) {
  const run = spawnSync(program, [], { input: 'level\nbye\n', encoding: 'utf8' });
  if (run.error) throw new Error(`${program}: ${run.error.message}`);
  const table = {};
  for (const line of run.stdout.split('\n')) {
    const m = /^(?:oxel> )?\s*(\d+)\s+(\d+) \+-\s*(\d+)\s+(.*)$/.exec(line);
    if (m) table[Number(m[1])] = { elo: Number(m[2]), margin: Number(m[3]), how: m[4].trim() };
  }
  if (!Object.keys(table).length) throw new Error(`${program} lists no levels: is it a build with levels?`);
  return table;
}

// Which pairings to play, each [first, second, pairs], from the levels' guessed Elo. Each level meets
// the `anchorsPerLevel` stockfish anchors nearest to it in `pairs` pairs each (one only when it lies
// more than 200 below the lowest). A level guessed below
// stockfish's lowest + 150, which the anchors tie to the scale from above only, also meets the two
// levels above it, in twice as many pairs (its games are quick); no other level meets another level.
export function schedule(levels, guess, anchorsPerLevel, pairs) {
  const pairings = [];
  for (const level of levels) {
    if (guess[level] < LOWEST_ANCHOR + 150) {
      for (const up of [1, 2])
        if (levels.includes(level + up)) pairings.push([`level-${level}`, `level-${level + up}`, 2 * pairs]);
    }
    // Far below the lowest anchor, the next one up would teach nothing: the lowest alone.
    const count = guess[level] < LOWEST_ANCHOR - 200 ? Math.min(1, anchorsPerLevel) : anchorsPerLevel;
    const nearest = [...ANCHORS].sort((a, b) => Math.abs(a.guess - guess[level]) - Math.abs(b.guess - guess[level]));
    for (const anchor of nearest.slice(0, count)) pairings.push([`level-${level}`, anchor.name, pairs]);
  }
  return pairings;
}

// Whether stockfish, an anchor, lost the game on time, or by a hang (no move a second after its
// clock ran out): on a loaded machine both are the machine's doing, not the level's.
export function anchorFlagged(r) {
  if ((r.reason !== 'time' && r.reason !== 'hang') || r.points === 0.5) return false;
  const loser = r.points === 1 ? r.black : r.white;
  return ANCHORS.some((a) => a.name === loser);
}

// A level the anchors do not measure: it scored under UNANCHORED of its points against the lowest
// anchor (or met none), where a game says little more than that it lost.
const UNANCHORED = 0.1;
export function unanchoredLevels(results) {
  const against = {};
  for (const r of results) {
    for (const [me, other, points] of [
      [r.white, r.black, r.points],
      [r.black, r.white, 1 - r.points],
    ]) {
      if (!me.startsWith('level-') || other !== ANCHORS[0].name) continue;
      const a = against[me] || (against[me] = { points: 0, games: 0 });
      a.points += points;
      a.games += 1;
    }
  }
  const levels = new Set(results.flatMap((r) => [r.white, r.black]).filter((p) => p.startsWith('level-')));
  return new Set([...levels].filter((l) => !against[l] || against[l].points < UNANCHORED * against[l].games));
}

// The games the fit counts: all but those an anchor lost on time or by a hang (unless keepFlags),
// and of the games between levels only those with a level the anchors do not measure (unless
// levelGames is "all"): elsewhere they would stretch the anchored levels apart.
export function countedGames(results, keepFlags, levelGames = 'unanchored') {
  const kept = keepFlags ? results : results.filter((r) => !anchorFlagged(r));
  if (levelGames === 'all') return kept;
  const unanchored = unanchoredLevels(kept);
  return kept.filter(
    (r) =>
      !(r.white.startsWith('level-') && r.black.startsWith('level-')) ||
      unanchored.has(r.white) ||
      unanchored.has(r.black),
  );
}

// The games lost on time, by pairing: "a vs b": { games, flagged: { player: count } }.
export function timeLosses(results) {
  const by = {};
  for (const r of results) {
    const key = `${r.white} vs ${r.black}`.split(' vs ').sort().join(' vs ');
    const p = by[key] || (by[key] = { games: 0, flagged: {} });
    p.games++;
    if ((r.reason === 'time' || r.reason === 'hang') && r.points !== 0.5) {
      const loser = r.points === 1 ? r.black : r.white;
      p.flagged[loser] = (p.flagged[loser] || 0) + 1;
    }
  }
  return by;
}

// A player's engine words for the runner.
function playerWords(name, program) {
  const level = /^level-(\d+)$/.exec(name);
  if (level) return [`cmd=${program}`, `name=${name}`, `option.Skill Level=${level[1]}`];
  const anchor = ANCHORS.find((a) => a.name === name);
  return [...anchor.words, `name=${name}`];
}

// The maximum-likelihood ratings of the players from game results [{ white, black, points }] (the
// white player's points), with the fixed ones held at their values, by Newton's method on the
// logistic model p = 1 / (1 + 10^(-(Ra - Rb) / 400)), draws counted as half a point each way. Every
// pairing also counts one virtual draw, as BayesElo's prior does, so that a player who wins or loses
// every game still has a finite rating. The 95% interval of each is 1.96 standard errors from the
// inverse of the information matrix.
export function fitRatings(results, fixed) {
  const players = [...new Set(results.flatMap((r) => [r.white, r.black]))];
  const free = players.filter((p) => fixed[p] === undefined);
  const index = new Map(free.map((p, i) => [p, i]));
  const pairs = new Map(); // "a|b": { a, b, points of a, games }
  for (const r of results) {
    const [a, b] = r.white < r.black ? [r.white, r.black] : [r.black, r.white];
    const key = `${a}|${b}`;
    if (!pairs.has(key)) pairs.set(key, { a, b, points: 0.5, games: 1 }); // the virtual draw
    const p = pairs.get(key);
    p.points += r.white === a ? r.points : 1 - r.points;
    p.games += 1;
  }
  const rating = {};
  for (const p of players) rating[p] = fixed[p] !== undefined ? fixed[p] : 1500;
  const c = Math.log(10) / 400;
  let information = null;
  for (let iteration = 0; iteration < 100; iteration++) {
    const n = free.length;
    const gradient = new Array(n).fill(0);
    const hessian = [...Array(n)].map(() => new Array(n).fill(0));
    for (const { a, b, points, games } of pairs.values()) {
      const expected = 1 / (1 + Math.pow(10, -(rating[a] - rating[b]) / 400));
      const g = c * (points - games * expected),
        h = c * c * games * expected * (1 - expected);
      const ia = index.get(a),
        ib = index.get(b);
      if (ia !== undefined) {
        gradient[ia] += g;
        hessian[ia][ia] += h;
      }
      if (ib !== undefined) {
        gradient[ib] -= g;
        hessian[ib][ib] += h;
      }
      if (ia !== undefined && ib !== undefined) {
        hessian[ia][ib] -= h;
        hessian[ib][ia] -= h;
      }
    }
    information = hessian;
    const step = solve(hessian, gradient);
    let largest = 0;
    free.forEach((p, i) => {
      const s = Math.max(-200, Math.min(200, step[i]));
      rating[p] += s;
      largest = Math.max(largest, Math.abs(s));
    });
    if (largest < 1e-6) break;
  }
  const inverse = invert(information);
  const fit = {};
  for (const p of players) {
    const i = index.get(p);
    fit[p] = { elo: rating[p], margin: i === undefined ? 0 : Z95 * Math.sqrt(inverse[i][i]), fixed: i === undefined };
  }
  return fit;
}

// Gaussian elimination with partial pivoting: the x of A x = b.
function solve(a, b) {
  const n = b.length;
  const m = a.map((row, i) => [...row, b[i]]);
  for (let col = 0; col < n; col++) {
    let pivot = col;
    for (let r = col + 1; r < n; r++) if (Math.abs(m[r][col]) > Math.abs(m[pivot][col])) pivot = r;
    [m[col], m[pivot]] = [m[pivot], m[col]];
    if (Math.abs(m[col][col]) < 1e-300) throw new Error('the games do not tie every player to an anchor');
    for (let r = 0; r < n; r++) {
      if (r === col) continue;
      const f = m[r][col] / m[col][col];
      for (let k = col; k <= n; k++) m[r][k] -= f * m[col][k];
    }
  }
  return m.map((row, i) => row[n] / row[i]);
}

function invert(a) {
  const n = a.length;
  const columns = [...Array(n)].map((_, j) =>
    solve(
      a,
      [...Array(n)].map((__, i) => (i === j ? 1 : 0)),
    ),
  );
  return [...Array(n)].map((_, i) => columns.map((col) => col[i]));
}

function fixedRatings() {
  const fixed = {};
  for (const a of ANCHORS) if (a.fixed !== undefined) fixed[a.name] = a.fixed;
  return fixed;
}

// The level table of a fit, set beside the engine's own: level, Elo and interval, the games, and the
// drift from the stored figure.
export function tableText(fit, results, table, levels) {
  const lines = ['level   Elo (95%)    games   stored   drift'];
  for (const level of levels) {
    const name = `level-${level}`;
    if (!fit[name]) continue;
    const games = results.filter((r) => r.white === name || r.black === name).length;
    const f = fit[name],
      stored = table[level];
    const drift = f.elo - stored.elo;
    const flag = Math.abs(drift) > Math.max(f.margin, 1) ? '  outside the interval' : '';
    lines.push(
      `${String(level).padStart(5)}  ${String(Math.round(f.elo)).padStart(5)} +-${String(Math.round(f.margin)).padStart(3)}  ${String(games).padStart(6)}  ${String(stored.elo).padStart(7)}  ${(drift >= 0 ? '+' : '') + Math.round(drift)}${flag}`,
    );
  }
  const others = Object.keys(fit)
    .filter((p) => !p.startsWith('level-'))
    .sort((a, b) => fit[a].elo - fit[b].elo);
  lines.push('', 'anchors (fixed)');
  for (const p of others) {
    const games = results.filter((r) => r.white === p || r.black === p).length;
    lines.push(
      `  ${p.padEnd(16)} ${String(Math.round(fit[p].elo)).padStart(5)}${fit[p].fixed ? '      ' : ` +-${String(Math.round(fit[p].margin)).padStart(3)}`}  ${String(games).padStart(6)} games`,
    );
  }
  return lines.join('\n');
}

// The README's table, in Markdown.
export function markdownTable(fit, table, levels) {
  const lines = ['| level | Elo (95%) | how it plays |', '|---|---|---|'];
  for (const level of levels) {
    const f = fit[`level-${level}`];
    if (f) lines.push(`| ${level} | ${Math.round(f.elo)} ± ${Math.round(f.margin)} | ${table[level].how} |`);
  }
  return lines.join('\n');
}

function parseLevels(text) {
  const m = /^(\d+)(?:-(\d+))?$/.exec(text);
  if (!m) throw new Error(`-levels takes A-B, not "${text}"`);
  const a = Number(m[1]),
    b = Number(m[2] || m[1]);
  return [...Array(b - a + 1)].map((_, i) => a + i);
}

function parseCommandLine(argv) {
  const o = {
    engine: path.join(ROOT, 'build', 'oxel_tt'),
    levels: '1-11',
    pairs: 8,
    anchors: 2,
    tc: '10+0.1',
    concurrency: 6,
    out: path.join(ROOT, 'build-match', 'calibration'),
    fit: null,
    guess: null,
    seed: 1,
    levelGames: 'unanchored',
    quiet: false,
  };
  for (let i = 0; i < argv.length; i++) {
    const flag = argv[i],
      value = () => {
        if (i + 1 >= argv.length) throw new Error(`${flag} needs a value`);
        return argv[++i];
      };
    switch (flag) {
      case '-engine':
        o.engine = path.resolve(value());
        break;
      case '-levels':
        o.levels = value();
        break;
      case '-pairs':
        o.pairs = Number(value());
        break;
      case '-anchors':
        o.anchors = Number(value());
        break;
      case '-tc':
        o.tc = value();
        break;
      case '-concurrency':
        o.concurrency = Number(value());
        break;
      case '-out':
        o.out = path.resolve(value());
        break;
      case '-fit':
        o.fit = path.resolve(value());
        break;
      case '-guess':
        o.guess = path.resolve(value());
        break;
      case '-seed':
        o.seed = Number(value());
        break;
      case '-quiet':
        o.quiet = true;
        break;
      case '-keepflags':
        o.keepFlags = true;
        break;
      case '-levelgames':
        o.levelGames = value();
        break;
      case '-h':
      case '-help':
      case '--help':
        o.help = true;
        break;
      default:
        throw new Error(`unknown option "${flag}"`);
    }
  }
  for (const key of ['pairs', 'anchors', 'concurrency', 'seed']) {
    if (!Number.isInteger(o[key]) || o[key] < (key === 'anchors' || key === 'seed' ? 0 : 1))
      throw new Error(`-${key} needs a whole number`);
  }
  o.levelList = parseLevels(o.levels);
  return o;
}

// The one-minute load average, read every 30 s while the games run.
function loadRecorder() {
  const samples = [os.loadavg()[0]];
  const timer = setInterval(() => samples.push(os.loadavg()[0]), 30000);
  return {
    stop() {
      clearInterval(timer);
      const sorted = [...samples].sort((a, b) => a - b);
      return {
        samples: samples.length,
        min: sorted[0],
        median: sorted[Math.floor(sorted.length / 2)],
        max: sorted[sorted.length - 1],
      };
    },
  };
}

// The levels' guessed Elo: from an earlier fit where given, else the engine's table.
export function guesses(table, fitFile) {
  const guess = {};
  for (const level of Object.keys(table)) guess[level] = table[level].elo;
  if (fitFile) {
    const fit = JSON.parse(fs.readFileSync(fitFile, 'utf8')).fit;
    for (const level of Object.keys(table))
      if (fit[`level-${level}`]) guess[level] = Math.round(fit[`level-${level}`].elo);
  }
  return guess;
}

async function playAll(o, table, out) {
  const pairings = schedule(o.levelList, guesses(table, o.guess), o.anchors, o.pairs);
  const jobs = [];
  pairings.forEach((pairing, p) => {
    for (let k = 0; k < pairing[2]; k++) jobs.push({ pairing, openstart: 1 + ((p * 37 + k + o.seed * 211) % 500) });
  });
  // The slow games first (those with anchors), so that the quick ones fill the end.
  jobs.sort((a, b) => Number(a.pairing[1].startsWith('level-')) - Number(b.pairing[1].startsWith('level-')));
  out(
    `${pairings.length} pairings (${o.pairs} pairs against each anchor, more against the levels): ${jobs.length * 2} games at ${o.tc}, ${o.concurrency} at a time`,
  );
  fs.mkdirSync(o.out, { recursive: true });
  const pgnFile = path.join(o.out, 'calibration.pgn');
  fs.writeFileSync(pgnFile, '');
  // Each game's result as it ends, one JSON line each, so that a run cut short keeps its games.
  const partialFile = path.join(o.out, 'results.jsonl');
  fs.writeFileSync(partialFile, '');
  const results = [];
  let next = 0,
    done = 0;
  const started = Date.now();
  const info = {
    event: 'oxel levels calibration',
    site: os.hostname(),
    date: new Date().toISOString().slice(0, 10).replace(/-/g, '.'),
    timeControl: o.tc,
  };
  async function worker() {
    while (next < jobs.length) {
      const job = jobs[next++];
      const [a, b] = job.pairing;
      const { options, engines } = parseArgs([
        '-engine',
        ...playerWords(a, o.engine),
        '-engine',
        ...playerWords(b, o.engine),
        '-tc',
        o.tc,
        '-games',
        '2',
        '-openstart',
        String(job.openstart),
        '-starttimeout',
        '60',
        '-quiet',
      ]);
      // An engine that does not start (a loaded machine can keep stockfish from answering for many
      // seconds) costs the pair a new try, not the run.
      let games = null;
      for (let attempt = 1; !games; attempt++) {
        try {
          ({ games } = await runMatch(options, engines, () => {}));
        } catch (error) {
          if (attempt >= START_ATTEMPTS) throw error;
          out(`${a} vs ${b}: ${error.message}; trying again`);
        }
      }
      for (const game of games) {
        const result = {
          white: game.white,
          black: game.black,
          points: pointsOf(game, game.white),
          reason: game.ending.reason,
        };
        results.push(result);
        fs.appendFileSync(pgnFile, gameToPgn(game, info));
        fs.appendFileSync(partialFile, JSON.stringify(result) + '\n');
      }
      done++;
      if (!o.quiet) {
        const score = games.reduce((s, g) => s + pointsOf(g, a), 0);
        out(`[${done}/${jobs.length}] ${a} vs ${b}: ${score}/2 (${Math.round((Date.now() - started) / 1000)} s)`);
      }
    }
  }
  await Promise.all([...Array(Math.min(o.concurrency, jobs.length))].map(worker));
  return { results, pgnFile, seconds: (Date.now() - started) / 1000 };
}

async function main() {
  let o;
  try {
    o = parseCommandLine(process.argv.slice(2));
  } catch (error) {
    console.error(`calibrate: ${error.message}\n\n${USAGE}`);
    return 2;
  }
  if (o.help) {
    console.log(USAGE);
    return 0;
  }
  const table = storedTable(o.engine);
  let record;
  if (o.fit) {
    record = JSON.parse(fs.readFileSync(o.fit, 'utf8'));
  } else {
    const load = loadRecorder();
    const command = ['node', 'match/calibrate.mjs', ...process.argv.slice(2)].join(' ');
    const { results, pgnFile, seconds } = await playAll(o, table, (line) => console.log(line));
    record = {
      command,
      date: new Date().toISOString(),
      engine: o.engine,
      tc: o.tc,
      concurrency: o.concurrency,
      seed: o.seed,
      seconds,
      load: load.stop(),
      pgn: pgnFile,
      results,
    };
  }
  const counted = countedGames(record.results, o.keepFlags, o.levelGames);
  const fit = fitRatings(counted, fixedRatings());
  record.fit = fit;
  record.fitted = `${o.keepFlags ? 'all games' : 'all games but those an anchor lost on time or by a hang'}; ${o.levelGames === 'all' ? 'every game between levels' : 'games between levels only with a level under 10% against the lowest anchor'}`;
  record.levelGames = o.levelGames;
  record.keepFlags = Boolean(o.keepFlags);
  // A new run's record, or an earlier run's fitted again: OUT/calibration.json.
  fs.mkdirSync(o.out, { recursive: true });
  fs.writeFileSync(path.join(o.out, 'calibration.json'), JSON.stringify(record, null, 1) + '\n');
  const levels = o.levelList.filter((l) => table[l]);
  console.log('');
  console.log(
    `${record.results.length} games at ${record.tc}, ${record.concurrency} at a time, ${Math.round(record.seconds)} s; ${record.date}`,
  );
  if (record.load)
    console.log(
      `load average (1 min, every 30 s): ${record.load.min.toFixed(1)} to ${record.load.max.toFixed(1)}, median ${record.load.median.toFixed(1)}`,
    );
  console.log(tableText(fit, counted, table, levels));
  const flags = Object.entries(timeLosses(record.results)).filter(([, p]) => Object.keys(p.flagged).length);
  const flagged = flags.reduce((n, [, p]) => n + Object.values(p.flagged).reduce((a, b) => a + b, 0), 0);
  console.log(
    `\ngames lost on time or by a hang: ${flagged} of ${record.results.length}${flagged ? '' : ' (none)'}; the fit counts ${counted.length} games (${record.fitted})`,
  );
  for (const [key, p] of flags)
    console.log(
      `  ${key}: ${Object.entries(p.flagged)
        .map(([who, n]) => `${who} ${n}`)
        .join(', ')} of ${p.games}`,
    );
  console.log('');
  console.log(markdownTable(fit, table, levels));
  return 0;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().then(
    (status) => process.exit(status),
    (error) => {
      killAll();
      console.error(`calibrate: ${error.stack || error}`);
      process.exit(1);
    },
  );
}
