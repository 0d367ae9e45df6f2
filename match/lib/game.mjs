// One game between two engines: fresh processes for both, the opening played in, then each move asked
// for with the clocks the runner keeps (wall time from the command to the move), checked and played
// with chess.js, until the rules end the game or an engine fails (time, an illegal move, a crash, a
// hang, a resignation).
import { Chess } from "chess.js";
import { createEngine, EngineFault } from "./engine.mjs";
import { playCoordinate, coordinateOf, START_FEN } from "./openings.mjs";
import { now } from "./process.mjs";

// Every way a game ends, with the PGN's Termination tag.
export const ENDINGS = {
  checkmate: "normal", stalemate: "normal", repetition: "normal", fifty: "normal", material: "normal",
  maxmoves: "adjudication", time: "time forfeit", illegal: "rules infraction", refused: "rules infraction", crash: "abandoned",
  hang: "stalled connection", resign: "normal",
};

// The rule that ends the game in `chess`'s position, or null.
export function ruleEnding(chess) {
  if (chess.isCheckmate()) return { reason: "checkmate", winner: chess.turn() === "w" ? "b" : "w" };
  if (chess.isStalemate()) return { reason: "stalemate" };
  if (chess.isInsufficientMaterial()) return { reason: "material" };
  if (chess.isThreefoldRepetition()) return { reason: "repetition" };
  if (chess.isDrawByFiftyMoves()) return { reason: "fifty" };
  return null;
}

const COLOUR = { w: "White", b: "Black" };

function describe(ending, names) {
  const loser = ending.flagged || (ending.winner === "w" ? "b" : "w");
  switch (ending.reason) {
    case "checkmate": return `${COLOUR[ending.winner]} mates`;
    case "stalemate": return "Draw by stalemate";
    case "material": return "Draw by insufficient material";
    case "repetition": return "Draw by threefold repetition";
    case "fifty": return "Draw by the fifty-move rule";
    case "maxmoves": return `Draw by the limit of ${ending.detail}`;
    case "time":
      return ending.winner ? `${COLOUR[loser]} (${names[loser]}) loses on time${ending.detail ? ` (${ending.detail})` : ""}`
        : `${COLOUR[loser]} (${names[loser]}) ran out of time${ending.detail ? ` (${ending.detail})` : ""}, and ${COLOUR[loser === "w" ? "b" : "w"]} has no mating material: draw`;
    case "illegal": return `${COLOUR[loser]} (${names[loser]}) plays an illegal move: ${ending.detail}`;
    case "refused": return `${COLOUR[loser]} (${names[loser]}) refused the legal move ${ending.detail}`;
    case "crash": return `${COLOUR[loser]} (${names[loser]}) crashed: ${ending.detail}`;
    case "hang": return `${COLOUR[loser]} (${names[loser]}) hangs: ${ending.detail}`;
    case "resign": return `${COLOUR[loser]} (${names[loser]}) resigns`;
    default: return ending.reason;
  }
}

// Only a bare king cannot mate by any series of legal moves: a flag that falls against one is a draw.
function bareKing(chess, colour) {
  return chess.board().flat().filter((square) => square && square.color === colour).length === 1;
}

function startClock(limit) {
  if (limit.kind !== "clock") return { remaining: Infinity, inc: 0, movesToGo: 0 };
  return { remaining: limit.base, inc: limit.inc, movesToGo: limit.moves || 0 };
}

// Plays game `number` (from 1): white and black are engine setups, opening { moves, fen }, options
// { graceMs, hangMs, maxMoves, log }. Returns the game's record.
export async function playGame({ number, white, black, opening, options }) {
  const chess = new Chess(opening.fen);
  const plies = [];  // { uci, san, side, book, ms, score, depth }
  for (const text of opening.moves) {
    const move = playCoordinate(chess, text);
    plies.push({ uci: coordinateOf(move), san: move.san, side: move.color, book: true });
  }
  const setups = { w: white, b: black };
  const names = { w: white.name, b: black.name };
  const logLines = [];
  const t00 = now();
  const log = options.log ? (who, direction, text) => logLines.push(`${((now() - t00) / 1000).toFixed(3)} ${who} ${direction} ${text}`) : null;
  const engines = { w: createEngine(white, log), b: createEngine(black, log) };
  const clocks = { w: startClock(white.tc), b: startClock(black.tc) };
  const record = { number, white: white.name, black: black.name, fen: opening.fen, openingPlies: opening.moves.length, plies, claims: [] };
  let ending = null;
  let interrupt = null;  // resolves when the side not to move fails (crash, resignation out of turn)
  const interrupted = new Promise((resolve) => (interrupt = resolve));

  const fail = (side, reason, detail) => ({ reason, winner: side === "w" ? "b" : "w", detail });

  try {
    // Start both; a program that cannot be started at all ends the whole match (thrown on).
    await Promise.all(["w", "b"].map((side) => engines[side].start()));
    for (const side of ["w", "b"]) {
      engines[side].ended().then((exit) => interrupt({ side, reason: "crash", detail: engines[side].describeExit(), exit }));
    }
    for (const side of ["w", "b"]) {
      const engine = engines[side];
      try {
        await engine.open();
        await engine.newGame({ fen: opening.fen, moves: [], played: [] }, setups[side].tc);
        if (engine.watchIdle) engine.watchIdle(side === "w", (event) => interrupt({ side, reason: event.kind, detail: "" }));
      } catch (error) {
        if (!(error instanceof EngineFault)) throw error;
        ending = fail(side, error.kind, error.message);
        break;
      }
    }
    if (engines.w.idName) record.whiteId = engines.w.idName;
    if (engines.b.idName) record.blackId = engines.b.idName;
    for (const side of ["w", "b"]) {
      if (engines[side].missingOptions && engines[side].missingOptions.length) record.missingOptions = { ...(record.missingOptions || {}), [side]: engines[side].missingOptions };
    }

    let moveNumber = 0;  // moves played by the engines
    while (!ending) {
      ending = ruleEnding(chess);
      if (ending) break;
      if (options.maxMoves && moveNumber >= 2 * options.maxMoves) {
        ending = { reason: "maxmoves", detail: `${options.maxMoves} moves` };
        break;
      }
      const side = chess.turn(), other = side === "w" ? "b" : "w";
      const engine = engines[side];
      const limit = setups[side].tc;
      const clock = { own: clocks[side], other: clocks[other], white: side === "w", limit };
      let waitMs = options.hangMs;
      if (limit.kind === "clock") waitMs = clocks[side].remaining + options.graceMs;
      else if (limit.kind === "movetime") waitMs = limit.ms + options.graceMs;
      const position = { fen: opening.fen, moves: plies.map((p) => p.uci), played: plies };
      const reply = await Promise.race([engine.play(position, clock, waitMs), interrupted]);
      if (reply.reason) {  // the interrupt: either engine crashed, or the other resigned
        ending = fail(reply.side, reply.reason, reply.detail);
        break;
      }
      const elapsed = (reply.t1 !== undefined ? reply.t1 : now()) - reply.t0;
      if (reply.kind === "exit") {
        ending = fail(side, "crash", engine.describeExit());
        break;
      }
      if (reply.kind === "timeout") {
        const detail = limit.kind === "clock" || limit.kind === "movetime"
          ? `no move ${(options.graceMs / 1000).toFixed(1)} s after its time ran out`
          : `no move within ${(options.hangMs / 1000).toFixed(1)} s`;
        ending = fail(side, "hang", detail);
        break;
      }
      if (reply.kind === "resign") {
        ending = fail(side, "resign", "");
        break;
      }
      if (reply.kind === "refused") {
        ending = fail(side, "refused", reply.text);
        break;
      }
      // A move: in time?
      const over = limit.kind === "clock" ? elapsed - clocks[side].remaining - options.marginMs
        : limit.kind === "movetime" ? elapsed - limit.ms - options.marginMs : -1;
      if (over > 0) {
        const detail = `its move came ${Math.round(over + options.marginMs)} ms late`;
        ending = bareKing(chess, other) ? { reason: "time", detail, flagged: side } : fail(side, "time", detail);
        break;
      }
      let move = playCoordinate(chess, reply.text);
      if (!move && !/^[a-h][1-8][a-h][1-8]/.test(reply.text)) {
        try {
          move = chess.move(reply.text, { strict: true });  // the SAN some XBoard engines send
        } catch {
          move = null;
        }
      }
      if (!move) {
        ending = fail(side, "illegal", `${reply.text || "(nothing)"} in ${chess.fen()}`);
        break;
      }
      const ply = { uci: coordinateOf(move), san: move.san, side, ms: elapsed };
      if (reply.info) {
        if (reply.info.mate !== undefined) ply.mate = reply.info.mate;
        else ply.cp = reply.info.cp;
        if (reply.info.depth !== undefined) ply.depth = reply.info.depth;
      }
      plies.push(ply);
      moveNumber++;
      if (limit.kind === "clock") {
        const own = clocks[side];
        own.remaining += own.inc - elapsed;
        if (own.movesToGo) {
          own.movesToGo--;
          if (own.movesToGo === 0) {
            own.movesToGo = limit.moves;
            own.remaining += limit.base;
          }
        }
        ply.clock = own.remaining;
      }
    }
  } finally {
    record.ending = ending;
    if (ending) {
      record.result = ending.winner === "w" ? "1-0" : ending.winner === "b" ? "0-1" : "1/2-1/2";
      record.reasonText = describe(ending, names);
      record.termination = ENDINGS[ending.reason];
      for (const side of ["w", "b"]) engines[side].gameOver(record.result, record.reasonText);
    }
    for (const side of ["w", "b"]) if (engines[side].claims) record.claims.push(...engines[side].claims.map((c) => ({ side, ...c })));
    await Promise.all(["w", "b"].map((side) => engines[side].close()));
    record.finalFen = chess.fen();
    if (options.log) record.log = logLines;
  }
  return record;
}
