// The clocks the runner keeps for each side: the time left, the increment and the moves to the next
// time control, charged with the wall time from the command to the move.

// A side's clock at the start of the game under its time control `limit`.
export function startClock(limit) {
  if (limit.kind !== 'clock') return { remaining: Infinity, inc: 0, movesToGo: 0 };
  return { remaining: limit.base, inc: limit.inc, movesToGo: limit.moves || 0 };
}

// How long to wait for a move before calling the engine hung: its time and the grace, or the hang
// limit when it has no time of its own (a fixed depth).
export function replyWaitMs(limit, clock, options) {
  if (limit.kind === 'clock') return clock.remaining + options.graceMs;
  if (limit.kind === 'movetime') return limit.ms + options.graceMs;
  return options.hangMs;
}

// By how many milliseconds a move that took `elapsed` came too late, past the margin; at most 0 when
// in time.
export function lateness(limit, clock, elapsed, marginMs) {
  if (limit.kind === 'clock') return elapsed - clock.remaining - marginMs;
  if (limit.kind === 'movetime') return elapsed - limit.ms - marginMs;
  return -1;
}

// Charges a move that took `elapsed` to the clock: the time used, the increment, and the next control's
// time once its moves are played.
export function chargeMove(limit, clock, elapsed) {
  if (limit.kind !== 'clock') return;
  clock.remaining += clock.inc - elapsed;
  if (clock.movesToGo) {
    clock.movesToGo--;
    if (clock.movesToGo === 0) {
      clock.movesToGo = limit.moves;
      clock.remaining += limit.base;
    }
  }
}
