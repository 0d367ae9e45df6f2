#!/usr/bin/env node
// Replays the games of a PGN that the runner wrote, with chess.js: every move must be legal, and a game
// that the rules ended must end in the position that the rule needs (mate, stalemate, repetition, the
// fifty-move rule, insufficient material). For scripts that count things in the games it gives, per
// move, the position before it, the move (SAN and coordinates), and the mover's score, depth and time.
//
//   node match/replay.mjs FILE.pgn            a line per game, and whether all is well (exit status 1 if not)
//   node match/replay.mjs --json FILE.pgn     the games as JSON, move by move
//
// From a script: import { readGames, replayGame } from "./replay.mjs".
import fs from 'node:fs';
import path from 'node:path';
import { Chess, DEFAULT_POSITION } from 'chess.js';
import { parseComment } from './lib/pgn.mjs';
import { coordinateOf } from './lib/openings.mjs';
import { ruleEnding } from './lib/game.mjs';

// The games of a PGN text: [{ tags, moves: [{ san, comment }], result, finalComment }].
export function readGames(text) {
  const games = [];
  let game = null;
  const tokenPattern = /\{([^}]*)\}|;[^\n]*|\(|\)|\$\d+|(1-0|0-1|1\/2-1\/2|\*)|(\d+\.(?:\.\.)?)|([^\s{}()]+)/g;
  const lines = text.split(/\r?\n/);
  let movetext = '';
  const finish = () => {
    if (!game) return;
    let depth = 0,
      m;
    tokenPattern.lastIndex = 0;
    while ((m = tokenPattern.exec(movetext))) {
      const token = m[0];
      if (token === '(') depth++;
      else if (token === ')') depth--;
      else if (depth > 0) continue;
      else if (m[1] !== undefined) {
        const last = game.moves[game.moves.length - 1];
        if (last && last.comment === undefined && !game.resultSeen) last.comment = m[1].trim();
        else game.finalComment = m[1].trim();
      } else if (m[2]) {
        game.result = m[2];
        game.resultSeen = true;
      } else if (m[4] && !/^\d+\.+$/.test(token)) {
        game.moves.push({ san: token });
      }
    }
    delete game.resultSeen;
    games.push(game);
    game = null;
    movetext = '';
  };
  for (const line of lines) {
    const tag = /^\s*\[(\w+)\s+"((?:[^"\\]|\\.)*)"\]\s*$/.exec(line);
    if (tag) {
      if (game && game.moves.length + movetext.length > 0 && movetext.trim()) finish();
      if (!game) game = { tags: {}, moves: [] };
      game.tags[tag[1]] = tag[2].replace(/\\(.)/g, '$1');
    } else if (game) {
      movetext += line + '\n';
      if (/(^|\s)(1-0|0-1|1\/2-1\/2|\*)\s*$/.test(line)) finish();
    }
  }
  finish();
  return games;
}

const RULE_TEXTS = [
  [/mates$/, 'checkmate'],
  [/stalemate/, 'stalemate'],
  [/insufficient material/, 'material'],
  [/threefold repetition/, 'repetition'],
  [/fifty-move rule/, 'fifty'],
];

// Replays one game: { ok, problems, plies: [{ ply, side, san, uci, fenBefore, book, cp, mate, depth, ms }],
// finalFen, rule }.
export function replayGame(game) {
  const start = game.tags.FEN || DEFAULT_POSITION;
  const chess = new Chess(start);
  const plies = [];
  const problems = [];
  for (const [i, entry] of game.moves.entries()) {
    const fenBefore = chess.fen();
    let move;
    try {
      move = chess.move(entry.san, { strict: false });
    } catch {
      problems.push(`move ${i + 1} (${entry.san}) is not legal in ${fenBefore}`);
      break;
    }
    plies.push({
      ply: i + 1,
      side: move.color,
      san: move.san,
      uci: coordinateOf(move),
      fenBefore,
      ...(entry.comment !== undefined ? parseComment(entry.comment) || {} : {}),
    });
  }
  const ending = ruleEnding(chess);
  const rule = ending && ending.reason;
  const said = RULE_TEXTS.find(([pattern]) => pattern.test(game.finalComment || ''));
  if (said && said[1] !== rule)
    problems.push(`it ends "${game.finalComment}", but the final position is ${rule || 'not ended by a rule'}`);
  if (said && said[1] === 'checkmate') {
    const winner = chess.turn() === 'w' ? '0-1' : '1-0';
    if (game.result !== winner) problems.push(`mate, but the result is ${game.result}`);
  } else if (said && game.result !== '1/2-1/2') problems.push(`a draw by the rules, but the result is ${game.result}`);
  if (game.tags.PlyCount && Number(game.tags.PlyCount) !== game.moves.length)
    problems.push(`PlyCount ${game.tags.PlyCount}, but ${game.moves.length} moves`);
  return { ok: problems.length === 0, problems, plies, finalFen: chess.fen(), rule };
}

function main() {
  const args = process.argv.slice(2);
  const json = args[0] === '--json';
  const file = json ? args[1] : args[0];
  if (!file) {
    console.error('usage: node match/replay.mjs [--json] FILE.pgn');
    return 2;
  }
  const games = readGames(fs.readFileSync(file, 'utf8'));
  let bad = 0;
  const out = [];
  for (const game of games) {
    const replay = replayGame(game);
    if (!replay.ok) bad++;
    if (json) {
      out.push({
        tags: game.tags,
        result: game.result,
        ending: game.finalComment,
        ok: replay.ok,
        problems: replay.problems,
        plies: replay.plies,
      });
    } else {
      const t = game.tags;
      console.log(
        `game ${t.Round}: ${t.White}-${t.Black} ${game.result} ${game.moves.length} plies${game.finalComment ? ` (${game.finalComment})` : ''}${replay.ok ? '' : `: ${replay.problems.join('; ')}`}`,
      );
    }
  }
  if (json) console.log(JSON.stringify(out, null, 1));
  else
    console.log(
      `${games.length} games replayed: ${bad ? `${bad} with problems` : 'every move legal, every ending as the rules have it'}`,
    );
  return bad ? 1 : 0;
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  process.exitCode = main();
}
