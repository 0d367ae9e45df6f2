// The benchmark: the same middle-game position searched three times to depth 5.
#pragma once

// Searches the benchmark position three times and reports nodes, best time and speed. The benchmark
// position stays on the board.
void run_benchmark();

// Prints "Nodes per second: R" for `nodes` in `ms` milliseconds, or "(invalid)" when ms is 0.
void print_speed(double nodes, long ms);
