// A clock for the soak test and the fuzz targets, linked in place of the real one. Every reading
// lies 2^30 ms (twelve days) past the one before, beyond any allowance the clock grants a search, so
// every search is abandoned at its first clock check, at node 1024: searches stay short, and what the
// engine does no longer depends on the speed of the machine.
#include "search/clock.h"

namespace {
uint32_t now;
}

int32_t clock_ms() {
    now += 1u << 30;
    return int32_t(now);
}
