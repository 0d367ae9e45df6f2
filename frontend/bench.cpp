#include <climits>
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "position/bitboards.h"
#include "position/keys.h"
#include "position/position.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

// 1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - -
// clang-format off
const int bench_color[64] = {
    6, 1, 1, 6, 6, 1, 1, 6,
    1, 6, 6, 6, 6, 1, 1, 1,
    6, 1, 6, 1, 1, 6, 1, 6,
    6, 6, 6, 1, 6, 6, 0, 6,
    6, 6, 1, 0, 6, 6, 6, 6,
    6, 6, 0, 6, 6, 6, 0, 6,
    0, 0, 0, 6, 6, 0, 0, 0,
    0, 6, 0, 6, 0, 6, 0, 6,
};
const int bench_piece[64] = {
    6, 3, 2, 6, 6, 3, 5, 6,
    0, 6, 6, 6, 6, 0, 0, 0,
    6, 0, 6, 4, 0, 6, 1, 6,
    6, 6, 6, 1, 6, 6, 1, 6,
    6, 6, 0, 0, 6, 6, 6, 6,
    6, 6, 0, 6, 6, 6, 0, 6,
    0, 0, 4, 6, 6, 0, 2, 0,
    3, 6, 2, 6, 3, 6, 5, 6,
};
// clang-format on

constexpr int BENCH_RUNS = 3;

void set_up_bench_position() {
    std::memcpy(board_piece, bench_piece, sizeof board_piece);
    std::memcpy(board_color, bench_color, sizeof board_color);
    side_to_move = WHITE;
    side_waiting = BLACK;
    castle_rights = 0;
    ep_square = NO_SQUARE;
    halfmove_clock = 0;
    search_ply = 0;
    game_length = 0;
    sync_piece_sets();
}

}  // namespace

void run_benchmark() {
    set_up_bench_position();
    time_limit = 10000;
    depth_limit = 5;
#if OXEL_TT
    compute_position_key();
#endif
    long best = 0;
    for (int run = 0; run < BENCH_RUNS; ++run) {
#if OXEL_TT
        tt_clear();  // every run starts from an empty table
#endif
        iterate_search(0);
        long elapsed = search_elapsed_ms(clock_ms());
        std::printf("Time: %ld ms\n", elapsed);
        if (run == 0 || elapsed < best) best = elapsed;
    }
    std::printf("\n");
    std::printf("Nodes: %ld\n", node_count);
    std::printf("Best time: %ld ms\n", best);
    print_speed(double(node_count), best);
}

void print_speed(double nodes, long ms) {
    if (ms == 0) {
        std::printf("(invalid)\n");
    } else {
        double rate = nodes / double(ms) * 1000.0;
        std::printf("Nodes per second: %d\n", rate >= double(INT_MAX) ? INT_MAX : int(rate));
    }
}
