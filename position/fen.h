// Setting up a position from Forsyth-Edwards notation.
#pragma once

// Sets up the position that `fen` describes: placement, side to move, castling, en-passant square and
// the optional clocks. Returns nullptr on success, with search_ply and game_length at 0 and, in the
// hashing build, the key computed; the caller generates the moves. On failure returns a short reason
// and leaves the position untouched. Refused are malformed text and what the engine's rules cannot
// carry: not exactly one king a side, a pawn on the first or last rank, more than 16 men or 8 pawns on
// a side, the side not to move in check. Castling letters whose king and rook are not at home are
// dropped; an en-passant square without the pawn that has just passed it is ignored.
const char *load_fen(const char *fen);
