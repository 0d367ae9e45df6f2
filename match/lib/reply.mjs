// What an engine's reply to "play a move" comes to: a failure that ends the game, or a legal move,
// which this plays on `chess`.
import { failure, bareKing } from './endings.mjs';
import { lateness } from './clock.mjs';
import { coordinateOf, playCoordinate } from './openings.mjs';

// The move of a reply's text: coordinate notation, or the SAN that some XBoard engines send. Played
// on `chess`; null when it is no legal move there.
export function playReplyMove(chess, text) {
  const move = playCoordinate(chess, text);
  if (move || /^[a-h][1-8][a-h][1-8]/.test(text)) return move;
  try {
    return chess.move(text, { strict: true });
  } catch {
    return null;
  }
}

// The ending that a reply of `side` brings, before its move is looked at: it crashed, hung, resigned,
// refused a legal move, or was late. Null when the reply is a move that came in time.
export function replyFailure(reply, side, elapsed, { limit, clock, chess, options, describeExit }) {
  switch (reply.kind) {
    case 'exit':
      return failure(side, 'crash', describeExit());
    case 'timeout': {
      const detail =
        limit.kind === 'clock' || limit.kind === 'movetime'
          ? `no move ${(options.graceMs / 1000).toFixed(1)} s after its time ran out`
          : `no move within ${(options.hangMs / 1000).toFixed(1)} s`;
      return failure(side, 'hang', detail);
    }
    case 'resign':
      return failure(side, 'resign', '');
    case 'refused':
      return failure(side, 'refused', reply.text);
    default:
      break;
  }
  const over = lateness(limit, clock, elapsed, options.marginMs);
  if (over <= 0) return null;
  const detail = `its move came ${Math.round(over + options.marginMs)} ms late`;
  const other = side === 'w' ? 'b' : 'w';
  return bareKing(chess, other) ? { reason: 'time', detail, flagged: side } : failure(side, 'time', detail);
}

// The record of a move played in `elapsed` ms, with the score and depth the engine gave for it.
export function plyRecord(move, side, elapsed, info) {
  const ply = { uci: coordinateOf(move), san: move.san, side, ms: elapsed };
  if (info) {
    if (info.mate !== undefined) ply.mate = info.mate;
    else ply.cp = info.cp;
    if (info.depth !== undefined) ply.depth = info.depth;
  }
  return ply;
}
