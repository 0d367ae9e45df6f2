// Whether the current position occurred before, in the game or on the search path. Only the positions
// since the last capture or pawn move can be the same, and only every second one has the same side to
// move, so the test looks back that far and compares those. It needs no key of the position: the key
// of an earlier position relative to the current one is the XOR of the key terms of the moves between
// them, 0 when the two are the same position (both builds tell positions apart by their keys).
#pragma once

#include "position/position.h"

// The fewest plies between two occurrences of a position: each side must move a piece away and back.
constexpr int REPETITION_PLIES = 4;

// Walks back through the moves; for repeats_earlier_position, which first asks whether they are enough.
bool position_occurred_before();

// True when the position on the board is one that occurred since the last capture or pawn move
// (within the halfmove clock), on the search path or in the game record before it, with the same side
// to move and the same castling rights. En-passant squares are not compared, as the keys do not.
inline bool repeats_earlier_position() {
    return halfmove_clock >= REPETITION_PLIES && search_ply + game_length >= REPETITION_PLIES &&
           position_occurred_before();
}
