#include "search/root_moves.h"

#include "position/position.h"

namespace {

Move root_moves[MAX_PLY_MOVES];
Move excluded_root_moves[MAX_PLY_MOVES];

bool in_set(Move m) {
    for (int i = 0; i < root_move_count; ++i)
        if (root_moves[i] == m) return true;
    return false;
}

bool excluded(Move m) {
    for (int i = 0; i < excluded_root_count; ++i)
        if (excluded_root_moves[i] == m) return true;
    return false;
}

}  // namespace

int root_move_count;
int excluded_root_count;

void exclude_root_move(Move m) {
    if (excluded_root_count < MAX_PLY_MOVES) excluded_root_moves[excluded_root_count++] = m;
}

void limit_root_moves(const Move *moves, int count) {
    root_move_count = count < MAX_PLY_MOVES ? count : MAX_PLY_MOVES;
    for (int i = 0; i < root_move_count; ++i) root_moves[i] = moves[i];
}

void keep_only_root_moves() {
    int kept = ply_start[search_ply];
    for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i)
        if ((root_move_count == 0 || in_set(move_stack[i].move)) && !excluded(move_stack[i].move))
            move_stack[kept++] = move_stack[i];
    ply_end[search_ply] = kept;
    ply_start[search_ply + 1] = kept;
}
