// The benchmark: the same middle-game position searched three times to depth 5.
#pragma once

// What the benchmark measured: the nodes of one run and the best time of the three.
struct BenchResult {
    long long nodes;
    long best_ms;
};

// Searches the benchmark position three times and reports nodes, best time and speed. The benchmark
// position stays on the board.
BenchResult run_benchmark();

// Prints "Nodes per second: R" for `nodes` in `ms` milliseconds, or "(invalid)" when ms is 0.
void print_speed(double nodes, long ms);
