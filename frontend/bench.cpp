#include "frontend/bench.h"

#include <climits>
#include <cstdio>

#include "position/fen.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"

namespace {

const char *const BENCH_FEN = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1";
constexpr int BENCH_RUNS = 3;
constexpr int BENCH_DEPTH = 5;

}  // namespace

// Every run searches the same tree: the driver clears the history and the line before each, and the
// table is emptied. The search lists the root's moves itself, so none are listed here.
BenchResult run_benchmark() {
    load_fen(BENCH_FEN);  // a position that is always good
    // The console's settings after a bench are the bench's, as they always have been.
    time_limit = LONG_TIME_LIMIT;
    depth_limit = BENCH_DEPTH;
    long best = 0;
    for (int run = 0; run < BENCH_RUNS; ++run) {
        tt_clear();
        iterate_search({console_search_limits(), LevelSearch{}}, 0);  // always at full strength, whatever the level
        long elapsed = search_elapsed_ms(clock_ms());
        std::printf("Time: %ld ms\n", elapsed);
        if (run == 0 || elapsed < best) best = elapsed;
    }
    std::printf("\n");
    std::printf("Nodes: %lld\n", node_count);
    std::printf("Best time: %ld ms\n", best);
    print_speed(double(node_count), best);
    return BenchResult{node_count, best};
}

void print_speed(double nodes, long ms) {
    if (ms == 0) {
        std::printf("(invalid)\n");
    } else {
        double rate = nodes / double(ms) * 1000.0;
        std::printf("Nodes per second: %d\n", rate >= double(INT_MAX) ? INT_MAX : int(rate));
    }
}
