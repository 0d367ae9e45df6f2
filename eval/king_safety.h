// King safety, used while the opponent keeps more than KING_SAFETY_THRESHOLD in pieces: the king's
// square, its pawn shield and the enemy's pawn storm on its wing (or open files beside a king on the d-
// or e-file), multiplied by the opponent's pieces in whole units of MATERIAL_UNIT (eval/weights.h).
#pragma once

#include "eval/pawns.h"

// The score of the colour's king on `square`, with the pawn entry of the position at hand and the
// opponent's material in pieces (material_in_pieces).
int king_score(int colour, int square, const PawnInfo &pawns, int opponent_pieces);

// The parts of king_score, each already multiplied by the scale (opponent_pieces / MATERIAL_UNIT),
// worked out from the pawns on the board instead of the pawn entry: the king's square, and either the
// shield and storm of its wing or the open files around it.
struct KingTerms {
    int table, shield, storm, open_files;
};
KingTerms king_terms(int colour, int square, int opponent_pieces);

// Penalties (0 or negative) of one wing file, by file index (file + 1), for the colour's king.
int shield_score(int colour, int file_index);
int storm_score(int colour, int file_index);

// The shield and storm terms of the three wing files from file index `first` on, for the colour's
// king; and the open-file terms of the files around a king on file f (3 for d, 4 for e).
int wing_score(int colour, int first);
int open_file_score(int f);
