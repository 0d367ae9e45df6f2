#include <cstdio>

#include "frontend/frontend.h"
#include "frontend/movetext.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/clock.h"

namespace {

// The leaves `depth` plies below the current position, counting only moves that do_move accepts.
unsigned long long count_leaves(int depth) {
    if (depth == 0) return 1;
    generate_moves();
    unsigned long long leaves = 0;
    for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i) {
        if (!do_move(move_stack[i].move)) continue;
        leaves += count_leaves(depth - 1);
        undo_move();
    }
    return leaves;
}

}  // namespace

// Moves are made down to ply `depth` and lists generated at the plies above it, which must all lie
// within the ply-indexed tables.
int perft_depth_limit = PLY_LIMIT - 1;

void run_perft(int depth) {
    if (depth < 1 || depth > perft_depth_limit) {
        std::printf("perft needs a depth from 1 to %d.\n", perft_depth_limit);
        return;
    }
    const int32_t start = clock_ms();
    generate_moves();  // the root moves in the order of generation, whatever a search made of them
    unsigned long long total = 0;
    for (int i = ply_start[0]; i < ply_end[0]; ++i) {
        const Move m = move_stack[i].move;
        if (!do_move(m)) continue;
        const unsigned long long leaves = count_leaves(depth - 1);
        undo_move();
        print_move(m);
        std::printf(": %llu\n", leaves);
        total += leaves;
    }
    const long elapsed = int32_t(uint32_t(clock_ms()) - uint32_t(start));
    std::printf("\nNodes: %llu\n", total);
    std::printf("Time: %ld ms\n", elapsed);
    print_speed(double(total), elapsed);
}
