// The static evaluation: material, piece-square tables, pawn structure, rook files and king safety,
// in hundredths of a pawn from the side to move's point of view.
#pragma once

int evaluate_position();

// Each colour's material in pieces, counted at the start of every evaluation: knights, bishops, rooks
// and queens by piece_value (the king adds nothing). King safety reads the opponent's.
extern int material_pieces[2];
