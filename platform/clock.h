// The clock every timed part of the engine reads. Standard C++'s steady clock serves every system, so
// the reading is one file of its own, apart from the rest of the platform, and a test harness can link
// its own in its place.
#pragma once

#include <cstdint>

// Milliseconds of a steady clock, wrapping in 32 bits: only differences of readings mean anything.
int32_t clock_ms();

// Microseconds of the same clock: a benchmark's time, finer than milliseconds.
int64_t clock_us();
