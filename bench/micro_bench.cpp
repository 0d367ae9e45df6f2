// Timings of the engine's hot paths with Google Benchmark: perft, the two generators, making and
// unmaking moves, and the evaluation, on a few fixed positions. Not a test: run it by hand
// (build/bench/oxel_micro_bench) to see where a change moves the time.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "eval/evaluate.h"
#include "position/attack.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/perft.h"
#include "position/position.h"

namespace {

const char *const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1",
};

void set_up(int index) {
    load_fen(positions[index]);
    generate_moves();
}

void BM_Perft(benchmark::State &state) {
    set_up(int(state.range(0)));
    uint64_t nodes = 0;
    for (auto _ : state) nodes += perft(4);
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Perft)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_GenerateMoves(benchmark::State &state) {
    set_up(int(state.range(0)));
    for (auto _ : state) {
        generate_moves();
        benchmark::DoNotOptimize(ply_end[0]);
    }
}
BENCHMARK(BM_GenerateMoves)->DenseRange(0, 2);

void BM_GenerateCaptures(benchmark::State &state) {
    set_up(int(state.range(0)));
    for (auto _ : state) {
        generate_captures();
        benchmark::DoNotOptimize(ply_end[0]);
    }
}
BENCHMARK(BM_GenerateCaptures)->DenseRange(0, 2);

// Every move of the list made and taken back, the refused ones included.
void BM_MakeUnmake(benchmark::State &state) {
    set_up(int(state.range(0)));
    for (auto _ : state) {
        for (int i = ply_start[0]; i < ply_end[0]; ++i)
            if (do_move(move_stack[i].move)) undo_move();
    }
    state.SetItemsProcessed(state.iterations() * (ply_end[0] - ply_start[0]));
}
BENCHMARK(BM_MakeUnmake)->DenseRange(0, 2);

void BM_Evaluate(benchmark::State &state) {
    set_up(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_position());
}
BENCHMARK(BM_Evaluate)->DenseRange(0, 2);

void BM_SideInCheck(benchmark::State &state) {
    set_up(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(side_in_check(side_to_move));
}
BENCHMARK(BM_SideInCheck)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
