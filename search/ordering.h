// Move ordering: the principal-variation table, the boost of the previous line's move, and the lazy
// pick of the next move to try.
#pragma once

#include <cstdint>

#include "position/keys.h"
#include "position/position.h"
#include "position/types.h"
#include "search/tt.h"

constexpr int PV_BOOST = 10000000;
constexpr uint16_t NO_HASH_MOVE = 65535;

extern Move pv_moves[PLY_LIMIT][PLY_LIMIT];  // row p: the best line found by the last node at ply p
extern int pv_length[PLY_LIMIT];             // one past the last move of row p
extern int pv_follow;                        // 1 while the search still walks down the previous iteration's line

// The move kept in a table entry: from_square * 256 + to_square, and for a promotion the piece as well,
// in the two bits above the to square (knight 0 to queen 3). A pawn move onto the last row is always a
// promotion, so the squares alone tell every other move apart, and its value is that of the squares.
// No move has the value NO_HASH_MOVE: its from and to squares would both be 63.
inline uint16_t hash_move_of(Move m) {
    const int piece = (m.flags & MOVE_PROMOTION) ? m.promotion_piece - KNIGHT : 0;
    return uint16_t(m.from_square << 8 | piece << 6 | m.to_square);
}

// Raises the previous line's move at this ply, if the list has it; else stops following the line.
void boost_pv_move();

// Brings the move to try next into position `index` of the current ply's list: the hash move (hashing
// build), else the highest score, the earlier entry among equals.
void select_next_move(int index, uint16_t hash_move = NO_HASH_MOVE);

// Brings the move to try at `index` into place, as select_next_move does, and starts loading the table
// slot of the position it leads to (hashing build); returns that position's key. From its third move
// on, a node picks each move while the one before it is searched, so that the slot has that whole
// search to arrive: searching a move does not change the list, so the order is the same. The first two
// are picked as they are tried, since most nodes that cut off do so on their first move. A list holds
// the hash move at most once and the first pick brings it forward, so the later picks pass none.
inline uint64_t pick_move(int index, uint16_t hash_move) {
    select_next_move(index, hash_move);
    const uint64_t key = key_after(move_stack[index].move);
    tt_prefetch(key);
    return key;
}

// Makes m, followed by the line of the child just searched, the line of this ply.
void update_pv(Move m);
