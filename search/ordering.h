// Move ordering: the principal-variation table, the boost of the previous line's move, the lazy pick
// of the next move to try, and the walk through a node's moves that both searchers take.
#pragma once

#include <cstdint>

#include "position/attack.h"
#include "position/keys.h"
#include "position/makemove.h"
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
// No move has the value NO_HASH_MOVE: its from square would be 255, which is no square.
inline uint16_t hash_move_of(Move m) {
    const int piece = (m.flags & MOVE_PROMOTION) ? m.promotion_piece - KNIGHT : 0;
    return uint16_t(m.from_square << 8 | piece << 6 | m.to_square);
}

// Raises the previous line's move at this ply, if the list has it; else stops following the line.
void boost_pv_move();

// Brings the move to try next into position `index` of the current ply's list: the hash move (hashing
// build), else the highest score, the earlier entry among equals.
void select_next_move(int index, uint16_t hash_move = NO_HASH_MOVE);

// The walk through a node's moves, best first, that both searchers take (a move picker): each step
// picks the next move of the current ply's list and makes it, passing over those that do_move refuses;
// the caller searches the child and unmakes the move. `safety` is the side to move's king_safety().
struct MoveWalk {
    int index, end;
    uint16_t hash_move;  // brought forward by the first pick only: a list holds it at most once
    KingSafety safety;
};

// Starts the walk of the current ply's list, which has just been generated.
inline MoveWalk start_move_walk(uint16_t hash_move, const KingSafety &safety) {
    return MoveWalk{ply_start[search_ply], ply_end[search_ply], hash_move, safety};
}

// Makes the walk's next move that do_move accepts and returns it in `move`; false once the list is
// done. Searching a move leaves the list as it was, so the walk picks from it as it stands. The child's
// key is computed once, for the move made only, and the hashing build starts loading its table slot
// before making the move, so that the slot is on its way while the board is updated: a node that cuts
// off on its first move pays for no other move's key.
inline bool make_next_move(MoveWalk &walk, Move &move) {
    while (walk.index < walk.end) {
        const int i = walk.index++;
        select_next_move(i, walk.hash_move);
        walk.hash_move = NO_HASH_MOVE;
        move = move_stack[i].move;
        const uint64_t key = key_after(move);
        tt_prefetch(key);
        if (do_move(move, key, walk.safety)) return true;
    }
    return false;
}

// Makes m, followed by the line of the child just searched, the line of this ply.
void update_pv(Move m);
