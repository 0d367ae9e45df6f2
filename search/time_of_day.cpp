// The clock reading, apart from the rest of the clock so that a test harness can link its own.
#include <sys/time.h>

#include "search/clock.h"

// Whole seconds since 1970 times 1000 plus the milliseconds of the current second, wrapping in 32 bits.
int32_t clock_ms() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return int32_t(uint32_t(now.tv_sec) * 1000u + uint32_t(now.tv_usec / 1000));
}
