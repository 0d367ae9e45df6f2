// The clock: millisecond readings, the per-search allowance, node pacing and the abort of a search
// that has run out of time.
#pragma once

#include <csetjmp>
#include <cstdint>

// Milliseconds of a steady clock, wrapping in 32 bits: only differences of readings mean anything.
int32_t clock_ms();

extern int time_limit;  // allowance of one search: seconds (oxel), hundredths of a second (oxel_tt)
extern int search_time_ms;  // when not negative, the allowance in milliseconds in place of time_limit
extern int depth_limit;
extern int32_t search_start_ms;
extern int32_t search_stop_ms;  // start plus the allowance, in wrapping arithmetic
extern long node_count;  // nodes entered since the search began
extern long node_limit;  // the search stops on entering this node; LONG_MAX when there is no limit
extern long next_check_node;  // the node count at which count_node next calls check_clock
extern int search_aborted;
extern std::jmp_buf abort_point;

// What the clock check also asks, when set: whether to stop the search now. The UCI loop answers its
// input there. It is never set at the console or under XBoard, which read nothing while searching.
extern bool (*search_listener)();

constexpr int NODES_PER_CHECK = 1024;

// Sets search_start_ms and search_stop_ms for a search that begins now, node_count to 0 and the node
// of the first check.
void start_search_clock();

// Milliseconds since the search began, in wrapping arithmetic, so that it is right whenever the
// readings wrap.
inline int32_t search_elapsed_ms(int32_t reading) { return int32_t(uint32_t(reading) - uint32_t(search_start_ms)); }

// Whether a reading lies at or beyond the stop time. Elapsed time is compared with the allowance, not
// readings with each other, so the test holds when the readings wrap.
inline bool time_is_up(int32_t reading) { return search_elapsed_ms(reading) >= search_elapsed_ms(search_stop_ms); }

// Leaves the search by jumping back to abort_point once its allowance is used up, its node limit is
// reached or the listener asks it to stop. The clock is read at every 1024th node only.
void check_clock();

// Called by the searchers on entering a node: counts it and checks at every 1024th node, and at the
// node limit if that comes first.
inline void count_node() {
    if (++node_count >= next_check_node) check_clock();
}

// The allowance for one move under a game clock, in milliseconds: a share of the time left suited to
// the moves still to play (moves_to_go, or 0 when the clock does not say), plus what the increment
// leaves after the overhead, the time each move costs the clock besides the search. The share never
// plans to end a move with less than the reserve on the clock, which grows with the overhead.
int32_t clock_share_ms(long long time_left_ms, long long increment_ms, int moves_to_go, int overhead_ms);
