// The game as the front ends play it: starting one, playing and taking back moves, the computer's
// move; and the engine put back as a fresh program has it.
#pragma once

#include "position/types.h"

// The starting position with an empty game record and an empty table, its moves listed.
void start_new_game();

// The same from the position a FEN gives; a bad FEN changes nothing and is answered with what is wrong
// with it (nullptr when it was good).
const char *start_game_from(const char *fen);

// Makes a move of the current list and records it in the game, then lists the replies; false, with
// nothing changed, when do_move refuses it. The caller has made sure that the record has room.
bool play_move(Move move);

// Takes back the last `count` moves of the game and lists the moves; false, with nothing changed,
// when the game has fewer.
bool take_back_moves(int count);

// Searches the position under the limits of the console and XBoard (time_limit in their unit and the
// depth limit), at the level in force. Prints thinking lines unless `quiet`.
void search_position(int quiet);

// Searches the position as search_position does, plays the move found and lists the replies. Returns
// the move, or the empty move 0 when the search found none; the caller has made sure that the record
// has room.
Move search_and_play(int quiet);

// Everything that a fresh program starts with, for whatever runs the loops many times in one process
// (the tests and the fuzzers): the starting position with its moves listed, empty move lists, undo
// stack, game record and table, the first limits of the console (with neither UCI's mate limit nor
// its root moves), no listener, searches that may stop in their first iteration, thinking lines in
// the console's form, the search as the console's (no repetitions, no mate distance in the table) at
// full strength, and the search's history, line and node count cleared. The loops' own starts set up
// the rest (the computer's side, the UCI loop's input and options).
void reset_engine();
