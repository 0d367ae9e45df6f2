// The review's runner: every position of the main line searched by the engine in its worker, one
// after another, at the same "go" limits; a position already searched the same way is kept, so that
// a review stopped goes on where it stopped. Mate, stalemate and bare kings are scored by the rules,
// without a search. Each position's result goes on its node: {white, best, pv, go, eval}.
import { Chess, DEFAULT_POSITION } from 'chess.js';
import { fromWhite } from './evalbar.js';
import { evalText } from './review.js';

// The UCI position of a node of `tree`.
export function positionOf(tree, node) {
  const moves = tree.path(node).map((n) => n.move.lan);
  const start = tree.root.fen === DEFAULT_POSITION ? 'startpos' : `fen ${tree.root.fen}`;
  return `position ${start}${moves.length ? ' moves ' + moves.join(' ') : ''}`;
}

// The score of a position the rules decide, or null.
function byTheRules(fen) {
  const rules = new Chess(fen);
  if (rules.isCheckmate()) return { mate: 0, winner: fen.split(' ')[1] === 'w' ? 'b' : 'w' };
  if (rules.isStalemate() || rules.isInsufficientMaterial()) return { cp: 0 };
  return null;
}

export class Reviewer {
  // engine(): the engine to search with; setup: the option lines of its searches.
  constructor(engine, setup) {
    this.engine = engine;
    this.setup = setup;
    this.current = null; // the review running: {stopped}
  }

  get running() {
    return this.current !== null;
  }

  // Reviews the main line of `tree` with "go `go`"; onStep(done, total) after each position.
  // Resolves with {done, total} once it has ended or been stopped.
  async run(tree, go, onStep) {
    if (this.current) return null;
    const mine = (this.current = { stopped: false });
    const nodes = [tree.root, ...tree.mainLine()];
    let done = 0;
    for (const node of nodes) {
      if (mine.stopped) break;
      if (!(node.review && node.review.go === go && node.review.white)) {
        const fen = tree.fen(node);
        let found = null;
        const ruled = byTheRules(fen);
        if (ruled) found = { white: ruled, best: null, pv: [] };
        else {
          let last = null;
          const best = await this.engine()
            .search(
              positionOf(tree, node),
              go,
              (info) => {
                if (info.multipv === 1 && info.score) last = info;
              },
              this.setup,
            )
            .catch(() => null);
          if (mine.stopped) break; // a search cut short says nothing of the position
          if (last && best) found = { white: fromWhite(last.score, fen.split(' ')[1]), best, pv: last.pv };
        }
        if (found) node.review = { ...found, go, eval: evalText(found.white) };
      }
      done++;
      onStep(done, nodes.length);
    }
    this.current = null;
    return { done, total: nodes.length };
  }

  // Ends the review running: its search is stopped and its result dropped; run() then resolves.
  stop() {
    if (!this.current || this.current.stopped) return false;
    this.current.stopped = true;
    this.engine().stop();
    return true;
  }
}
