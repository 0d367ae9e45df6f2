// Perft: the leaves of the tree of legal moves, counted by walking the engine's own generator and
// do_move, called as the search calls it, so that it checks exactly the code the search uses.
#pragma once

#include <cstdint>

#include "position/attack.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"

// The leaves `depth` plies below the current position, counting only moves that do_move accepts.
// `visit` runs at every position reached by an accepted move, before its subtree is walked.
template <class Visit>
uint64_t perft(int depth, const Visit &visit) {
    if (depth == 0) return 1;
    generate_moves();
    const KingSafety safety = king_safety();
    uint64_t leaves = 0;
    for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i) {
        const Move move = move_stack[i].move;
        if (!do_move(move, key_after(move), safety)) continue;
        visit();
        leaves += perft(depth - 1, visit);
        undo_move();
    }
    return leaves;
}

inline uint64_t perft(int depth) {
    return perft(depth, [] {});
}
