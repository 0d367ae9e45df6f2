#include "search/time_control.h"

#include <climits>

int time_limit = LONG_TIME_LIMIT;
int depth_limit = START_DEPTH_LIMIT;

int32_t time_limit_ms() {
    const long long ms = (long long)time_limit * MS_PER_TIME_UNIT;
    return int32_t(ms > MAX_ALLOWANCE_MS ? MAX_ALLOWANCE_MS : ms);
}

SearchLimits console_search_limits() {
    SearchLimits limits;
    limits.allowance_ms = time_limit_ms();
    limits.depth = depth_limit;
    return limits;
}

int xboard_clock_share_cs(long long clock_cs) {
    const long long share = (clock_cs - XBOARD_CLOCK_RESERVE_CS) / XBOARD_MOVES_PER_SHARE;
    return share < 1 ? 1 : share > INT_MAX ? INT_MAX : int(share);
}

namespace {

// Under a game clock, the reserve always stays on it: it covers what the clock is charged besides the
// search (the reply's way to the GUI, the moments the process waits to be scheduled, which a busy
// machine makes long), so a fixed part, a few times the Move Overhead, and a twentieth of the time left.
constexpr long long RESERVE_FIXED_MS = 20;
constexpr long long RESERVE_OVERHEADS = 5;
constexpr long long RESERVE_FRACTION = 20;
// When the clock does not say how many moves are left until the next time control, the game is
// taken to last this many more; a new share is taken at every move, so the estimate need not be good.
constexpr int DEFAULT_MOVES_TO_GO = 30;

}  // namespace

long long observed_overhead_ms(long long left_before_ms, long long allowance_ms, long long increment_ms,
                               long long left_now_ms) {
    if (left_before_ms < 0 || allowance_ms < 0 || increment_ms < 0 || left_before_ms > MAX_ALLOWANCE_MS ||
        increment_ms > MAX_ALLOWANCE_MS || left_now_ms > left_before_ms + increment_ms)
        return -1;
    const long long charged = left_before_ms + increment_ms - left_now_ms;
    if (charged > left_before_ms + increment_ms) return -1;  // the clock went below zero: another game's
    return charged > allowance_ms ? charged - allowance_ms : 0;
}

long long measured_overhead_after(long long measured_ms, long long observed_ms) {
    long long faded = measured_ms - (measured_ms + 31) / 32;
    if (observed_ms > faded) faded = observed_ms;
    return faded > MEASURED_OVERHEAD_MAX_MS ? MEASURED_OVERHEAD_MAX_MS : faded < 0 ? 0 : faded;
}

int32_t clock_share_ms(long long time_left_ms, long long increment_ms, int moves_to_go, int overhead_ms) {
    auto clamp = [](long long v) { return v < 0 ? 0 : v > MAX_ALLOWANCE_MS ? MAX_ALLOWANCE_MS : v; };
    time_left_ms = clamp(time_left_ms);
    increment_ms = clamp(increment_ms);
    const long long overhead = clamp(overhead_ms);
    const long long usable =
        time_left_ms - RESERVE_FIXED_MS - RESERVE_OVERHEADS * overhead - time_left_ms / RESERVE_FRACTION;
    const int moves = moves_to_go > 0 ? moves_to_go : DEFAULT_MOVES_TO_GO;
    // Three quarters of the increment, which comes after every move; the rest, with the reserve, is
    // what the overhead costs the clock.
    long long share = usable / moves + increment_ms * 3 / 4;
    // No move plans to use more than half of what lies above the reserve, not even the last one before
    // a time control: the clock the GUI keeps is charged for more than the search.
    if (share > usable / 2) share = usable / 2;
    return int32_t(share < 1 ? 1 : share);
}

int32_t game_clock_share_ms(long long time_left_ms, long long increment_ms, int moves_to_go, int overhead_ms) {
    auto held = [](long long ms) { return ms < LONGEST_GAME_CLOCK_MS ? ms : LONGEST_GAME_CLOCK_MS; };
    return clock_share_ms(held(time_left_ms), held(increment_ms), moves_to_go, overhead_ms);
}
