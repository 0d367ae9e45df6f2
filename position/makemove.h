// Making and unmaking moves on the global position, and the game record kept through them.
#pragma once

#include <cstdint>

#include "position/attack.h"
#include "position/types.h"

// Makes `move` (taken from a list generated at the current position) and returns 1, or returns 0 and
// changes nothing when the move would leave the mover's king attacked or a castling's conditions fail.
int do_move(Move move);
// The same, given what the search already knows: the key that the move gives the position
// (key_after(move), computed to start loading the child's table slot) and the safety of the side to
// move's king (king_safety(), worked out once for all the moves of a node), which spares most moves
// the full attack test.
int do_move(Move move, uint64_t key_after_move, const KingSafety &safety);

// Takes back the move recorded in undo_stack[search_ply - 1]; search_ply must be at least 1.
void undo_move();

// The null move: the side to move passes. The side changes, the en-passant square is cleared, the ply
// advances and the hashing build's key takes the side term; the record holds the empty move (word 0).
// The halfmove clock restarts at 0, so that the repetition test never looks back across a pass (a
// position before it had the other side to move). undo_null_move takes it back.
void do_null_move();
void undo_null_move();

// The first move of the current ply's list that do_move accepts, or the empty move 0 when the side to
// move has none. The position is left as it was.
Move first_legal_move();

// The game record. After do_move has made a move at the root, record_played_move keeps it in the game
// and brings search_ply back to 0; retract_last_move takes the last recorded move back (the caller
// checks that there is one and generates the moves afterwards).
void record_played_move();
void retract_last_move();

// True when the game record has no room for another move: the front ends then refuse to play one.
bool game_record_full();
