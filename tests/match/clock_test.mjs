// The match runner's clocks and the judgement of a reply: what a move's time costs, when a move is
// late, and which ending each failing reply brings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { chargeMove, lateness, replyWaitMs, startClock } from '../../match/lib/clock.mjs';
import { describe, resultOf } from '../../match/lib/endings.mjs';
import { playReplyMove, replyFailure } from '../../match/lib/reply.mjs';

// chess.js is the runner's package, installed beside it in match/.
const { Chess } = createRequire(new URL('../../match/package.json', import.meta.url))('chess.js');
const OPTIONS = { graceMs: 2000, hangMs: 60000, marginMs: 10 };

test("a clock with moves to a control gets the next control's time once they are played", () => {
  const limit = { kind: 'clock', base: 60000, inc: 500, moves: 2 };
  const clock = startClock(limit);
  chargeMove(limit, clock, 1500); // 60000 + 500 - 1500
  assert.deepEqual(clock, { remaining: 59000, inc: 500, movesToGo: 1 });
  chargeMove(limit, clock, 9000); // the second move: the control's time comes again
  assert.deepEqual(clock, { remaining: 60000 + 50500, inc: 500, movesToGo: 2 });
  const depth = { kind: 'depth', depth: 5 };
  const none = startClock(depth);
  chargeMove(depth, none, 123456);
  assert.equal(none.remaining, Infinity);
});

test('how long a move is waited for, and by how much it was late', () => {
  const cases = [
    // limit, clock's time left, elapsed, wait, lateness
    [{ kind: 'clock', base: 1000, inc: 0 }, 800, 805, 2800, -5],
    [{ kind: 'clock', base: 1000, inc: 0 }, 800, 830, 2800, 20],
    [{ kind: 'movetime', ms: 100 }, Infinity, 111, 2100, 1],
    [{ kind: 'depth', depth: 3 }, Infinity, 99999, 60000, -1],
  ];
  for (const [limit, remaining, elapsed, wait, late] of cases) {
    const clock = { remaining, inc: 0, movesToGo: 0 };
    assert.equal(replyWaitMs(limit, clock, OPTIONS), wait, `${limit.kind} wait`);
    assert.equal(lateness(limit, clock, elapsed, OPTIONS.marginMs), late, `${limit.kind} elapsed ${elapsed}`);
  }
});

test('each failing reply ends the game against its side; a late flag against a bare king draws', () => {
  const limit = { kind: 'clock', base: 1000, inc: 0 };
  const chess = new Chess();
  const judge = (reply, elapsed, position = chess) =>
    replyFailure(reply, 'w', elapsed, {
      limit,
      clock: { remaining: 500 },
      chess: position,
      options: OPTIONS,
      describeExit: () => 'signal 11',
    });
  assert.deepEqual(judge({ kind: 'exit' }, 0), { reason: 'crash', winner: 'b', detail: 'signal 11' });
  assert.deepEqual(judge({ kind: 'timeout' }, 0), {
    reason: 'hang',
    winner: 'b',
    detail: 'no move 2.0 s after its time ran out',
  });
  assert.deepEqual(judge({ kind: 'resign' }, 0), { reason: 'resign', winner: 'b', detail: '' });
  assert.deepEqual(judge({ kind: 'refused', text: 'e2e4' }, 0), { reason: 'refused', winner: 'b', detail: 'e2e4' });
  assert.equal(judge({ kind: 'move', text: 'e2e4' }, 510), null); // within the margin
  assert.deepEqual(judge({ kind: 'move', text: 'e2e4' }, 600), {
    reason: 'time',
    winner: 'b',
    detail: 'its move came 100 ms late',
  });
  const bare = new Chess('4k3/8/8/8/8/8/8/Q3K3 w - - 0 1'); // Black has a bare king: no win for it
  const drawn = judge({ kind: 'move', text: 'a1a2' }, 600, bare);
  assert.deepEqual(drawn, { reason: 'time', detail: 'its move came 100 ms late', flagged: 'w' });
  assert.equal(resultOf(drawn), '1/2-1/2');
  assert.equal(
    describe(drawn, { w: 'oxel', b: 'fairymax' }),
    'White (oxel) ran out of time (its move came 100 ms late), and Black has no mating material: draw',
  );
});

test("a reply's move in coordinates or in SAN, and one that is no legal move", () => {
  const cases = [
    ['e2e4', 'e4'],
    ['Nf3', 'Nf3'],
    ['e7e5', null],
    ['e2e5', null],
    ['Qh5', null],
    ['', null],
  ];
  for (const [text, san] of cases) {
    const move = playReplyMove(new Chess(), text);
    assert.equal(move ? move.san : null, san, text);
  }
});
