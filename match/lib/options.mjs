// The command line of the match runner (see match/README.md).
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
export const DEFAULT_OPENINGS = path.join(HERE, 'openings', 'balanced.txt');

export const USAGE = `usage: node match/match.mjs -engine cmd=PROGRAM [KEY=VALUE...] -engine cmd=PROGRAM [KEY=VALUE...] [OPTION...]
An engine: cmd=PROGRAM (a path, or a name found on PATH or in /usr/games), and any of
  name=NAME            its name in the output and the PGN (default: the program's file name)
  proto=uci|xboard|xboard1   the protocol (default uci); xboard offers protocol 2 and falls back to 1,
                       xboard1 starts protocol 1 at once (for engines that say nothing to protover)
  arg=WORD             an argument of the program (again for each)
  dir=FOLDER           its working folder
  option.NAME=VALUE    a UCI option set at the start ("option.Move Overhead=50", quoted for the shell)
  tc=[MOVES/]SECONDS[+INCREMENT]   a game clock; or st=SECONDS a move, depth=PLIES, nodes=NODES
  featuretimeout=SECONDS     how long to wait for XBoard features (default 2)
Options:
  -each KEY=VALUE...   the same keys, for both engines
  -tc TC               the clock of both engines (default 10+0.1)
  -games N             games to play, in pairs with colours reversed (default 2)
  -concurrency N       games at once (default 1)
  -openings FILE       the openings (default match/openings/balanced.txt); -openorder sequential|random,
                       -openstart K (the first opening, from 1), -seed N (for the random order)
  -pgn FILE            write the games, each as it ends
  -results FILE        write the results and the summary as JSON
  -log FOLDER          write each game's conversation with the engines to FOLDER/game-N.log
  -sprt elo0=E0 elo1=E1 [alpha=0.05] [beta=0.05]   a pentanomial SPRT; the match stops at its verdict
  -maxmoves N          a draw after N moves of each side (default: no limit)
  -timemargin MS       how far past its clock a move may come (default 0)
  -grace MS            how long to wait for a move after an engine's time ran out before it is hung (default 1000)
  -hangtimeout SECONDS the wait for a move without a clock (depth, nodes) (default 60)
  -starttimeout SECONDS      the wait for an engine's answers when a game starts (default 10)
  -event NAME          the PGN's Event tag
  -quiet               no line per game, only the summary`;

export function parseTimeControl(text) {
  const m = /^(?:(\d+)\/)?(\d+(?:\.\d+)?|\d+:\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?$/.exec(text);
  if (!m) throw new Error(`bad time control "${text}": write [MOVES/]SECONDS[+INCREMENT], such as 10+0.1 or 40/60`);
  let seconds;
  if (m[2].includes(':')) {
    const [minutes, secs] = m[2].split(':');
    seconds = 60 * parseInt(minutes, 10) + parseFloat(secs);
  } else {
    seconds = parseFloat(m[2]);
  }
  const limit = {
    kind: 'clock',
    base: seconds * 1000,
    inc: m[3] ? parseFloat(m[3]) * 1000 : 0,
    moves: m[1] ? parseInt(m[1], 10) : 0,
  };
  if (!(limit.base > 0)) throw new Error(`bad time control "${text}": the clock must start above 0`);
  limit.text = text;
  return limit;
}

function positiveNumber(key, value) {
  const n = Number(value);
  if (!(n > 0) || !Number.isFinite(n)) throw new Error(`${key}= needs a number above 0, not "${value}"`);
  return n;
}

function applyKey(engine, word) {
  const eq = word.indexOf('=');
  if (eq <= 0) throw new Error(`"${word}" is not KEY=VALUE`);
  const key = word.slice(0, eq),
    value = word.slice(eq + 1);
  if (key.startsWith('option.')) engine.options[key.slice(7)] = value;
  else if (key === 'cmd') engine.cmd = value;
  else if (key === 'name') engine.name = value;
  else if (key === 'arg') engine.args.push(value);
  else if (key === 'dir') engine.dir = value;
  else if (key === 'proto') {
    if (!['uci', 'xboard', 'xboard1'].includes(value))
      throw new Error(`proto= is uci, xboard or xboard1, not "${value}"`);
    engine.proto = value;
  } else if (key === 'tc') engine.tc = parseTimeControl(value);
  else if (key === 'st') engine.tc = { kind: 'movetime', ms: positiveNumber(key, value) * 1000, text: `st ${value}` };
  else if (key === 'depth')
    engine.tc = { kind: 'depth', depth: Math.floor(positiveNumber(key, value)), text: `depth ${value}` };
  else if (key === 'nodes')
    engine.tc = { kind: 'nodes', nodes: Math.floor(positiveNumber(key, value)), text: `nodes ${value}` };
  else if (key === 'featuretimeout') engine.featureTimeout = positiveNumber(key, value) * 1000;
  else throw new Error(`unknown engine key "${key}"`);
}

function integer(flag, value, least) {
  const n = Number(value);
  if (!Number.isInteger(n) || n < least)
    throw new Error(`${flag} needs a whole number of at least ${least}, not "${value}"`);
  return n;
}

function number(flag, value, least) {
  const n = Number(value);
  if (!Number.isFinite(n) || n < least) throw new Error(`${flag} needs a number of at least ${least}, not "${value}"`);
  return n;
}

export function parseArgs(argv) {
  const engines = [];
  const each = [];
  const options = {
    tc: '10+0.1',
    games: 2,
    concurrency: 1,
    openings: DEFAULT_OPENINGS,
    openorder: 'sequential',
    openstart: 1,
    seed: 1,
    pgn: null,
    results: null,
    log: null,
    sprt: null,
    maxMoves: 0,
    marginMs: 0,
    graceMs: 1000,
    hangMs: 60000,
    startMs: 10000,
    event: 'oxel match',
    quiet: false,
  };
  let i = 0;
  const words = () => {
    // the KEY=VALUE words after a flag
    const out = [];
    while (i < argv.length && !argv[i].startsWith('-')) out.push(argv[i++]);
    return out;
  };
  const value = (flag) => {
    if (i >= argv.length) throw new Error(`${flag} needs a value`);
    return argv[i++];
  };
  while (i < argv.length) {
    const flag = argv[i++];
    switch (flag) {
      case '-engine':
        engines.push(words());
        break;
      case '-each':
        each.push(...words());
        break;
      case '-tc':
        options.tc = value(flag);
        break;
      case '-games':
        options.games = integer(flag, value(flag), 1);
        break;
      case '-concurrency':
        options.concurrency = integer(flag, value(flag), 1);
        break;
      case '-openings':
        options.openings = value(flag);
        break;
      case '-openorder':
        options.openorder = value(flag);
        if (!['sequential', 'random'].includes(options.openorder))
          throw new Error('-openorder is sequential or random');
        break;
      case '-openstart':
        options.openstart = integer(flag, value(flag), 1);
        break;
      case '-seed':
        options.seed = integer(flag, value(flag), 0);
        break;
      case '-pgn':
        options.pgn = value(flag);
        break;
      case '-results':
        options.results = value(flag);
        break;
      case '-log':
        options.log = value(flag);
        break;
      case '-sprt': {
        const sprt = { alpha: 0.05, beta: 0.05 };
        for (const word of words()) {
          const [key, v] = word.split('=');
          if (!['elo0', 'elo1', 'alpha', 'beta'].includes(key) || !Number.isFinite(Number(v)))
            throw new Error(`-sprt takes elo0= elo1= alpha= beta=, not "${word}"`);
          sprt[key] = Number(v);
        }
        if (sprt.elo0 === undefined || sprt.elo1 === undefined || !(sprt.elo1 > sprt.elo0))
          throw new Error('-sprt needs elo0= and elo1= with elo1 above elo0');
        if (!(sprt.alpha > 0 && sprt.alpha < 0.5 && sprt.beta > 0 && sprt.beta < 0.5))
          throw new Error('-sprt: alpha and beta lie between 0 and 0.5');
        options.sprt = sprt;
        break;
      }
      case '-maxmoves':
        options.maxMoves = integer(flag, value(flag), 1);
        break;
      case '-timemargin':
        options.marginMs = number(flag, value(flag), 0);
        break;
      case '-grace':
        options.graceMs = number(flag, value(flag), 0);
        break;
      case '-hangtimeout':
        options.hangMs = number(flag, value(flag), 0.001) * 1000;
        break;
      case '-starttimeout':
        options.startMs = number(flag, value(flag), 0.001) * 1000;
        break;
      case '-event':
        options.event = value(flag);
        break;
      case '-quiet':
        options.quiet = true;
        break;
      case '-h':
      case '-help':
      case '--help':
        options.help = true;
        break;
      default:
        throw new Error(`unknown option "${flag}"`);
    }
  }
  if (options.help) return { options, engines: [] };
  if (engines.length !== 2) throw new Error(`a match needs two engines (-engine cmd=... twice), not ${engines.length}`);
  const tc = parseTimeControl(options.tc);
  const setups = engines.map((engineWords) => {
    const engine = {
      name: '',
      cmd: '',
      args: [],
      dir: undefined,
      proto: 'uci',
      options: {},
      tc,
      featureTimeout: 2000,
      startTimeout: options.startMs,
    };
    for (const word of [...each, ...engineWords]) applyKey(engine, word);
    if (!engine.cmd) throw new Error('an engine needs cmd=PROGRAM');
    if (!engine.name) engine.name = path.basename(engine.cmd);
    return engine;
  });
  if (setups[0].name === setups[1].name) setups[1].name += '-2';
  return { options, engines: setups };
}
