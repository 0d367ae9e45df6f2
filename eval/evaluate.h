// The static evaluation: material, piece-square tables, pawn structure, rook files and king safety,
// in hundredths of a pawn from the side to move's point of view.
#pragma once

int evaluate_position();

// The colour's material in pieces: knights, bishops, rooks and queens by piece_value (the king adds
// nothing). King safety is scaled by the opponent's.
int material_in_pieces(int colour);
