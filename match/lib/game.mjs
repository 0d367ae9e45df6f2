// One game between two engines: fresh processes for both, the opening played in, then each move asked
// for with the clocks the runner keeps (wall time from the command to the move), checked and played
// with chess.js, until the rules end the game or an engine fails (time, an illegal move, a crash, a
// hang, a resignation). The endings are in endings.mjs, the clocks in clock.mjs, what a reply comes to
// in reply.mjs.
import { Chess } from 'chess.js';
import { chargeMove, replyWaitMs, startClock } from './clock.mjs';
import { createEngine, EngineFault } from './engine.mjs';
import { ENDINGS, describe, failure, resultOf, ruleEnding } from './endings.mjs';
import { playCoordinate, coordinateOf } from './openings.mjs';
import { now } from './process.mjs';
import { playReplyMove, plyRecord, replyFailure } from './reply.mjs';

export { ENDINGS, ruleEnding } from './endings.mjs';

const SIDES = ['w', 'b'];

// The game's start: the opening played in, and the record the game fills.
function openGame(number, white, black, opening) {
  const chess = new Chess(opening.fen);
  const plies = []; // { uci, san, side, book, ms, score, depth }
  for (const text of opening.moves) {
    const move = playCoordinate(chess, text);
    plies.push({ uci: coordinateOf(move), san: move.san, side: move.color, book: true });
  }
  const record = {
    number,
    white: white.name,
    black: black.name,
    fen: opening.fen,
    openingPlies: opening.moves.length,
    plies,
    claims: [],
  };
  return { chess, plies, record };
}

// Starts both engines and sets up their game; a failure of one then ends the game (returned), while a
// program that cannot be started at all ends the whole match (thrown on). `interrupt` hears an engine
// that ends, or falls idle out of turn.
async function startEngines(engines, setups, opening, record, interrupt) {
  await Promise.all(SIDES.map((side) => engines[side].start()));
  for (const side of SIDES) {
    engines[side]
      .ended()
      .then((exit) => interrupt({ side, reason: 'crash', detail: engines[side].describeExit(), exit }));
  }
  let ending = null;
  for (const side of SIDES) {
    const engine = engines[side];
    try {
      await engine.open();
      await engine.newGame({ fen: opening.fen, moves: [], played: [] }, setups[side].tc);
      if (engine.watchIdle)
        engine.watchIdle(side === 'w', (event) => interrupt({ side, reason: event.kind, detail: '' }));
    } catch (error) {
      if (!(error instanceof EngineFault)) throw error;
      ending = failure(side, error.kind, error.message);
      break;
    }
  }
  if (engines.w.idName) record.whiteId = engines.w.idName;
  if (engines.b.idName) record.blackId = engines.b.idName;
  for (const side of SIDES) {
    if (engines[side].missingOptions && engines[side].missingOptions.length)
      record.missingOptions = { ...(record.missingOptions || {}), [side]: engines[side].missingOptions };
  }
  return ending;
}

// One move of the side to move: asked for, judged, played and charged to its clock. Returns the
// ending it brings, or null.
async function playOneMove(game, engines, setups, clocks, interrupted, options) {
  const { chess, plies, opening } = game;
  const side = chess.turn(),
    other = side === 'w' ? 'b' : 'w';
  const engine = engines[side];
  const limit = setups[side].tc;
  const clock = { own: clocks[side], other: clocks[other], white: side === 'w', limit };
  const position = { fen: opening.fen, moves: plies.map((p) => p.uci), played: plies };
  const reply = await Promise.race([
    engine.play(position, clock, replyWaitMs(limit, clocks[side], options)),
    interrupted,
  ]);
  if (reply.reason) return failure(reply.side, reply.reason, reply.detail); // either engine crashed, or the other resigned
  const elapsed = (reply.t1 !== undefined ? reply.t1 : now()) - reply.t0;
  const failed = replyFailure(reply, side, elapsed, {
    limit,
    clock: clocks[side],
    chess,
    options,
    describeExit: () => engine.describeExit(),
  });
  if (failed) return failed;
  const move = playReplyMove(chess, reply.text);
  if (!move) return failure(side, 'illegal', `${reply.text || '(nothing)'} in ${chess.fen()}`);
  const ply = plyRecord(move, side, elapsed, reply.info);
  plies.push(ply);
  chargeMove(limit, clocks[side], elapsed);
  if (limit.kind === 'clock') ply.clock = clocks[side].remaining;
  return null;
}

// The record's ending, told to both engines, whose processes then end.
async function closeGame(record, ending, engines, chess, names, options, logLines) {
  record.ending = ending;
  if (ending) {
    record.result = resultOf(ending);
    record.reasonText = describe(ending, names);
    record.termination = ENDINGS[ending.reason];
    for (const side of SIDES) engines[side].gameOver(record.result, record.reasonText);
  }
  for (const side of SIDES)
    if (engines[side].claims) record.claims.push(...engines[side].claims.map((c) => ({ side, ...c })));
  await Promise.all(SIDES.map((side) => engines[side].close()));
  record.finalFen = chess.fen();
  if (options.log) record.log = logLines;
}

// Plays game `number` (from 1): white and black are engine setups, opening { moves, fen }, options
// { graceMs, hangMs, marginMs, maxMoves, log }. Returns the game's record.
export async function playGame({ number, white, black, opening, options }) {
  const { chess, plies, record } = openGame(number, white, black, opening);
  const setups = { w: white, b: black };
  const names = { w: white.name, b: black.name };
  const logLines = [];
  const t00 = now();
  const log = options.log
    ? (who, direction, text) => logLines.push(`${((now() - t00) / 1000).toFixed(3)} ${who} ${direction} ${text}`)
    : null;
  const engines = { w: createEngine(white, log), b: createEngine(black, log) };
  const clocks = { w: startClock(white.tc), b: startClock(black.tc) };
  let ending = null;
  let interrupt = null; // resolves when the side not to move fails (crash, resignation out of turn)
  const interrupted = new Promise((resolve) => (interrupt = resolve));
  try {
    ending = await startEngines(engines, setups, opening, record, interrupt);
    for (let moveNumber = 0; !ending; moveNumber++) {
      // moves played by the engines
      ending = ruleEnding(chess);
      if (ending) break;
      if (options.maxMoves && moveNumber >= 2 * options.maxMoves) {
        ending = { reason: 'maxmoves', detail: `${options.maxMoves} moves` };
        break;
      }
      ending = await playOneMove({ chess, plies, opening }, engines, setups, clocks, interrupted, options);
    }
  } finally {
    await closeGame(record, ending, engines, chess, names, options, logLines);
  }
  return record;
}
