// The opening file: one opening a line, as its moves from the start position in coordinate notation
// and the position they reach, separated by ";", with a note after a second ";" (the generator writes
// stockfish's score there). Either part may stand alone: moves alone, or a FEN alone (a game from a
// set-up position, which an XBoard engine without setboard cannot be given). Blank lines and lines
// that start with "#" are comments.
//
//   e2e4 c7c5 g1f3 d7d6 ; rnbqkbnr/pp2pppp/3p4/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3 ; +0.21
import fs from 'node:fs';
import { Chess, DEFAULT_POSITION } from 'chess.js';

export const START_FEN = DEFAULT_POSITION;
const COORDINATE = /^([a-h][1-8])([a-h][1-8])([qrbnQRBN]?)$/;

// Plays coordinate move `text` in `chess`; returns chess.js's move, or null when it is not legal.
export function playCoordinate(chess, text) {
  const m = COORDINATE.exec(text);
  if (!m) return null;
  try {
    return chess.move({ from: m[1], to: m[2], promotion: m[3] ? m[3].toLowerCase() : undefined });
  } catch {
    return null;
  }
}

export function coordinateOf(move) {
  return move.from + move.to + (move.promotion || '');
}

// One line of the file: { moves, fen (where the game starts), note } or throws with the reason.
export function parseOpening(line) {
  const parts = line.split(';').map((part) => part.trim());
  let movesText = parts[0],
    fenText = parts[1] || '',
    note = parts[2] || '';
  if (parts.length === 1 && movesText.includes('/')) {
    fenText = movesText;
    movesText = '';
  }
  const moves = movesText ? movesText.split(/\s+/) : [];
  if (moves.length === 0) {
    if (!fenText) throw new Error('neither moves nor a FEN');
    let chess;
    try {
      chess = new Chess(fenText);
    } catch (error) {
      throw new Error(`bad FEN (${error.message})`);
    }
    return { moves: [], fen: chess.fen(), note };
  }
  const chess = new Chess();
  for (const move of moves) {
    if (!playCoordinate(chess, move)) throw new Error(`move ${move} is not legal there`);
  }
  if (fenText && fenText.split(/\s+/).slice(0, 4).join(' ') !== chess.fen().split(' ').slice(0, 4).join(' ')) {
    throw new Error(`the moves lead to ${chess.fen()}, not to the FEN given`);
  }
  return { moves, fen: START_FEN, note };
}

export function readOpenings(path) {
  const text = fs.readFileSync(path, 'utf8');
  const openings = [];
  text.split('\n').forEach((raw, index) => {
    const line = raw.trim();
    if (!line || line.startsWith('#')) return;
    try {
      openings.push(parseOpening(line));
    } catch (error) {
      throw new Error(`${path}:${index + 1}: ${error.message}`);
    }
  });
  if (openings.length === 0) throw new Error(`${path} holds no opening`);
  return openings;
}
