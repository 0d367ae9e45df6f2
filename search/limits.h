// The limits of a search, which the front ends set: its time and depth, and the milliseconds and
// nodes of the UCI protocol.
#pragma once

#include "position/types.h"

// Time allowed for one search: whole seconds in oxel, hundredths of a second in oxel_tt.
extern int time_limit;
extern int depth_limit;
// When not negative, the allowance in milliseconds, in place of time_limit (the UCI loop sets it).
extern int search_time_ms;
// The search stops on entering this node; LONG_MAX when there is no limit.
extern long node_limit;

constexpr int MS_PER_TIME_UNIT = OXEL_TT ? 10 : 1000;

// No search is given more than this (an "st" of years is cut to it), so that elapsed time, which wraps
// after 24 days, can always reach the stop time.
constexpr long long MAX_ALLOWANCE_MS = 1000000000;  // about eleven days

// What "st" and "sd" store in the limit they do not set, and the limits at start-up. 10000 plies lies
// far beyond any search; 10000 units of time are 10000 s in oxel, but only 100 s in oxel_tt.
constexpr int DEPTH_WITHOUT_LIMIT = 10000;
constexpr int LONG_TIME_LIMIT = 10000;
constexpr int START_DEPTH_LIMIT = 4;
