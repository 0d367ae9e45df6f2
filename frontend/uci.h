// The UCI protocol loop, which the console's "uci" starts.
#pragma once

// Speaks the UCI protocol until "quit" or the end of input; "quit" during a search ends the search and
// the loop at once.
void uci_loop();
