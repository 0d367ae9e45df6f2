// Moves and positions in words, for a screen reader: "Engine played knight to f6", "You played
// pawn takes bishop on d5, check", and the position as lists of pieces.
const NAMES = { p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king' };
const COLOURS = { w: 'White', b: 'Black' };

// A move as chess.js gives it, in words (without who played it).
export function moveWords(move) {
  let text;
  if (move.san.startsWith('O-O-O')) text = 'castled queenside';
  else if (move.san.startsWith('O-O')) text = 'castled kingside';
  else if (move.captured) text = `${NAMES[move.piece]} takes ${NAMES[move.captured]} on ${move.to}`;
  else text = `${NAMES[move.piece]} to ${move.to}`;
  if (move.promotion) text += `, promoting to ${NAMES[move.promotion]}`;
  if (move.san.endsWith('#')) text += ', checkmate';
  else if (move.san.endsWith('+')) text += ', check';
  return text;
}

// "Engine played knight to f6." — `who` is "Engine", "You", "White" or "Black".
export function playedWords(who, move) {
  return `${who} played ${moveWords(move)}.`;
}

// The position for the board's description: whose move, then each side's pieces.
export function positionWords(chess) {
  const lists = { w: [], b: [] };
  const order = 'kqrbnp';
  const pieces = chess.board().flat().filter(Boolean);
  pieces.sort((x, y) => order.indexOf(x.type) - order.indexOf(y.type));
  for (const piece of pieces) lists[piece.color].push(`${NAMES[piece.type]} ${piece.square}`);
  return `${COLOURS[chess.turn()]} to move. White: ${lists.w.join(', ')}. Black: ${lists.b.join(', ')}.`;
}
