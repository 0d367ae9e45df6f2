// The static evaluation: material, piece-square tables, pawn structure, rook files and king safety,
// in hundredths of a pawn from the side to move's point of view.
#pragma once

int evaluate_position();

// The per-file summary that evaluate_position builds before it scores any piece; the pawn and king
// terms read it. File index = file + 1; indexes 0 and 9 are sentinel columns without pawns, so the
// neighbours of the a- and h-files need no edge test.
extern int material_pieces[2];       // knights, bishops, rooks and queens by piece_value
extern int material_pawns[2];
extern int file_pawn_count[2][10];
extern int rear_pawn_row[2][10];  // least-advanced pawn's row; -1 (White) or 8 (Black) on a pawnless file
