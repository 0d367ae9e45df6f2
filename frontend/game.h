// The game as the console and XBoard keep it: a new game, and the computer's move in it.
#pragma once

#include "position/types.h"

// The starting position with an empty game record and an empty table, its moves listed.
void start_new_game();

// Searches the position under the limits of the console and XBoard: time_limit in their unit and the
// depth limit. Prints thinking lines unless `quiet`.
void search_position(int quiet);

// Searches the position as search_position does, plays the move found by the
// game-record protocol and lists the replies. Returns the move, or the empty move 0 when the search
// found none; the caller has made sure that the record has room.
Move search_and_play(int quiet);
