// The page's game model without a browser: the tree of moves (variations kept, entered, left,
// promoted and deleted), PGN read and written with its comments, marks and variations, and the
// errors said in the page's own words. Run by node --test from the suite (tests/web/CMakeLists.txt).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Game } from '../../../web/src/game.js';
import { readPgn, writePgn, fenProblem } from '../../../web/src/pgn.js';

const sans = (game) => game.moves.map((m) => m.san).join(' ');
const mainSans = (game) =>
  game.tree
    .mainLine()
    .map((n) => n.move.san)
    .join(' ');

function played(...moves) {
  const game = new Game();
  for (const move of moves) assert.ok(game.play(move), `${move} is legal`);
  return game;
}

test('a move tried inside a game becomes a variation and loses nothing', () => {
  const game = played('e4', 'e5', 'Nf3', 'Nc6', 'Bb5', 'a6');
  game.show(2);
  game.play('d4');
  assert.equal(sans(game), 'e4 e5 d4');
  assert.equal(mainSans(game), 'e4 e5 Nf3 Nc6 Bb5 a6', 'the main line is whole');
  assert.ok(game.inVariation());
  // The same move tried again is the same node, not a second variation.
  game.show(2);
  game.play('d4');
  assert.equal(game.tree.root.children[0].children[0].children.length, 2);
  // The main move played again from there follows the game's own line when asked to.
  game.show(2);
  game.play('Nf3', true);
  assert.equal(sans(game), 'e4 e5 Nf3 Nc6 Bb5 a6');
  assert.equal(game.view, 3);
  assert.ok(!game.inVariation());
});

test('variations are entered, left, promoted and deleted', () => {
  const game = played('e4', 'e5', 'Nf3', 'Nc6');
  game.show(2);
  game.play('d4');
  game.play('exd4');
  game.show(2);
  game.play('f4');
  const e5 = game.node(2);
  assert.deepEqual(
    e5.children.map((n) => n.move.san),
    ['Nf3', 'd4', 'f4'],
  );
  // Among the moves tried after 1... e5: up and down walk the choices, from the move shown or from
  // the position before them.
  assert.equal(game.current().move.san, 'f4');
  assert.ok(game.switchVariation(-1));
  assert.equal(sans(game), 'e4 e5 d4 exd4');
  assert.ok(!game.switchVariation(+2));
  game.select(e5);
  assert.equal(sans(game), 'e4 e5 Nf3 Nc6');
  assert.ok(game.switchVariation(+1));
  assert.equal(game.current().move.san, 'd4', 'from the fork, the first variation');
  assert.ok(game.switchVariation(+1));
  assert.equal(game.current().move.san, 'f4');
  assert.ok(!game.switchVariation(+1));
  assert.ok(game.switchVariation(-1) && game.switchVariation(-1));
  assert.equal(game.current().move.san, 'Nf3');
  // Leaving goes back to the branching position on the line it branches from.
  game.select(e5.children[1].children[0]);
  assert.ok(game.leaveVariation());
  assert.equal(game.view, 2);
  assert.equal(sans(game), 'e4 e5 Nf3 Nc6');
  assert.ok(!game.leaveVariation(), 'the main line is no variation');
  // Promoting from deep inside the variation raises it to the main line; the old one is kept.
  game.select(e5.children[1].children[0]);
  assert.ok(game.promote());
  assert.equal(mainSans(game), 'e4 e5 d4 exd4');
  assert.deepEqual(
    e5.children.map((n) => n.move.san),
    ['d4', 'Nf3', 'f4'],
  );
  assert.equal(sans(game), 'e4 e5 d4 exd4', 'the line shown stays shown');
  assert.ok(!game.promote());
  // Delete takes the move shown and all after it; the position before it is shown.
  game.select(e5.children[1]);
  assert.ok(game.deleteHere());
  assert.deepEqual(
    e5.children.map((n) => n.move.san),
    ['d4', 'f4'],
  );
  assert.equal(game.current(), e5);
});

test('take back keeps a move that has moves after it, drops one that has none', () => {
  const game = played('d4', 'd5', 'c4');
  game.show(1);
  game.play('Nf6');
  assert.equal(game.undo().san, 'Nf6');
  assert.deepEqual(
    game.node(1).children.map((n) => n.move.san),
    ['d5'],
  );
  // "Play from here" ends the line shown where it is; the moves after it stay in the tree.
  game.select(game.node(1).children[0], true);
  game.truncate(1);
  assert.equal(sans(game), 'd4');
  assert.equal(mainSans(game), 'd4 d5 c4');
  assert.match(game.pgn(null, true), /\n1\. d4 \*\n$/, 'the game played from here is its record');
  assert.match(game.pgn(), /1\. d4 d5 2\. c4 \*/, 'the tree keeps the rest');
  game.playInGame('e5');
  assert.equal(sans(game), 'd4 e5');
  assert.equal(mainSans(game), 'd4 e5', 'the game played is the main line');
  assert.deepEqual(
    game.node(1).children.map((n) => n.move.san),
    ['e5', 'd5'],
    'the line it left is kept',
  );
  assert.equal(game.undo().san, 'e5');
  assert.equal(mainSans(game), 'd4 d5 c4');
});

const ANNOTATED = `[Event "Test"]
[Site "here"]
[Date "2024.01.02"]
[Round "1"]
[White "A"]
[Black "B"]
[Result "1-0"]
[WhiteElo "2700"]

{A game to test.} 1. e4 e5 2. Nf3 $1 {The usual move.} (2. f4 exf4 (2... d5) 3. Nf3) 2... Nc6 3. Bb5 a6 $6 4. Ba4 1-0`;

test('PGN keeps headers, comments, marks and nested variations through a round trip', () => {
  const read = readPgn(ANNOTATED);
  assert.equal(read.error, undefined);
  assert.equal(read.headers.WhiteElo, '2700');
  assert.equal(read.tree.root.comment, 'A game to test.');
  const nf3 = read.tree.mainLine()[2];
  assert.deepEqual(nf3.nags, ['$1']);
  assert.equal(nf3.comment, 'The usual move.');
  const e5 = read.tree.mainLine()[1];
  assert.deepEqual(
    e5.children.map((n) => n.move.san),
    ['Nf3', 'f4'],
  );
  assert.deepEqual(
    e5.children[1].children.map((n) => n.move.san),
    ['exf4', 'd5'],
  );
  const written = writePgn(read.tree, read.headers, '1-0');
  assert.match(written, /\[WhiteElo "2700"\]/);
  const flat = written.replace(/\s+/g, ' ');
  assert.ok(
    written.split('\n').every((line) => line.length < 80),
    'lines of at most 79 characters',
  );
  assert.match(flat, /2\. Nf3 \$1 \{The usual move\.\} \(2\. f4 exf4 \(2\.\.\. d5\) 3\. Nf3\) 2\.\.\. Nc6/);
  assert.match(flat, /a6 \$6 4\. Ba4 1-0/);
  // Written and read again, the same tree and headers.
  const again = readPgn(written);
  assert.equal(writePgn(again.tree, again.headers, '1-0'), written);
  // The game keeps the imported result while its main line is as it came.
  const game = new Game();
  assert.equal(game.loadPgn(ANNOTATED), null);
  assert.match(game.pgn(), /\[Result "1-0"\]/);
  assert.ok(game.play('Nf6')); // at the end: the game goes on, its result is open again
  assert.match(game.pgn(), /\[Result "\*"\]/);
});

test('a game kept and restored comes back with its tree, the line followed and the position shown', () => {
  const game = new Game();
  game.loadPgn(ANNOTATED);
  game.show(2);
  game.play('Bc4');
  game.show(2);
  const kept = JSON.parse(JSON.stringify(game.snapshot()));
  const back = new Game();
  assert.ok(back.restore(kept));
  assert.equal(sans(back), 'e4 e5 Bc4');
  assert.equal(back.view, 2);
  assert.equal(back.pgn(), game.pgn());
  // The older form: the start and the moves in UCI notation.
  const old = new Game();
  assert.ok(old.restore({ startFen: game.startFen, moves: ['e2e4', 'e7e5'], view: 1 }));
  assert.equal(sans(old), 'e4 e5');
  assert.ok(!old.restore({ startFen: game.startFen, moves: ['e2e5'] }));
});

test('what is wrong with a text is said in words: where, or which move', () => {
  const cases = [
    ['this is no game', /^not a game in PGN: the text at line 1, column \d+/],
    ['', /the text is empty/],
    ['1. e4 e5 2. Ke3 Nc6', /^not a game in PGN: 2\. Ke3 is not a legal move in its position$/],
    ['1. e4 e5 (1... Ke7 2. d4 Kd8 3. Qh5 Ke9) 2. Nf3', /not a game in PGN|3\.\.\. Ke9/],
    ['1. d4 d5 (1... Nf6 2. c4 Nxe4) 2. c4', /^not a game in PGN: 2\.\.\. Nxe4 is not a legal move in its position$/],
    ['[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n*', /its FEN header: this FEN is not a position/],
  ];
  for (const [text, said] of cases) assert.match(readPgn(text).error || '', said, JSON.stringify(text));
  assert.equal(fenProblem('8/8/4k3/8/3PK3/8/8/8 w - -'), null, 'four fields are a FEN');
  assert.match(fenProblem('8/8/4k3/8/3PK3/8/8/8'), /four to six fields .* this has 1/);
  assert.match(fenProblem('8/8/4k3/8/3PK3/8/8/9 w - - 0 1'), /^this FEN is not a position: /);
  assert.match(new Game().reset('rubbish w'), /four to six fields/);
});

test("a review judges each move by the chances it gives away, on lichess's scale", async () => {
  const { judge, summarise, chances, evalText, winPercent } = await import('../../../web/src/review.js');
  const cp = (value) => ({ cp: value });
  // The scale: even is 0, a mate is clipped to 1000 centipawns either way.
  assert.equal(chances(cp(0)), 0);
  assert.equal(chances({ mate: 3, winner: 'w' }), chances(cp(5000)));
  assert.ok(Math.abs(winPercent({ mate: 1, winner: 'b' }) - 2.45) < 0.05);
  // From White's and from Black's side: [mover, before, after, word].
  const cases = [
    ['w', cp(30), cp(20), null],
    ['w', cp(0), cp(-60), 'inaccuracy'], // loses 0.11
    ['w', cp(0), cp(-120), 'mistake'], // 0.22
    ['w', cp(0), cp(-180), 'blunder'], // 0.32
    ['b', cp(0), cp(120), 'mistake'],
    ['b', cp(0), cp(-300), null], // a gain is no loss
    ['w', cp(1000), cp(800), null], // won either way: the chances barely move
    ['b', { mate: 2, winner: 'b' }, cp(0), 'blunder'],
  ];
  for (const [colour, before, after, word] of cases)
    assert.equal(judge(colour, before, after).word, word, JSON.stringify([colour, before, after]));
  assert.ok(judge('w', cp(50), cp(50)).accuracy > 99.99, 'a move that loses nothing is accurate');
  assert.equal(evalText(cp(-35)), '-0.35');
  assert.equal(evalText({ mate: 4, winner: 'b' }), '#-4');
  // Counts and accuracy per side; a move whose positions are not searched yet is not judged.
  const { moves, sides } = summarise(['w', 'b', 'w', 'b'], [cp(20), cp(30), cp(10), cp(-200), null]);
  assert.deepEqual(
    moves.map((m) => m && m.word),
    [null, null, 'blunder', null],
  );
  assert.equal(sides.w.blunder, 1);
  assert.equal(sides.b.blunder + sides.b.mistake + sides.b.inaccuracy, 0);
  assert.ok(sides.w.accuracy < sides.b.accuracy);
  assert.equal(moves[3], null);
});

test('the review searches each position once, stops, goes on where it stopped, and scores mates by the rules', async () => {
  const { Reviewer } = await import('../../../web/src/reviewer.js');
  const { tree } = readPgn('1. f3 e5 2. g4 Qh4# 0-1');
  const asked = [];
  const engine = {
    search(position, go, onInfo) {
      asked.push(position);
      onInfo({ multipv: 1, score: { kind: 'cp', value: 25 }, pv: ['a2a3'] });
      return Promise.resolve('a2a3');
    },
    stop() {},
  };
  const reviewer = new Reviewer(() => engine, '');
  const first = await reviewer.run(tree, 'depth 3', (done) => {
    if (done === 2) reviewer.stop();
  });
  assert.deepEqual(first, { done: 2, total: 5 });
  assert.deepEqual(asked, ['position startpos', 'position startpos moves f2f3']);
  assert.ok(!reviewer.running);
  const second = await reviewer.run(tree, 'depth 3', () => {});
  assert.deepEqual(second, { done: 5, total: 5 });
  assert.equal(asked.length, 4, 'the positions searched before are not searched again; the mate is not searched');
  const end = tree.mainLine()[3];
  assert.deepEqual(end.review.white, { mate: 0, winner: 'b' });
  assert.equal(end.review.eval, '#-0');
  // Black's side to move after 1. f3: the engine's +25 for Black is -25 for White.
  assert.deepEqual(tree.mainLine()[0].review.white, { cp: -25 });
  // Another depth searches them all again.
  await reviewer.run(tree, 'depth 4', () => {});
  assert.equal(asked.length, 8);
});
