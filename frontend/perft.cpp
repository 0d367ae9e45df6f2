#include "frontend/perft.h"

#include <cstdio>

#include "frontend/bench.h"
#include "platform/clock.h"
#include "position/perft.h"
#include "position/text.h"

// Moves are made down to ply `depth` and lists generated at the plies above it, which must all lie
// within the ply-indexed tables.
int perft_depth_limit = MAX_PLY;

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
        const unsigned long long leaves = perft(depth - 1);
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
