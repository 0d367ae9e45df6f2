// The benchmark of what UCI plays, which OpenBench runs as "NAME bench" (frontend/openbench_main.cpp):
// positions of games searched to a fixed depth by the search of "go", with every option at its default.
// The console's "bench" is another, frontend/bench.h.
#pragma once

// What the benchmark measured: the nodes of all its searches and their time in microseconds.
struct UciBenchResult {
    long long nodes;
    long long microseconds;
};

// Searches every position of the benchmark, each as the first of a new game, and prints a line for
// each; the last position stays on the board. The count is the same on every run and every system.
UciBenchResult run_uci_benchmark();
