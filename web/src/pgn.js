// A game in PGN, both ways, with its whole tree: headers, comments, annotation marks (NAGs) and
// variations, nested as deep as they go. Reading is @mliebelt/pgn-parser's (a grammar of the whole
// standard); every move is checked by chess.js from the position before it. Errors are said in the
// page's own words: where the text stops being PGN, or which move (number and SAN) is not legal.
import pgnParser from '@mliebelt/pgn-parser';
import { Chess, DEFAULT_POSITION, validateFen } from 'chess.js';
import { GameTree } from './gametree.js';

const ROSTER = ['Event', 'Site', 'Date', 'Round', 'White', 'Black', 'Result'];

// The marks a player writes after a move, and the numbers they stand for.
const SYMBOLS = {
  $1: '!',
  $2: '?',
  $3: '!!',
  $4: '??',
  $5: '!?',
  $6: '?!',
  $10: '=',
  $13: '∞',
  $14: '⩲',
  $15: '⩱',
  $16: '±',
  $17: '∓',
  $18: '+−',
  $19: '−+',
};

export function nagSymbol(nag) {
  return SYMBOLS[nag] || nag;
}

// A FEN as a person may paste it: blanks squeezed, and the two move counters added when only the
// first four fields are given (the half-move clock alone gets the move number 1).
export function completeFen(text) {
  const fields = String(text).trim().split(/\s+/);
  if (fields.length === 4) fields.push('0', '1');
  else if (fields.length === 5) fields.push('1');
  return fields.join(' ');
}

// What is wrong with a FEN, in words, or null when chess.js takes it.
export function fenProblem(text) {
  const fields = String(text).trim().split(/\s+/).filter(Boolean);
  if (fields.length < 4 || fields.length > 6)
    return `a FEN has four to six fields (the pieces, the side to move, castling, en passant, and the two move counters); this has ${fields.length}`;
  const check = validateFen(completeFen(text));
  if (check.ok) return null;
  const said = check.error.replace(/^Invalid FEN: /, '');
  return `this FEN is not a position: ${said.charAt(0).toLowerCase()}${said.slice(1)}`;
}

// "12." before White's move, "12..." before Black's, from the position before it.
export function moveNumber(fenBefore) {
  const fields = fenBefore.split(' ');
  return fields[1] === 'w' ? `${fields[5]}.` : `${fields[5]}...`;
}

// A line of moves in SAN from the position `fen`, numbered as PGN writes it: "8. g5 Nh7 9. e4".
export function numberedLine(fen, sans) {
  const fields = fen.split(' ');
  let number = Number(fields[5]) || 1,
    white = fields[1] === 'w';
  const out = [];
  sans.forEach((san, i) => {
    if (white) out.push(`${number}.`);
    else if (i === 0) out.push(`${number}...`);
    out.push(san);
    if (!white) number++;
    white = !white;
  });
  return out.join(' ');
}

function tagValue(value) {
  if (value && typeof value === 'object') return typeof value.value === 'string' ? value.value : null;
  if (typeof value === 'number') return String(value); // the parser reads Elo and the like as numbers
  return typeof value === 'string' ? value : null;
}

function readComment(move) {
  const diag = move.commentDiag || {};
  const parts = [move.commentAfter, diag.comment].filter((c, i, all) => c && all.indexOf(c) === i);
  return parts.join(' ').trim();
}

// The arrows ([%cal Ge2e4]) and circles ([%csl Rd4]) of a comment, as the board keeps them.
function readShapes(diag) {
  const shapes = [];
  for (const text of (diag && diag.colorArrows) || []) {
    const m = String(text).match(/^([A-Z])?([a-h][1-8])([a-h][1-8])$/);
    if (m) shapes.push({ from: m[2], to: m[3] });
  }
  for (const text of (diag && diag.colorFields) || []) {
    const m = String(text).match(/^([A-Z])?([a-h][1-8])$/);
    if (m) shapes.push({ square: m[2] });
  }
  return shapes;
}

class Refusal extends Error {}

function addLine(tree, from, moves) {
  let node = from;
  for (const pgnMove of moves) {
    const before = tree.fen(node);
    const san = pgnMove.notation.notation;
    let move = null;
    try {
      move = new Chess(before).move(san);
    } catch (e) {
      move = null;
    }
    if (!move) throw new Refusal(`${moveNumber(before)} ${san} is not a legal move in its position`);
    const child = tree.add(node, move);
    const comment = readComment(pgnMove);
    if (comment) child.comment = comment;
    if (pgnMove.commentMove) child.commentBefore = pgnMove.commentMove;
    if (pgnMove.nag) child.nags = pgnMove.nag.filter((n) => /^\$\d+$/.test(n));
    const shapes = readShapes(pgnMove.commentDiag);
    if (shapes.length) child.shapes = shapes;
    if (pgnMove.commentDiag && pgnMove.commentDiag.clk) child.clock = pgnMove.commentDiag.clk;
    for (const line of pgnMove.variations || []) addLine(tree, node, line);
    node = child;
  }
}

// Reads the first game of `text`: {headers, tree} or {error} in words.
export function readPgn(text) {
  text = String(text)
    .replace(/^\uFEFF/, '')
    .trim();
  if (!text) return { error: 'not a game in PGN: the text is empty' };
  let games;
  try {
    games = pgnParser.parseGames(text);
  } catch (e) {
    const at = e.location && e.location.start;
    const lines = text.split('\n');
    const near = at ? lines[at.line - 1].slice(Math.max(0, at.column - 1), at.column + 14).trim() : '';
    const where = at ? ` at line ${at.line}, column ${at.column}${near ? ` ("${near}")` : ''}` : '';
    return {
      error: `not a game in PGN: the text${where} is not a header, a move, a move number, a comment or a result`,
    };
  }
  const parsed = games && games[0];
  if (!parsed) return { error: 'not a game in PGN: no game found' };
  const headers = {};
  for (const [name, value] of Object.entries(parsed.tags || {})) {
    const text = tagValue(value);
    if (name !== 'messages' && text !== null) headers[name] = text;
  }
  let start = DEFAULT_POSITION;
  if (headers.FEN) {
    const problem = fenProblem(headers.FEN);
    if (problem) return { error: `not a game in PGN: its FEN header: ${problem}` };
    start = completeFen(headers.FEN);
  }
  if (!parsed.moves.length && !headers.FEN) return { error: 'not a game in PGN: it has no moves' };
  const tree = new GameTree(start);
  const opening = parsed.gameComment && (parsed.gameComment.comment || '');
  if (opening) tree.root.comment = opening;
  try {
    addLine(tree, tree.root, parsed.moves);
  } catch (e) {
    if (e instanceof Refusal) return { error: `not a game in PGN: ${e.message}` };
    throw e;
  }
  return { headers, tree };
}

function cleanComment(text) {
  return String(text)
    .replace(/[{}]/g, (c) => (c === '{' ? '(' : ')'))
    .replace(/\s+/g, ' ')
    .trim();
}

// The comment written after a move: the review's evaluation first, as [%eval], then the text.
function commentOf(node, withReview) {
  const parts = [];
  if (withReview && node.review && node.review.eval) parts.push(`[%eval ${node.review.eval}]`);
  if (node.clock) parts.push(`[%clk ${node.clock}]`);
  const arrows = node.shapes.filter((s) => s.to).map((s) => `G${s.from}${s.to}`);
  const circles = node.shapes.filter((s) => s.square).map((s) => `G${s.square}`);
  if (arrows.length) parts.push(`[%cal ${arrows.join(',')}]`);
  if (circles.length) parts.push(`[%csl ${circles.join(',')}]`);
  if (node.comment) parts.push(cleanComment(node.comment));
  return parts.join(' ');
}

// The moves of the line that begins with `first` and goes on by main continuations, each followed
// by its variations in brackets.
function writeLine(first, out, end = null, withReview = true) {
  let force = true;
  for (let node = first; node; node = node === end ? null : node.children[0]) {
    const before = node.move.before;
    if (node.commentBefore) (out.push(`{${cleanComment(node.commentBefore)}}`), (force = true));
    if (node.move.color === 'w' || force) out.push(moveNumber(before));
    out.push(node.move.san);
    const nags = [...node.nags];
    if (withReview && node.review && node.review.nag && !nags.includes(node.review.nag)) nags.push(node.review.nag);
    out.push(...nags);
    const comment = commentOf(node, withReview);
    if (comment) out.push(`{${comment}}`);
    force = Boolean(comment);
    const siblings = node.parent.children;
    if (siblings[0] === node && siblings.length > 1) {
      for (const variation of siblings.slice(1)) {
        out.push('(');
        writeLine(variation, out, null, withReview);
        out.push(')');
      }
      force = true;
    }
  }
}

// The movetext alone: comments, NAGs and variations, then the result.
// With `end`, a node of the main line, the main line stops there. With `withReview`, a review's
// evaluations go into the comments as [%eval] and its judgements into the marks.
export function writeMoves(tree, result = '*', end = null, withReview = true) {
  const out = [];
  if (tree.root.comment) out.push(`{${cleanComment(tree.root.comment)}}`);
  if (tree.root.children[0] && end !== tree.root) writeLine(tree.root.children[0], out, end, withReview);
  out.push(result);
  return out.join(' ').replace(/\( /g, '(').replace(/ \)/g, ')');
}

// Wraps movetext at 80 columns, as PGN asks, never inside a comment's word.
function wrap(text) {
  const lines = [];
  let line = '';
  const words = [];
  for (const word of text.split(' ')) {
    if (words.length && /^\(?\d+\.+$/.test(words[words.length - 1]))
      words[words.length - 1] += ` ${word}`; // "12. e4" together
    else words.push(word);
  }
  for (const word of words) {
    if (line && line.length + 1 + word.length > 79) {
      lines.push(line);
      line = word;
    } else line = line ? `${line} ${word}` : word;
  }
  if (line) lines.push(line);
  return lines.join('\n');
}

// The whole game: the seven headers in their order, then the others, then the movetext.
export function writePgn(tree, headers, result = '*', end = null, withReview = true) {
  const all = { ...headers, Result: result };
  if (tree.root.fen !== DEFAULT_POSITION) {
    all.SetUp = '1';
    all.FEN = tree.root.fen;
  } else {
    delete all.SetUp;
    delete all.FEN;
  }
  const names = [
    ...ROSTER,
    ...Object.keys(all).filter((n) => !ROSTER.includes(n) && all[n] !== undefined && all[n] !== null),
  ];
  const quote = (v) => String(v).replace(/\\/g, '\\\\').replace(/"/g, '\\"');
  const head = names.map((n) => `[${n} "${quote(all[n] ?? '?')}"]`);
  return `${head.join('\n')}\n\n${wrap(writeMoves(tree, result, end, withReview))}\n`;
}
