// The clock: millisecond readings, the per-search allowance, node pacing and the abort of a search
// that has run out of time.
#pragma once

#include <csetjmp>
#include <cstdint>

// Milliseconds of the time of day, wrapping in 32 bits: only differences of readings mean anything.
int32_t clock_ms();

extern int time_limit;  // allowance of one search: seconds (oxel), hundredths of a second (oxel_tt)
extern int depth_limit;
extern int32_t search_start_ms;
extern int32_t search_stop_ms;  // start plus the allowance, in wrapping arithmetic
extern long node_count;  // nodes entered since the search began
extern int search_aborted;
extern std::jmp_buf abort_point;

// Sets search_start_ms and search_stop_ms for a search that begins now.
void start_search_clock();

// Milliseconds since the search began, in wrapping arithmetic, so that it is right at any time of day.
inline int32_t search_elapsed_ms(int32_t reading) { return int32_t(uint32_t(reading) - uint32_t(search_start_ms)); }

// Whether a reading lies at or beyond the stop time. Elapsed time is compared with the allowance, not
// readings with each other, so the test holds when the readings wrap.
inline bool time_is_up(int32_t reading) { return search_elapsed_ms(reading) >= search_elapsed_ms(search_stop_ms); }

// Leaves the search by jumping back to abort_point once its allowance is used up.
void check_clock();

// Called by the searchers on entering a node: counts it and looks at the clock every 1024th node.
inline void count_node() {
    if ((++node_count & 1023) == 0) check_clock();
}
