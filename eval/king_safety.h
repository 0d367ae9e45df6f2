// King safety, used while the opponent keeps more than 1200 in pieces: the king's square, its pawn
// shield and the enemy's pawn storm on its wing (or open files beside a king on the d- or e-file),
// multiplied by the opponent's pieces in whole units of 600.
#pragma once

int king_score_white(int square);
int king_score_black(int square);

// Penalties (0 or negative) of one wing file, by file index (file + 1).
int shield_score_white(int file_index);
int shield_score_black(int file_index);
int storm_score_white(int file_index);
int storm_score_black(int file_index);
