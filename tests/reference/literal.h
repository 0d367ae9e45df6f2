// The rules and the evaluation as first written, scanning the whole board: the reference that the
// engine's faster methods are checked against. Each gives exactly the results of the engine's own
// function of the same name on the current position.
#pragma once

#include <cstdint>

#include "position/types.h"

namespace literal {

int square_attacked(int square, int by_colour);
int side_in_check(int colour);
void generate_moves();
void generate_captures();
void select_next_move(int index, uint16_t hash_move);
int do_move(Move move);
void undo_move();

int evaluate_position();
int pawn_score_white(int square);
int pawn_score_black(int square);
int king_score_white(int square);
int king_score_black(int square);
int shield_score_white(int file_index);
int shield_score_black(int file_index);
int storm_score_white(int file_index);
int storm_score_black(int file_index);
extern int material_pieces[2];
extern int material_pawns[2];
extern int file_pawn_count[2][10];
extern int rear_pawn_row[2][10];

// The 1024 entries of the key table as first written out, as 2048 words, each entry's low half first.
extern const uint32_t key_words[2048];

}  // namespace literal
