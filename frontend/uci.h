// The UCI protocol loop, which the console's "uci" starts.
#pragma once

#include "search/limits.h"

// Speaks the UCI protocol until "quit" or the end of input; "quit" during a search ends the search and
// the loop at once.
void uci_loop();

// The search that "go" runs within `limits`, with the options as they stand, into pv_moves[0][0];
// thinking lines unless `quiet`. The OpenBench build's bench (frontend/uci_bench.h) runs it with every option at its
// default, so that its count is that of what UCI plays.
void uci_search(const SearchLimits &limits, int quiet);

// Every UCI option at its default, as "uci" lists them, and the engine's settings with them.
void uci_default_options();
