// A game's record as PGN: the moves from the start (the opening's moves marked {book}), and after each
// engine move a comment with the mover's own score and depth and the time it used, as
// {+0.35/12 0.521s} (a mate as +M3 or -M2; a move without a thinking line as {0.521s}); the last
// comment says how the game ended. replay.mjs reads it back.
import { START_FEN } from './openings.mjs';

export function scoreText(ply) {
  if (ply.mate !== undefined) return `${ply.mate > 0 ? '+' : '-'}M${Math.abs(ply.mate)}`;
  if (ply.cp !== undefined) return `${ply.cp >= 0 ? '+' : '-'}${(Math.abs(ply.cp) / 100).toFixed(2)}`;
  return null;
}

export function plyComment(ply) {
  if (ply.book) return 'book';
  const score = scoreText(ply);
  const time = `${(ply.ms / 1000).toFixed(3)}s`;
  if (score === null) return time;
  return `${score}/${ply.depth !== undefined ? ply.depth : 0} ${time}`;
}

function tag(name, value) {
  return `[${name} "${String(value).replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"]`;
}

function wrap(tokens) {
  const lines = [];
  let line = '';
  for (const token of tokens) {
    if (line && line.length + 1 + token.length > 79) {
      lines.push(line);
      line = token;
    } else {
      line = line ? `${line} ${token}` : token;
    }
  }
  if (line) lines.push(line);
  return lines.join('\n');
}

// game: the record of playGame; info: { event, site, date, timeControl }.
export function gameToPgn(game, info) {
  const tags = [
    tag('Event', info.event),
    tag('Site', info.site),
    tag('Date', info.date),
    tag('Round', game.number),
    tag('White', game.white),
    tag('Black', game.black),
    tag('Result', game.result || '*'),
  ];
  if (game.fen !== START_FEN) tags.push(tag('SetUp', '1'), tag('FEN', game.fen));
  if (info.timeControl) tags.push(tag('TimeControl', info.timeControl));
  tags.push(tag('PlyCount', game.plies.length));
  if (game.termination) tags.push(tag('Termination', game.termination));
  const fenWords = game.fen.split(' ');
  let moveNumber = parseInt(fenWords[5], 10) || 1;
  let black = fenWords[1] === 'b';
  const tokens = [];
  game.plies.forEach((ply, i) => {
    if (!black) tokens.push(`${moveNumber}.`);
    else if (i === 0) tokens.push(`${moveNumber}...`);
    tokens.push(ply.san, `{${plyComment(ply)}}`);
    if (black) moveNumber++;
    black = !black;
  });
  if (game.reasonText) tokens.push(`{${game.reasonText.replace(/[{}]/g, '')}}`);
  tokens.push(game.result || '*');
  return `${tags.join('\n')}\n\n${wrap(tokens)}\n\n`;
}

// The comment of an engine move read back: { score: { cp } | { mate }, depth, ms } (book: { book: true }).
export function parseComment(text) {
  const comment = text.trim();
  if (comment === 'book') return { book: true };
  let m = /^([+-])M(\d+)\/(\d+)\s+([\d.]+)s$/.exec(comment);
  if (m)
    return {
      mate: (m[1] === '-' ? -1 : 1) * parseInt(m[2], 10),
      depth: parseInt(m[3], 10),
      ms: parseFloat(m[4]) * 1000,
    };
  m = /^([+-]\d+\.\d+)\/(\d+)\s+([\d.]+)s$/.exec(comment);
  if (m) return { cp: Math.round(parseFloat(m[1]) * 100), depth: parseInt(m[2], 10), ms: parseFloat(m[3]) * 1000 };
  m = /^([\d.]+)s$/.exec(comment);
  if (m) return { ms: parseFloat(m[1]) * 1000 };
  return null;
}
