// The clock of a search: millisecond readings, the start and the stop time.
#pragma once

#include <cstdint>

// Milliseconds of a steady clock, wrapping in 32 bits: only differences of readings mean anything.
int32_t clock_ms();

extern int32_t search_start_ms;
extern int32_t search_stop_ms;  // start plus the allowance, in wrapping arithmetic

// Sets search_start_ms to now and search_stop_ms by the allowance of the limits.
void start_search_clock();

// Milliseconds since the search began, in wrapping arithmetic, so that it is right whenever the
// readings wrap.
inline int32_t search_elapsed_ms(int32_t reading) { return int32_t(uint32_t(reading) - uint32_t(search_start_ms)); }

// Whether a reading lies at or beyond the stop time. Elapsed time is compared with the allowance, not
// readings with each other, so the test holds when the readings wrap.
inline bool time_is_up(int32_t reading) { return search_elapsed_ms(reading) >= search_elapsed_ms(search_stop_ms); }
