// Whether the current position occurred before, in the game or on the search path. Only the positions
// since the last capture or pawn move can be the same, and only every second one has the same side to
// move, so the test looks back that far and compares those. It needs no key of the position: the key
// of an earlier position relative to the current one is the XOR of the key terms of the moves between
// them, 0 when the two are the same position (both builds tell positions apart by their keys).
#pragma once

#include "position/bitboards.h"
#include "position/position.h"

// The fewest plies between two occurrences of a position: each side must move a piece away and back.
constexpr int REPETITION_PLIES = 4;

// Whether the side to move has a pawn beside the en-passant square, that could take en passant
// (legal or not): the position differs from the same board without the right, by the rules of
// repetition, and in the table of the search that plays to win.
inline bool en_passant_possible_on(int square) {
    return square != NO_SQUARE && (pawn_attackers[side_to_move].at[square] & piece_set[side_to_move][PAWN]);
}
inline bool en_passant_possible() { return en_passant_possible_on(ep_square); }

// Walks back through the moves; for repeats_earlier_position and repetition_draw, which first ask
// whether they are enough. With `draw_rule` it tells the draw of repetition_draw, else any earlier
// occurrence.
bool position_occurred_before(bool draw_rule = false);

// True when the position on the board is one that occurred since the last capture or pawn move
// (within the halfmove clock), on the search path or in the game record before it, with the same side
// to move, the same castling rights and the same en-passant capture: a position right after a double
// step where the side to move could take en passant is not the same as the board without that right.
inline bool repeats_earlier_position() {
    return halfmove_clock >= REPETITION_PLIES && search_ply + game_length >= REPETITION_PLIES &&
           position_occurred_before();
}

// The repetition that the search scores as a draw when it plays to win, as strong engines do: the
// position repeats one on the search path after the root (the side that made the cycle can make it
// again), or it has occurred twice already at the root or in the game before it (this is the third
// time). A position that occurred once before the root is not a draw: the game may go on from it.
inline bool repetition_draw() {
    return halfmove_clock >= REPETITION_PLIES && search_ply + game_length >= REPETITION_PLIES &&
           position_occurred_before(true);
}
