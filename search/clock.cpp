#include "search/clock.h"

#include "position/types.h"

int time_limit = 10000;
int depth_limit = 4;
int32_t search_start_ms;
int32_t search_stop_ms;
long node_count;
int search_aborted;
std::jmp_buf abort_point;

namespace {

// An allowance larger than this (an "st" of years) is cut to it, so that elapsed time, which wraps
// after 24 days, can always reach it.
constexpr int64_t MAX_ALLOWANCE_MS = 1000000000;  // about eleven days

#if OXEL_TT
constexpr int64_t MS_PER_TIME_UNIT = 10;  // time_limit counts hundredths of a second
#else
constexpr int64_t MS_PER_TIME_UNIT = 1000;  // time_limit counts seconds
#endif

int32_t allowance_ms() {
    int64_t ms = int64_t(time_limit) * MS_PER_TIME_UNIT;
    return int32_t(ms > MAX_ALLOWANCE_MS ? MAX_ALLOWANCE_MS : ms);
}

}  // namespace

void start_search_clock() {
    search_start_ms = clock_ms();
    search_stop_ms = int32_t(uint32_t(search_start_ms) + uint32_t(allowance_ms()));
}

void check_clock() {
    if (!time_is_up(clock_ms())) return;
    search_aborted = 1;
    std::longjmp(abort_point, 1);
}
