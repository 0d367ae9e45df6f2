#include "search/clock.h"

#include <climits>

#include "position/types.h"

int time_limit = 10000;
int search_time_ms = -1;
int depth_limit = 4;
int32_t search_start_ms;
int32_t search_stop_ms;
long node_count;
long node_limit = LONG_MAX;
long next_check_node = NODES_PER_CHECK;
int search_aborted;
std::jmp_buf abort_point;
bool (*search_listener)();

namespace {

// An allowance larger than this (an "st" of years) is cut to it, so that elapsed time, which wraps
// after 24 days, can always reach it.
constexpr int64_t MAX_ALLOWANCE_MS = 1000000000;  // about eleven days

#if OXEL_TT
constexpr int64_t MS_PER_TIME_UNIT = 10;  // time_limit counts hundredths of a second
#else
constexpr int64_t MS_PER_TIME_UNIT = 1000;  // time_limit counts seconds
#endif

// Under a game clock, the reserve always stays on it: it covers what the clock is charged besides the
// search (the reply's way to the GUI, the moments the process waits to be scheduled, which a busy
// machine makes long), so a fixed part, a few times the Move Overhead, and a twentieth of the time left.
constexpr long long RESERVE_FIXED_MS = 20;
constexpr long long RESERVE_OVERHEADS = 3;
constexpr long long RESERVE_FRACTION = 20;
// When the clock does not say how many moves are left until the next time control, the game is
// taken to last this many more; a new share is taken at every move, so the estimate need not be good.
constexpr int DEFAULT_MOVES_TO_GO = 30;

int32_t allowance_ms() {
    int64_t ms = search_time_ms >= 0 ? int64_t(search_time_ms) : int64_t(time_limit) * MS_PER_TIME_UNIT;
    return int32_t(ms > MAX_ALLOWANCE_MS ? MAX_ALLOWANCE_MS : ms);
}

}  // namespace

void start_search_clock() {
    search_start_ms = clock_ms();
    search_stop_ms = int32_t(uint32_t(search_start_ms) + uint32_t(allowance_ms()));
    node_count = 0;
    next_check_node = node_limit < NODES_PER_CHECK ? node_limit : NODES_PER_CHECK;
}

void check_clock() {
    const long next_multiple = (node_count / NODES_PER_CHECK + 1) * NODES_PER_CHECK;
    next_check_node = next_multiple < node_limit ? next_multiple : node_limit;
    // Below the node limit this is a multiple of 1024, the only place where the clock is read.
    if (node_count >= node_limit || (search_listener && search_listener()) || time_is_up(clock_ms())) {
        search_aborted = 1;
        std::longjmp(abort_point, 1);
    }
}

int32_t clock_share_ms(long long time_left_ms, long long increment_ms, int moves_to_go, int overhead_ms) {
    auto clamp = [](long long v) { return v < 0 ? 0 : v > MAX_ALLOWANCE_MS ? MAX_ALLOWANCE_MS : v; };
    time_left_ms = clamp(time_left_ms);
    increment_ms = clamp(increment_ms);
    const long long overhead = clamp(overhead_ms);
    const long long usable =
        time_left_ms - RESERVE_FIXED_MS - RESERVE_OVERHEADS * overhead - time_left_ms / RESERVE_FRACTION;
    const int moves = moves_to_go > 0 ? moves_to_go : DEFAULT_MOVES_TO_GO;
    // The increment comes after every move, and pays for the move's overhead first.
    const long long from_increment = increment_ms * 3 / 4 - overhead;
    long long share = usable / moves + (from_increment > 0 ? from_increment : 0);
    // No move plans to use more than half of what lies above the reserve, not even the last one before
    // a time control: the clock the GUI keeps is charged for more than the search.
    if (share > usable / 2) share = usable / 2;
    return int32_t(share < 1 ? 1 : share);
}
