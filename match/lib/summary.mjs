// What a match adds up to, from the games' records: the first engine's wins, draws and losses, the
// game pairs, the endings, and per engine what it reported (scores, mates) set against the results.
import { gameElo, pairElo, pairOutcome, sprt, formatElo, formatInterval } from './stats.mjs';

// The points of `name` in a game.
export function pointsOf(game, name) {
  if (game.result === '1/2-1/2') return 0.5;
  const winner = game.result === '1-0' ? game.white : game.black;
  return winner === name ? 1 : 0;
}

// The engine's last reported score in the game, in centipawns (a mate counts as beyond any), or null.
function lastScore(game, side) {
  for (let i = game.plies.length - 1; i >= 0; i--) {
    const ply = game.plies[i];
    if (ply.side !== side || ply.book) continue;
    if (ply.mate !== undefined) return ply.mate > 0 ? Infinity : -Infinity;
    if (ply.cp !== undefined) return ply.cp;
  }
  return null;
}

function engineCounts(games, name) {
  const counts = {
    games: 0,
    points: 0,
    moves: 0,
    timeMs: 0,
    depthSum: 0,
    depthMoves: 0,
    lostOnTime: 0,
    illegal: 0,
    crashed: 0,
    hung: 0,
    resigned: 0,
    repetitionAbove300: 0,
    repetitionAbove200: 0,
    mateAnnouncedNotWon: 0,
  };
  for (const game of games) {
    const side = game.white === name ? 'w' : game.black === name ? 'b' : null;
    if (!side) continue;
    counts.games++;
    const points = pointsOf(game, name);
    counts.points += points;
    for (const ply of game.plies) {
      if (ply.side !== side || ply.book) continue;
      counts.moves++;
      counts.timeMs += ply.ms;
      if (ply.depth !== undefined) {
        counts.depthSum += ply.depth;
        counts.depthMoves++;
      }
    }
    const lost = points === 0;
    const reason = game.ending && game.ending.reason;
    if (lost && reason === 'time') counts.lostOnTime++;
    if (lost && (reason === 'illegal' || reason === 'refused')) counts.illegal++;
    if (lost && reason === 'crash') counts.crashed++;
    if (lost && reason === 'hang') counts.hung++;
    if (lost && reason === 'resign') counts.resigned++;
    if (reason === 'repetition') {
      const score = lastScore(game, side);
      if (score !== null && score > 300) counts.repetitionAbove300++;
      if (score !== null && score > 200) counts.repetitionAbove200++;
    }
    if (points < 1 && game.plies.some((ply) => ply.side === side && !ply.book && ply.mate > 0))
      counts.mateAnnouncedNotWon++;
  }
  return counts;
}

// The summary of `games` (records) between engines `first` and `second` (names), with the SPRT's
// parameters when asked.
export function summarise(games, first, second, sprtParams) {
  let wins = 0,
    draws = 0,
    losses = 0;
  for (const game of games) {
    const points = pointsOf(game, first);
    if (points === 1) wins++;
    else if (points === 0) losses++;
    else draws++;
  }
  // Pairs: games 2k-1 and 2k play the same opening with colours reversed.
  const byNumber = new Map(games.map((game) => [game.number, game]));
  const pairs = [0, 0, 0, 0, 0];
  for (const game of games) {
    if (game.number % 2 !== 1) continue;
    const partner = byNumber.get(game.number + 1);
    if (partner) pairs[pairOutcome(pointsOf(game, first), pointsOf(partner, first))]++;
  }
  const endings = {};
  for (const game of games) endings[game.reasonText] = (endings[game.reasonText] || 0) + 1;
  const summary = {
    first,
    second,
    games: games.length,
    wins,
    draws,
    losses,
    points: wins + draws / 2,
    elo: gameElo(wins, draws, losses),
    pairs,
    pairCount: pairs.reduce((a, b) => a + b, 0),
    pairElo: pairElo(pairs),
    endings,
    engines: { [first]: engineCounts(games, first), [second]: engineCounts(games, second) },
  };
  if (sprtParams) summary.sprt = { ...sprtParams, ...sprt(pairs, sprtParams) };
  return summary;
}

export function progressText(summary) {
  const { first, games, wins, draws, losses, points } = summary;
  let text = `${first} ${points}/${games} +${wins} =${draws} -${losses} (${((100 * points) / games).toFixed(1)}%) ${formatInterval(summary.elo)}`;
  if (summary.sprt)
    text += ` LLR ${summary.sprt.llr.toFixed(2)} (${summary.sprt.lower.toFixed(2)}, ${summary.sprt.upper.toFixed(2)})`;
  return text;
}

function pad(text, width) {
  return String(text).padStart(width);
}

export function summaryText(summary, { timeControl, concurrency, seconds }) {
  const { first, second } = summary;
  const lines = [];
  lines.push(
    `${first} vs ${second}: ${summary.games} games at ${timeControl}, ${concurrency} at a time, ${seconds.toFixed(0)} s`,
  );
  lines.push(
    `Score of ${first}: +${summary.wins} =${summary.draws} -${summary.losses}, ${summary.points}/${summary.games} (${((100 * summary.points) / summary.games).toFixed(1)}%)`,
  );
  const e = summary.elo;
  lines.push(`${formatInterval(e)} (95%: ${formatElo(e.low)} to ${formatElo(e.high)}), from the games`);
  if (summary.pairCount) {
    const p = summary.pairElo;
    lines.push(
      `Pairs of ${first} (points of 2: 0, 0.5, 1, 1.5, 2): ${summary.pairs.join(', ')} of ${summary.pairCount}; ${formatInterval(p)} (95%: ${formatElo(p.low)} to ${formatElo(p.high)}), from the pairs`,
    );
  }
  if (summary.sprt) {
    const s = summary.sprt;
    const verdict =
      s.verdict === 'H1'
        ? `H1 accepted (${first} is at least ${s.elo1} Elo better, as likely as the test allows)`
        : s.verdict === 'H0'
          ? `H0 accepted (${first} is not ${s.elo1} Elo better, at most ${s.elo0})`
          : 'no verdict yet';
    lines.push(
      `SPRT elo0=${s.elo0} elo1=${s.elo1} alpha=${s.alpha} beta=${s.beta}: LLR ${s.llr.toFixed(2)} (${s.lower.toFixed(2)}, ${s.upper.toFixed(2)}): ${verdict}`,
    );
  }
  lines.push('Endings:');
  for (const [reason, count] of Object.entries(summary.endings).sort((a, b) => b[1] - a[1]))
    lines.push(`  ${pad(count, 5)}  ${reason}`);
  const rows = [
    ['points', (c) => `${c.points}/${c.games}`],
    ['moves played', (c) => c.moves],
    ['average time a move (s)', (c) => (c.moves ? c.timeMs / c.moves / 1000 : 0).toFixed(3)],
    ['average depth', (c) => (c.depthMoves ? (c.depthSum / c.depthMoves).toFixed(1) : '-')],
    ['lost on time', (c) => c.lostOnTime],
    ['lost by an illegal move', (c) => c.illegal], // or by refusing a legal one
    ['lost by a crash', (c) => c.crashed],
    ['lost by a hang', (c) => c.hung],
    ['resigned', (c) => c.resigned],
    ['repetition draws above +3.00', (c) => c.repetitionAbove300],
    ['repetition draws above +2.00', (c) => c.repetitionAbove200],
    ['mate announced, not won', (c) => c.mateAnnouncedNotWon],
  ];
  const width = Math.max(first.length, second.length, 8) + 2;
  lines.push(`${''.padEnd(30)}${pad(first, width)}${pad(second, width)}`);
  for (const [label, get] of rows) {
    lines.push(
      `  ${label.padEnd(28)}${pad(get(summary.engines[first]), width)}${pad(get(summary.engines[second]), width)}`,
    );
  }
  return lines.join('\n');
}
