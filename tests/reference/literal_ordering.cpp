// The pick of the next move as first written: one scan that stops at the hash move (which only the
// hashing build's search passes) and otherwise keeps the highest score.
#include "position/position.h"
#include "search/ordering.h"
#include "tests/reference/literal.h"

namespace literal {

void select_next_move(int index, uint16_t hash_move) {
    int best = index, best_score = -1;
    for (int i = index; i < ply_end[search_ply]; ++i) {
        if (hash_move_of(move_stack[i].move) == hash_move) {
            best = i;
            break;
        }
        if (move_stack[i].order_score > best_score) {
            best_score = move_stack[i].order_score;
            best = i;
        }
    }
    ScoredMove chosen = move_stack[best];
    move_stack[best] = move_stack[index];
    move_stack[index] = chosen;
}

}  // namespace literal
