#include "platform/clock.h"

#include <chrono>

// A steady clock never steps when the time of day is set (a time sync, a resumed virtual machine), so
// a search always lasts what it was given.
int32_t clock_ms() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return int32_t(uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

int64_t clock_us() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return int64_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}
