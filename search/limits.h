// The limits of a search and how it stops. A front end builds the limits, a SearchLimits value, and
// hands it to the search, which holds it in force until it ends: the allowance in milliseconds, the
// depth, the node count and the mate to prove. The searchers count every node they enter; at every
// NODES_PER_CHECK-th the clock is read, and the search stops when its time is up, its node limit is
// reached, or the listener (the UCI loop, which reads its input there) asks it to. Stopping jumps
// straight back to the driver.
#pragma once

#include <climits>
#include <csetjmp>
#include <cstdint>

#include "platform/clock.h"
#include "position/types.h"

// 10000 plies lies far beyond any search: the depth of a search limited by time alone.
constexpr int DEPTH_WITHOUT_LIMIT = 10000;

// UCI's "go mate N" sets `mate`: the search ends once an iteration has proven a mate in N moves or
// fewer for the side to move; 0 when it looks for none. At most MATE_LIMIT_MAX: no mate lies deeper.
constexpr int MATE_LIMIT_MAX = PLY_LIMIT;

// The limits of one search. Node counts are 64-bit on every system (a long has 32 bits on Windows).
struct SearchLimits {
    int32_t allowance_ms = INT32_MAX;
    int depth = DEPTH_WITHOUT_LIMIT;  // iterations at most
    long long nodes = LLONG_MAX;      // the search stops on entering this node
    int mate = 0;
    bool first_iteration_ends = false;  // see stop_held
};

inline bool mate_limit_reached(int mate, int score) { return mate > 0 && score >= MATE_SCORE - (2 * mate - 1); }

// No search is given more than this (an "st" of years is cut to it), so that elapsed time, which wraps
// after 24 days, can always reach the stop time.
constexpr long long MAX_ALLOWANCE_MS = 1000000000;  // about eleven days

// The clock of a search: millisecond readings, the start and the stop time.
extern int32_t search_start_ms;
extern int32_t search_stop_ms;  // start plus the allowance, in wrapping arithmetic

// Sets search_start_ms to now and search_stop_ms by the allowance, cut to MAX_ALLOWANCE_MS.
void start_search_clock(int32_t allowance_ms);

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

// Puts the limits of a search in force as it starts: its clock starts and its count from 0.
void start_limits(const SearchLimits &limits);

// A search whose limits have first_iteration_ends (UCI's) ends its first iteration, so that the move it
// gives has been searched and its line printed: a limit reached or a stop asked for while
// first_iteration_running (the driver's) is held in stop_held, and the search ends once that iteration
// ends. The listener is not asked again while a stop is held. The console and XBoard leave it unset: a
// search cut off before any root move was searched gives no move there.
extern bool first_iteration_running;
extern bool stop_held;

// The limits of the running search (or of the last one).
const SearchLimits &limits_in_force();

// A level's node budget, which the driver puts in force from the level's second iteration on: the
// search stops on entering this node or at its limit, whichever comes first.
void limit_nodes_to_budget(long long budget);

// Puts these limits in force in the running search from this moment (UCI's "ponderhit": the limits of
// a search that pondered count from then on): its allowance and its node limit count from now; the
// start time stays.
void restart_limits_now(const SearchLimits &limits);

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
