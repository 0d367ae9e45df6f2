// The limits of a search and how it stops. The front ends set the limits: the allowance in
// milliseconds, the depth and the node count. The searchers count every node they enter; at every
// NODES_PER_CHECK-th the clock is read, and the search stops when its time is up, its node limit is reached, or
// the listener (the UCI loop, which reads its input there) asks it to. Stopping jumps straight back to
// the driver.
#pragma once

#include <csetjmp>
#include <cstdint>

#include "platform/clock.h"
#include "position/types.h"

// The allowance of the next search in milliseconds.
extern int32_t search_allowance_ms;
extern int depth_limit;
// The search stops on entering this node; LLONG_MAX when there is no limit. Node counts are 64-bit on
// every system (a long has 32 bits on Windows).
extern long long node_limit;

// UCI's "go mate N": the search ends once an iteration has proven a mate in N moves or fewer for the
// side to move; 0 when it looks for none. At most MATE_LIMIT_MAX: no mate lies deeper.
extern int mate_limit;
constexpr int MATE_LIMIT_MAX = PLY_LIMIT;
inline bool mate_limit_reached(int score) { return mate_limit > 0 && score >= MATE_SCORE - (2 * mate_limit - 1); }

// No search is given more than this (an "st" of years is cut to it), so that elapsed time, which wraps
// after 24 days, can always reach the stop time.
constexpr long long MAX_ALLOWANCE_MS = 1000000000;  // about eleven days

// What "st" stores in the depth limit, and the depth limit at start-up. 10000 plies lies far beyond any
// search.
constexpr int DEPTH_WITHOUT_LIMIT = 10000;
constexpr int START_DEPTH_LIMIT = 4;

// The clock of a search: millisecond readings, the start and the stop time.
extern int32_t search_start_ms;
extern int32_t search_stop_ms;  // start plus the allowance, in wrapping arithmetic

// Sets search_start_ms to now and search_stop_ms by the allowance, cut to MAX_ALLOWANCE_MS.
void start_search_clock();

// Milliseconds since the search began, in wrapping arithmetic, so that it is right whenever the
// readings wrap.
inline int32_t search_elapsed_ms(int32_t reading) { return int32_t(uint32_t(reading) - uint32_t(search_start_ms)); }

// Whether a reading lies at or beyond the stop time. Elapsed time is compared with the allowance, not
// readings with each other, so the test holds when the readings wrap.
inline bool time_is_up(int32_t reading) { return search_elapsed_ms(reading) >= search_elapsed_ms(search_stop_ms); }

extern long long node_count;       // nodes entered since the search began
extern long long next_check_node;  // the node count at which count_node next calls check_clock
extern int search_aborted;         // set just before the jump
extern std::jmp_buf abort_point;

// What the check also asks, when set: whether to stop the search now. Never set at the console or
// under XBoard, which read nothing while searching.
extern bool (*search_listener)();

constexpr int NODES_PER_CHECK = 1024;

// UCI has every search end its first iteration, so that the move it gives has been searched and its
// line printed: with first_iteration_ends set, a limit reached or a stop asked for while
// first_iteration_running (the driver's) is held in stop_held, and the search ends once that iteration
// ends. The listener is not asked again while a stop is held. The console and XBoard leave it unset: a
// search cut off before any root move was searched gives no move there.
extern bool first_iteration_ends;
extern bool first_iteration_running;
extern bool stop_held;

// A search starts counting from 0.
void start_node_count();

// Starts the allowance and the node limit of the running search anew from this moment (UCI's
// "ponderhit": the limits of a search that pondered count from then on); the start time stays.
void restart_limits_now();

// Leaves the search by jumping back to abort_point once its allowance is used up, its node limit is
// reached or the listener asks it to stop (or holds the stop, as first_iteration_ends says).
void check_clock();

// Leaves the search at once: sets search_aborted and jumps back to abort_point.
[[noreturn]] void abandon_search();

// Called by the searchers on entering a node: counts it and checks at every NODES_PER_CHECK-th node,
// and at the node limit if that comes first.
inline void count_node() {
    if (++node_count >= next_check_node) check_clock();
}
