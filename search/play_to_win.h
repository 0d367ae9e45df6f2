// Whether the search plays to win, as a game against an opponent asks: it scores a position that
// occurred before as a draw (search/draws.h), and keeps mate scores in the table counted from the node
// that stores them, so that a stored mate stays true wherever it is found again (search/table_use.h).
// The UCI loop turns it on (its option "Repetitions And Mate Distance"); the console, XBoard and the
// bench search without it, as they always have.
#pragma once

inline bool play_to_win = false;
