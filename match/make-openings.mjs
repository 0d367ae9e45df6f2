#!/usr/bin/env node
// Makes the file of balanced openings with Debian's stockfish: short random lines of plausible moves
// (at each ply a move drawn at random among those that stockfish, searching a few plies with several
// lines, scores within MARGIN of its best), kept only when stockfish, searching deeper, scores the
// position they reach within +-0.50 and the position is new. The same seed gives the same lines.
//
//   node match/make-openings.mjs [-count N] [-plies N] [-seed N] [-jobs N] [-stockfish PROGRAM] [-out FILE]
// (and -pickDepth, -pickLines, -margin, -checkDepth, -balance: the searches and the limits, below).
import fs from 'node:fs';
import { Chess } from 'chess.js';
import { EngineProcess } from './lib/process.mjs';
import { parseUciInfo } from './lib/engine.mjs';
import { playCoordinate } from './lib/openings.mjs';
import { randomFrom } from './lib/random.mjs';

const settings = {
  count: 500,
  plies: 8,
  seed: 22,
  stockfish: '/usr/games/stockfish',
  out: '-',
  pickDepth: 8,
  pickLines: 6,
  margin: 60,
  checkDepth: 16,
  balance: 50,
  jobs: 1,
};

function parse(argv) {
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^-+/, '');
    if (!(key in settings) || i + 1 >= argv.length) throw new Error(`unknown or empty option ${argv[i]}`);
    settings[key] = typeof settings[key] === 'number' ? Number(argv[i + 1]) : argv[i + 1];
    if (Number.isNaN(settings[key])) throw new Error(`${argv[i]} needs a number`);
  }
}

class Stockfish {
  constructor(program) {
    this.proc = new EngineProcess({ command: program, label: 'stockfish' });
  }

  async open() {
    await this.proc.start();
    this.proc.send('uci');
    await this.proc.waitFor((line) => {
      if (line.startsWith('id name')) this.version = line.slice(8);
      return line === 'uciok';
    }, 10000);
    this.proc.send('setoption name Threads value 1\nsetoption name Hash value 16\nisready');
    await this.proc.waitFor((line) => line === 'readyok', 10000);
  }

  // The scores (centipawns for the side to move; mates as +-100000) of the best `lines` moves.
  async search(moves, depth, lines) {
    const where = moves.length ? `startpos moves ${moves.join(' ')}` : 'startpos';
    this.proc.send(`setoption name MultiPV value ${lines}\nucinewgame\nposition ${where}\ngo depth ${depth}`);
    const best = new Map();
    const got = await this.proc.waitFor((line) => {
      const info = parseUciInfo(line.replace(/ multipv \d+/, '')); // every line, not only the first
      const pv = / pv (\S+)/.exec(line);
      if (info && !info.bound && pv && info.depth === depth) {
        best.set(pv[1], info.mate !== undefined ? Math.sign(info.mate) * 100000 : info.cp);
      }
      return line.startsWith('bestmove');
    }, 120000);
    if (got.kind !== 'line') throw new Error(`stockfish did not answer (${got.kind})`);
    return [...best.entries()].map(([move, score]) => ({ move, score })).sort((a, b) => b.score - a.score);
  }

  async close() {
    await this.proc.stop('quit');
  }
}

// Candidate line k draws its moves from a generator seeded with the seed and k, and the lines are kept
// in the order of k, so that the file does not depend on how the searches of the workers interleave.
async function candidate(stockfish, k) {
  const random = randomFrom((settings.seed * 1000003 + k * 7919) >>> 0);
  const chess = new Chess();
  const moves = [];
  for (let ply = 0; ply < settings.plies; ply++) {
    const candidates = await stockfish.search(moves, settings.pickDepth, settings.pickLines);
    const good = candidates.filter((c) => c.score >= candidates[0].score - settings.margin);
    if (good.length === 0) return null;
    playCoordinate(chess, good[Math.floor(random() * good.length)].move);
    moves.push(chess.history({ verbose: true }).at(-1).lan);
    if (chess.isGameOver()) return null;
  }
  const [best] = await stockfish.search(moves, settings.checkDepth, 1);
  if (!best || Math.abs(best.score) > settings.balance) return null;
  const white = chess.turn() === 'w' ? best.score : -best.score; // from White's side
  return { key: chess.fen().split(' ').slice(0, 4).join(' '), moves, fen: chess.fen(), white };
}

async function main() {
  parse(process.argv.slice(2));
  const workers = [...Array(settings.jobs)].map(() => new Stockfish(settings.stockfish));
  await Promise.all(workers.map((w) => w.open()));
  const results = new Map(); // k -> line or null
  let next = 0,
    keptSoFar = 0;
  const enough = () => {
    // The first lines in the order of k that are decided, new, and balanced.
    const seen = new Set(),
      kept = [];
    for (let k = 0; results.has(k); k++) {
      const line = results.get(k);
      if (line && !seen.has(line.key)) {
        seen.add(line.key);
        kept.push(line);
        if (kept.length === settings.count) return { kept, tried: k + 1 };
      }
    }
    return null;
  };
  try {
    await Promise.all(
      workers.map(async (stockfish) => {
        while (!enough()) {
          const k = next++;
          const line = await candidate(stockfish, k);
          results.set(k, line);
          if (line) process.stderr.write(`\r${++keptSoFar} balanced of ${results.size} lines`);
        }
      }),
    );
  } finally {
    await Promise.all(workers.map((w) => w.close()));
  }
  process.stderr.write('\n');
  const { kept, tried } = enough();
  const header = [
    '# Balanced openings for the match runner: the moves from the start position, the position they',
    "# reach, and stockfish's score of it from White's side, in pawns.",
    `# Made by: node match/make-openings.mjs ${process.argv.slice(2).join(' ')}`.trimEnd(),
    `# on ${new Date().toISOString().slice(0, 10)} with ${workers[0].version} (${settings.stockfish}), seed ${settings.seed}:`,
    `# ${settings.plies} plies, each drawn at random among stockfish's best ${settings.pickLines} moves at depth ${settings.pickDepth}`,
    `# that score within ${settings.margin} centipawns of the best; a line was kept when stockfish at depth`,
    `# ${settings.checkDepth} scores its position within +-${(settings.balance / 100).toFixed(2)} and the position was new (${kept.length} kept of the first ${tried} lines).`,
  ];
  const text =
    header.join('\n') +
    '\n' +
    kept
      .map((l) => `${l.moves.join(' ')} ; ${l.fen} ; ${l.white >= 0 ? '+' : ''}${(l.white / 100).toFixed(2)}`)
      .join('\n') +
    '\n';
  if (settings.out === '-') process.stdout.write(text);
  else fs.writeFileSync(settings.out, text);
}

main().catch((error) => {
  console.error(`make-openings: ${error.message}`);
  process.exit(1);
});
