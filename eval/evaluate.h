// The static evaluation: material, piece-square tables, pawn structure, rook files and king safety,
// in hundredths of a pawn from the side to move's point of view.
#pragma once

// The sum of the terms, held within EVAL_BOUND (eval/weights.h).
int evaluate_position();

#include <cstdint>

#include "eval/pawns.h"

// The colour's material in pieces: knights, bishops, rooks and queens by piece_value (the king adds
// nothing). King safety is scaled by the opponent's.
int material_in_pieces(int colour);

// The rook terms of the colour's rooks: files without pawns of their own colour, more for files without
// any (from the pawn entry); and the seventh row.
int rook_file_score(int colour, uint64_t rooks, const PawnInfo &pawns);
int rook_seventh_row_score(int colour, uint64_t rooks);
