// Time control under a game clock (the UCI loop's wtime, btime, winc, binc and movestogo).
#pragma once

#include <cstdint>

// The allowance for one move under a game clock, in milliseconds: a share of the time left above a
// reserve, suited to the moves still to play (moves_to_go, or 0 when the clock does not say), plus three
// quarters of the increment. The reserve grows with the overhead, the time each move costs the clock
// besides the search, and the share never plans to end a move with less than the reserve on the clock.
int32_t clock_share_ms(long long time_left_ms, long long increment_ms, int moves_to_go, int overhead_ms);
