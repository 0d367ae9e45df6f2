#include "search/ordering.h"

#include "position/position.h"

Move pv_moves[PLY_LIMIT][PLY_LIMIT];
int pv_length[PLY_LIMIT];
int pv_follow;

void boost_pv_move() {
    pv_follow = 0;
    const uint32_t target = move_word(pv_moves[0][search_ply]);
    for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i) {
        if (move_word(move_stack[i].move) == target) {
            move_stack[i].order_score += PV_BOOST;
            pv_follow = 1;
            return;
        }
    }
}

// The hash move (hashing build) goes ahead of every score: the first entry that is the hash move, with
// its squares and, for a promotion, its piece, however its score compares. Otherwise the highest score
// wins, the earlier entry among equals, and nothing below the starting -1 is brought forward.
void select_next_move(int index, uint16_t hash_move) {
    const int end = ply_end[search_ply];
    int best = index;
    bool hash_move_found = false;
    if (hash_move != NO_HASH_MOVE) {
        for (int i = index; i < end; ++i) {
            if (hash_move_of(move_stack[i].move) == hash_move) {
                best = i;
                hash_move_found = true;
                break;
            }
        }
    }
    if (!hash_move_found) {
        int best_score = -1;
        for (int i = index; i < end; ++i) {
            if (move_stack[i].order_score > best_score) {
                best_score = move_stack[i].order_score;
                best = i;
            }
        }
    }
    const ScoredMove chosen = move_stack[best];
    move_stack[best] = move_stack[index];
    move_stack[index] = chosen;
}

void update_pv(Move m) {
    const int p = search_ply;
    pv_moves[p][p] = m;
    for (int j = p + 1; j < pv_length[p + 1]; ++j) pv_moves[p][j] = pv_moves[p + 1][j];
    pv_length[p] = pv_length[p + 1];
}
