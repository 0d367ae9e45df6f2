// How a game ends: by the rules in the position, or by an engine's failure; the PGN's Termination tag
// and the sentence that the runner prints for each.
export const ENDINGS = {
  checkmate: 'normal',
  stalemate: 'normal',
  repetition: 'normal',
  fifty: 'normal',
  material: 'normal',
  maxmoves: 'adjudication',
  time: 'time forfeit',
  illegal: 'rules infraction',
  refused: 'rules infraction',
  crash: 'abandoned',
  hang: 'stalled connection',
  resign: 'normal',
};

// The rule that ends the game in `chess`'s position, or null.
export function ruleEnding(chess) {
  if (chess.isCheckmate()) return { reason: 'checkmate', winner: chess.turn() === 'w' ? 'b' : 'w' };
  if (chess.isStalemate()) return { reason: 'stalemate' };
  if (chess.isInsufficientMaterial()) return { reason: 'material' };
  if (chess.isThreefoldRepetition()) return { reason: 'repetition' };
  if (chess.isDrawByFiftyMoves()) return { reason: 'fifty' };
  return null;
}

// The ending in which `side` fails for `reason`: the other side wins.
export function failure(side, reason, detail) {
  return { reason, winner: side === 'w' ? 'b' : 'w', detail };
}

// The game's result as the PGN writes it.
export function resultOf(ending) {
  return ending.winner === 'w' ? '1-0' : ending.winner === 'b' ? '0-1' : '1/2-1/2';
}

const COLOUR = { w: 'White', b: 'Black' };

// The sentence for an ending, naming the side that failed by its engine's name.
export function describe(ending, names) {
  const loser = ending.flagged || (ending.winner === 'w' ? 'b' : 'w');
  switch (ending.reason) {
    case 'checkmate':
      return `${COLOUR[ending.winner]} mates`;
    case 'stalemate':
      return 'Draw by stalemate';
    case 'material':
      return 'Draw by insufficient material';
    case 'repetition':
      return 'Draw by threefold repetition';
    case 'fifty':
      return 'Draw by the fifty-move rule';
    case 'maxmoves':
      return `Draw by the limit of ${ending.detail}`;
    case 'time':
      return ending.winner
        ? `${COLOUR[loser]} (${names[loser]}) loses on time${ending.detail ? ` (${ending.detail})` : ''}`
        : `${COLOUR[loser]} (${names[loser]}) ran out of time${ending.detail ? ` (${ending.detail})` : ''}, and ${COLOUR[loser === 'w' ? 'b' : 'w']} has no mating material: draw`;
    case 'illegal':
      return `${COLOUR[loser]} (${names[loser]}) plays an illegal move: ${ending.detail}`;
    case 'refused':
      return `${COLOUR[loser]} (${names[loser]}) refused the legal move ${ending.detail}`;
    case 'crash':
      return `${COLOUR[loser]} (${names[loser]}) crashed: ${ending.detail}`;
    case 'hang':
      return `${COLOUR[loser]} (${names[loser]}) hangs: ${ending.detail}`;
    case 'resign':
      return `${COLOUR[loser]} (${names[loser]}) resigns`;
    default:
      return ending.reason;
  }
}

// Only a bare king cannot mate by any series of legal moves: a flag that falls against one is a draw.
export function bareKing(chess, colour) {
  return (
    chess
      .board()
      .flat()
      .filter((square) => square && square.color === colour).length === 1
  );
}
