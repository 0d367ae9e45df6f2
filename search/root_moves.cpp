/*
 * Holds a copied set of moves and cuts the root's generated list down to it.
 */
#include "search/root_moves.h"

#include "position/position.h"

namespace {

Move root_moves[MAX_PLY_MOVES];

bool in_set(Move m) {
    for (int i = 0; i < root_move_count; ++i)
        if (root_moves[i] == m) return true;
    return false;
}

}  // namespace

int root_move_count;

void limit_root_moves(const Move *moves, int count) {
    root_move_count = count < MAX_PLY_MOVES ? count : MAX_PLY_MOVES;
    for (int i = 0; i < root_move_count; ++i) root_moves[i] = moves[i];
}

void keep_only_root_moves() {
    // Entries move down in place and keep their order, since kept never passes i.
    int kept = ply_start[search_ply];
    for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i)
        if (in_set(move_stack[i].move)) move_stack[kept++] = move_stack[i];
    ply_end[search_ply] = kept;
    // The next ply's list must start where this one now ends.
    ply_start[search_ply + 1] = kept;
}
