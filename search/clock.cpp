/*
 * Fixes when a search starts and when its time runs out.
 */
#include "search/clock.h"

#include "search/limits.h"

int32_t search_start_ms;
int32_t search_stop_ms;

namespace {

int32_t allowance_ms() {
    // A search_time_ms of 0 or more overrides time_limit; 64 bits hold the product until the cap.
    int64_t ms = search_time_ms >= 0 ? int64_t(search_time_ms) : int64_t(time_limit) * MS_PER_TIME_UNIT;
    return int32_t(ms > MAX_ALLOWANCE_MS ? MAX_ALLOWANCE_MS : ms);
}

}  // namespace

void start_search_clock() {
    search_start_ms = clock_ms();
    search_stop_ms = int32_t(uint32_t(search_start_ms) + uint32_t(allowance_ms()));
}
