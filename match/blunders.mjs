#!/usr/bin/env node
// Counts, in the games of a PGN, the pieces that oxel's levels leave en prise, with stockfish's help.
//
//   node match/blunders.mjs FILE.pgn... [--depth N] [--player REGEX] [--jobs N]
//
// After each move of a player (by default every "level-N" below level 10), a piece of its (a knight,
// bishop, rook or queen) is en prise when the other side wins at least MIN_LOSS by an exchange on its
// square, beyond what the move itself captured (so a piece that has just taken and is taken back is an
// exchange, not a piece left), the player had a move that lost at least MIN_LOSS less, and stockfish, at full strength to the depth
// given (default 10), takes the piece too: its best move captures on that square, so the piece is no
// bait and taking it no mistake. A piece is left en prise for more than one move when it stands so
// after two of the player's moves in a row, on the same square. The script prints, per player, the
// games, the losses, the moves after which a piece stood en prise, and the games (and the lost ones)
// in which a piece was left en prise for more than one move: the figure that the levels' goal, at most
// one lost game in 50, is about. It also splits the pieces left en prise by what takes them: a bishop,
// rook or queen from three or more squares away ("from afar", what a beginner overlooks) or a piece
// close by; and it counts the mates in one the player had and did not play, and the moves after which
// the other side had a mate in one that another move would have denied it (both found exactly, by
// trying every move with chess.js).
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { Chess } from 'chess.js';
import { readGames, replayGame } from './replay.mjs';

const VALUE = { p: 100, n: 300, b: 300, r: 500, q: 900, k: 100000 };
const MIN_LOSS = 200;

function material(chess, colour) {
  let sum = 0;
  for (const row of chess.board()) {
    for (const cell of row)
      if (cell && cell.type !== 'k') sum += cell.color === colour ? VALUE[cell.type] : -VALUE[cell.type];
  }
  return sum;
}

// The captures on `square` that the side to move has, least valuable piece first.
function capturesOn(chess, square, moves = chess.moves({ verbose: true })) {
  return moves.filter((m) => m.to === square && m.captured).sort((a, b) => VALUE[a.piece] - VALUE[b.piece]);
}

// What the side to move wins by capturing on `square` and going on while it pays: at least 0, since it
// may stop.
function exchange(chess, square) {
  const [capture] = capturesOn(chess, square);
  if (!capture) return 0;
  chess.move(capture);
  const value = VALUE[capture.captured] - exchange(chess, square);
  chess.undo();
  return Math.max(0, value);
}

// How much the player (`colour`) loses by its move from `fenBefore` to `fen`: the most that the other
// side wins by an exchange that starts with the capture of one of the player's pieces (a static
// exchange on its square, with chess.js, legal captures only, the least valuable piece first, either
// side free to stop), less what the move itself captured; and that piece's square.
export function lossOf(fenBefore, fen, colour) {
  const chess = new Chess(fen);
  const gained = material(chess, colour) - material(new Chess(fenBefore), colour);
  const moves = chess.moves({ verbose: true });
  let worst = 0,
    square = null,
    taker = null;
  for (const target of new Set(moves.filter((m) => m.captured && m.captured !== 'p').map((m) => m.to))) {
    const [capture] = capturesOn(chess, target, moves);
    chess.move(capture);
    const won = VALUE[capture.captured] - exchange(chess, target);
    chess.undo();
    if (won > worst) ((worst = won), (square = target), (taker = capture));
  }
  return { loss: worst - Math.max(0, gained), square, afar: taker ? fromAfar(taker) : false };
}

// A capture by a bishop, rook or queen from three or more squares away.
export function fromAfar(move) {
  const files = Math.abs(move.from.charCodeAt(0) - move.to.charCodeAt(0));
  const ranks = Math.abs(Number(move.from[1]) - Number(move.to[1]));
  return 'brq'.includes(move.piece) && Math.max(files, ranks) >= 3;
}

// Whether the side to move at `fen` has a move after which the other side has no mate in one.
export function canAvoidMate(fen) {
  const chess = new Chess(fen);
  for (const move of chess.moves({ verbose: true })) {
    chess.move(move);
    const safe = chess.isGameOver() || matesInOne(chess.fen()).length === 0;
    chess.undo();
    if (safe) return true;
  }
  return false;
}

// The moves that mate at once from `fen`, in coordinates.
export function matesInOne(fen) {
  const chess = new Chess(fen);
  const mates = [];
  for (const move of chess.moves({ verbose: true })) {
    chess.move(move);
    if (chess.isCheckmate()) mates.push(move.from + move.to + (move.promotion || ''));
    chess.undo();
  }
  return mates;
}

// The square of the piece of `colour` that its move from `fenBefore` to `fen` leaves en prise, or null:
// it loses at least MIN_LOSS, and another move would have lost at least MIN_LOSS less (else the piece
// was lost already, not left).
export function pieceEnPrise(fenBefore, fen, colour) {
  const found = enPriseFound(fenBefore, fen, colour);
  return found && found.square;
}

// The same, with whether the piece is taken from afar: { square, afar } or null.
export function enPriseFound(fenBefore, fen, colour) {
  const { loss, square, afar } = lossOf(fenBefore, fen, colour);
  if (!square || loss < MIN_LOSS) return null;
  const chess = new Chess(fenBefore);
  for (const move of chess.moves({ verbose: true })) {
    chess.move(move);
    const other = lossOf(fenBefore, chess.fen(), colour).loss;
    chess.undo();
    if (other <= loss - MIN_LOSS) return { square, afar };
  }
  return null;
}

// A stockfish that answers "go depth N" for one position at a time.
class Analyser {
  constructor(depth) {
    this.depth = depth;
    this.process = spawn('stockfish', [], {
      stdio: ['pipe', 'pipe', 'ignore'],
      env: { ...process.env, PATH: `${process.env.PATH}:/usr/games` },
    });
    this.buffer = '';
    this.waiting = null;
    this.process.stdout.on('data', (data) => {
      this.buffer += data;
      let newline;
      while ((newline = this.buffer.indexOf('\n')) >= 0) {
        const line = this.buffer.slice(0, newline).trim();
        this.buffer = this.buffer.slice(newline + 1);
        if (this.waiting && line.startsWith(this.waiting.prefix)) {
          const { resolve } = this.waiting;
          this.waiting = null;
          resolve(line);
        }
      }
    });
    this.process.on('error', (error) => {
      console.error(`blunders: stockfish cannot be started (${error.message}); Debian's package stockfish brings it`);
      process.exit(2);
    });
  }

  ask(text, prefix) {
    return new Promise((resolve) => {
      this.waiting = { prefix, resolve };
      this.process.stdin.write(text);
    });
  }

  async bestMove(fen) {
    const line = await this.ask(`position fen ${fen}\ngo depth ${this.depth}\n`, 'bestmove');
    return line.split(/\s+/)[1];
  }

  async start() {
    await this.ask('uci\nsetoption name Threads value 1\nsetoption name Hash value 16\nisready\n', 'readyok');
  }

  close() {
    this.process.stdin.end('quit\n');
  }
}

// The en-prise moves of one player in one game: after which of its moves a piece stood en prise (as
// stockfish confirms), and whether one stood so after two of its moves in a row.
export async function gameBlunders(replay, colour, analyser) {
  const after = []; // for each of the player's moves, the squares en prise after it
  const plies = replay.plies;
  let afar = 0,
    hadMate = 0,
    missedMate = 0,
    allowedMate = 0;
  for (let i = 0; i < plies.length; i++) {
    if (plies[i].side !== colour || plies[i].book) continue;
    const fen = i + 1 < plies.length ? plies[i + 1].fenBefore : replay.finalFen;
    const confirmed = new Set();
    const found = enPriseFound(plies[i].fenBefore, fen, colour);
    // stockfish takes the piece, with whichever of its men: its best move ends on the piece's square.
    if (found && (await analyser.bestMove(fen)).slice(2, 4) === found.square) {
      confirmed.add(found.square);
      if (found.afar) afar++;
    }
    after.push({ ply: i + 1, squares: confirmed });
    const mates = matesInOne(plies[i].fenBefore);
    if (mates.length) {
      hadMate++;
      if (!mates.includes(plies[i].uci)) missedMate++;
    }
    if (!new Chess(fen).isGameOver() && matesInOne(fen).length && canAvoidMate(plies[i].fenBefore)) allowedMate++;
  }
  const enPrise = after.filter((a) => a.squares.size > 0).length;
  let twice = null;
  for (let k = 1; k < after.length; k++) {
    for (const square of after[k].squares)
      if (after[k - 1].squares.has(square)) twice = twice || { ply: after[k].ply, square };
  }
  return { moves: after.length, enPrise, twice, afar, hadMate, missedMate, allowedMate };
}

// The counts of the players in the games of `files` (the k-th of every n games, for a slice k/n).
async function countGames(files, depth, player, slice) {
  const analyser = new Analyser(depth);
  await analyser.start();
  const players = {};
  let index = 0;
  for (const file of files) {
    for (const game of readGames(fs.readFileSync(file, 'utf8'))) {
      index++;
      if ((index - 1) % slice.n !== slice.k) continue;
      const replay = replayGame(game);
      for (const [colour, name] of [
        ['w', game.tags.White],
        ['b', game.tags.Black],
      ]) {
        if (!player.test(name)) continue;
        const p = players[name] || (players[name] = newCounts());
        const counts = await gameBlunders(replay, colour, analyser);
        const lost = game.result === (colour === 'w' ? '0-1' : '1-0');
        p.games++;
        p.losses += lost ? 1 : 0;
        p.moves += counts.moves;
        for (const key of ['enPrise', 'afar', 'hadMate', 'missedMate', 'allowedMate']) p[key] += counts[key];
        if (counts.twice) {
          p.twice++;
          if (lost) {
            p.lostTwice++;
            p.examples.push(
              `${path.basename(file)}, game ${index} (${game.tags.White}-${game.tags.Black}), ply ${counts.twice.ply}, ${counts.twice.square}`,
            );
          }
        }
      }
    }
  }
  analyser.close();
  return players;
}

const COUNTED = [
  'games',
  'losses',
  'moves',
  'enPrise',
  'afar',
  'hadMate',
  'missedMate',
  'allowedMate',
  'lostTwice',
  'twice',
];
function newCounts() {
  const p = { examples: [] };
  for (const key of COUNTED) p[key] = 0;
  return p;
}

const percent = (n, of) => (of ? `${((100 * n) / of).toFixed(1)}%` : '-');

function report(players) {
  const names = Object.keys(players).sort((a, b) => a.localeCompare(b, 'en', { numeric: true }));
  console.log(
    'player      games  lost  moves  en prise after a move (from afar)  left en prise twice (lost games)  mates in one missed  mates in one allowed',
  );
  let games = 0,
    lostTwice = 0;
  for (const name of names) {
    const p = players[name];
    games += p.games;
    lostTwice += p.lostTwice;
    const enPrise = `${p.enPrise} ${percent(p.enPrise, p.moves)} (${p.afar})`;
    const missed = `${p.missedMate} of ${p.hadMate} ${percent(p.missedMate, p.hadMate)}`;
    const allowed = `${p.allowedMate} ${percent(p.allowedMate, p.moves)}`;
    console.log(
      `${name.padEnd(10)} ${String(p.games).padStart(6)} ${String(p.losses).padStart(5)} ${String(p.moves).padStart(6)}  ${enPrise.padStart(32)}  ${String(p.twice).padStart(12)} (${p.lostTwice})  ${missed.padStart(19)}  ${allowed.padStart(20)}`,
    );
  }
  console.log(`in all: ${lostTwice} of ${games} games lost with a piece left en prise for more than one move`);
  for (const name of names) for (const e of players[name].examples) console.log(`  ${name}: ${e}`);
}

async function main() {
  const args = process.argv.slice(2);
  let depth = 10,
    player = '^level-[1-9]$',
    jobs = 1,
    slice = null;
  const files = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--depth') depth = Number(args[++i]);
    else if (args[i] === '--player') player = args[++i];
    else if (args[i] === '--jobs') jobs = Number(args[++i]);
    else if (args[i] === '--slice')
      slice = args[++i]; // k/n, for the processes of --jobs
    else files.push(args[i]);
  }
  if (!files.length || !(depth >= 1) || !(Number.isInteger(jobs) && jobs >= 1)) {
    console.error('usage: node match/blunders.mjs FILE.pgn... [--depth N] [--player REGEX] [--jobs N]');
    return 2;
  }
  if (slice) {
    const [k, n] = slice.split('/').map(Number);
    process.stdout.write(JSON.stringify(await countGames(files, depth, new RegExp(player), { k, n })));
    return 0;
  }
  // --jobs N: N processes, each with every N-th game, their counts added up.
  const parts = await Promise.all(
    [...Array(jobs).keys()].map(
      (k) =>
        new Promise((resolve, reject) => {
          const child = spawn(
            process.execPath,
            [
              fileURLToPath(import.meta.url),
              ...files,
              '--depth',
              String(depth),
              '--player',
              player,
              '--slice',
              `${k}/${jobs}`,
            ],
            { stdio: ['ignore', 'pipe', 'inherit'] },
          );
          let out = '';
          child.stdout.on('data', (data) => (out += data));
          child.on('close', (status) =>
            status === 0 ? resolve(JSON.parse(out)) : reject(new Error(`a counting process failed (${status})`)),
          );
        }),
    ),
  );
  const players = {};
  for (const part of parts) {
    for (const [name, p] of Object.entries(part)) {
      const total = players[name] || (players[name] = newCounts());
      for (const key of COUNTED) total[key] += p[key];
      total.examples.push(...p.examples);
    }
  }
  report(players);
  return 0;
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  main().then((status) => {
    process.exitCode = status;
  });
}
