#include <climits>
#include <cstdio>
#include <cstring>

#include "frontend/movetext.h"
#include "position/makemove.h"
#include "position/position.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

void print_pv() {
    for (int j = 0; j < pv_length[0]; ++j) {
        std::printf(" ");
        print_move(pv_moves[0][j]);
    }
    std::printf("\n");
}

void print_thinking_line(int depth, int score) {
#if OXEL_TT
    std::printf("%3d  %5d  %ld  %9ld ", depth, score, long(search_elapsed_ms(clock_ms()) / 10), node_count);
#else
    std::printf("%3d  %9ld  %5d ", depth, node_count, score);
#endif
    print_pv();
}

}  // namespace

void iterate_search(int quiet) {
#if OXEL_TT
    tt_age();
#endif
    search_aborted = 0;
    if (setjmp(abort_point)) {
        // The clock abandoned the search: take back every move still on the board.
        while (search_ply != 0) undo_move();
        return;
    }
    start_search_clock();
    search_ply = 0;
    node_count = 0;
    std::memset(pv_moves, 0, sizeof pv_moves);
    std::memset(history_score, 0, sizeof history_score);
#if !OXEL_TT
    if (!quiet) std::printf("ply      nodes  score  pv\n");
#endif
    // Each ply's check extension adds at most one to the depth, so stopping short of the int range
    // keeps every depth the search computes inside it.
    const int last_depth = depth_limit < INT_MAX - PLY_LIMIT ? depth_limit : INT_MAX - PLY_LIMIT;
    for (int depth = 1; depth <= last_depth; ++depth) {
        pv_follow = 1;
        const int score = alpha_beta(-MATE_SCORE, MATE_SCORE, depth);
        if (!quiet) print_thinking_line(depth, score);
    }
}
