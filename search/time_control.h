// Time control: how the front ends turn their settings and the game clock into the allowance of a
// search, which is always in milliseconds. The console and XBoard count time in a unit of the build's;
// UCI in milliseconds.
#pragma once

#include <cstdint>

#include "position/types.h"
#include "search/limits.h"

// The unit of the console's and XBoard's time: a second in oxel, a hundredth of a second in oxel_tt.
constexpr int MS_PER_TIME_UNIT = OXEL_TT ? 10 : 1000;

// The time per move of the console and XBoard, in that unit: set by "st", by "sd" (to LONG_TIME_LIMIT)
// and by XBoard's "time".
extern int time_limit;

// The depth of the console's and XBoard's search, set by "sd" (and to DEPTH_WITHOUT_LIMIT by "st"),
// START_DEPTH_LIMIT at start-up.
extern int depth_limit;
constexpr int START_DEPTH_LIMIT = 4;

// The limits of the console's and XBoard's search: time_limit and depth_limit.
SearchLimits console_search_limits();

// 10000 units: 10000 s in oxel, but only 100 s in oxel_tt.
constexpr int LONG_TIME_LIMIT = 10000;
constexpr int TIME_UNITS_PER_SECOND = 1000 / MS_PER_TIME_UNIT;

// time_limit in milliseconds, cut to the largest allowance.
int32_t time_limit_ms();

// XBoard's "time" (the hashing build reads it): the engine's clock in hundredths of a second, of which
// a move gets a fortieth of what lies above ten seconds, and at least one hundredth.
constexpr long long XBOARD_CLOCK_RESERVE_CS = 1000;
constexpr long long XBOARD_MOVES_PER_SHARE = 40;
int xboard_clock_share_cs(long long clock_cs);

// The allowance for one move under a UCI game clock (wtime, btime, winc, binc and movestogo), in
// milliseconds: a share of the time left above a reserve, suited to the moves still to play
// (moves_to_go, or 0 when the clock does not say), plus three quarters of the increment. The reserve
// grows with the overhead, the time each move costs the clock besides the search, and the share never
// plans to end a move with less than the reserve on the clock.
int32_t clock_share_ms(long long time_left_ms, long long increment_ms, int moves_to_go, int overhead_ms);

// UCI's clock share: a clock far beyond any game (a GUI's stand-in for no limit, or a fault) counts as
// LONGEST_GAME_CLOCK_MS, and so does such an increment, so that no move plans on more than a share of
// a day's play.
constexpr long long LONGEST_GAME_CLOCK_MS = 24LL * 3600 * 1000;
int32_t game_clock_share_ms(long long time_left_ms, long long increment_ms, int moves_to_go, int overhead_ms);

// The time a move cost the UCI game clock beyond the allowance the engine gave its search: the clock
// before the move, plus the increment, less the clock the next "go" of the same side gives, less the
// allowance. It is all that the reserve must cover: the reply's way to the GUI and back, and the waits
// of a busy machine, while the engine searched or after. -1 when the two readings do not fit one move of
// one game (time was added, or more was charged than the clock held).
long long observed_overhead_ms(long long left_before_ms, long long allowance_ms, long long increment_ms,
                               long long left_now_ms);

// The overhead measured so far after one more move's observation (-1: none): the larger of the two,
// the old one fading by a thirty-second at each move, so that a machine that grows quiet is trusted again.
// Never more than MEASURED_OVERHEAD_MAX_MS.
constexpr long long MEASURED_OVERHEAD_MAX_MS = 5000;
long long measured_overhead_after(long long measured_ms, long long observed_ms);
