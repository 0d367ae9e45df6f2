// The console's "perft n": the leaves below each root move and in all, with the time and the speed.
#pragma once

// The deepest perft allowed; a fuzzer lowers it, since it finds a perft of any depth at once.
extern int perft_depth_limit;

// Walks the tree `depth` plies deep and reports it; a depth outside 1..perft_depth_limit is refused.
void run_perft(int depth);
