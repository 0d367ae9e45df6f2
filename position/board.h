// Changing squares: the board arrays, the piece sets, the counts and the square sums always change
// together. A move only shifts pieces, so the counts change only when a piece leaves the board or a
// pawn promotes. The position key is no part of this: do_move sets it once, and undo_move restores it
// from its record.
#pragma once

#include "position/bitboards.h"
#include "position/position.h"

// What each piece on each square is worth to its side, by colour, piece and square. The values are
// the evaluation's (eval/tables.cpp defines them); the position only keeps, for each side, their sum
// over its pieces current as pieces move, so that the evaluation need not add them up again.
struct SquareValues {
    int at[2][6][64];
};
extern const SquareValues square_values;
extern int square_sum[2];

// Puts a piece on an empty square.
inline void place_piece(int square, int colour, int piece) {
    const uint64_t bit = square_bit(square);
    piece_set[colour][piece] ^= bit;
    colour_set[colour] ^= bit;
    occupied_set ^= bit;
    ++piece_count[colour][piece];
    square_sum[colour] += square_values.at[colour][piece][square];
    board_color[square] = colour;
    board_piece[square] = piece;
}

// Takes a piece off its square, leaving the square empty.
inline void remove_piece(int square, int colour, int piece) {
    const uint64_t bit = square_bit(square);
    piece_set[colour][piece] ^= bit;
    colour_set[colour] ^= bit;
    occupied_set ^= bit;
    --piece_count[colour][piece];
    square_sum[colour] -= square_values.at[colour][piece][square];
    board_color[square] = EMPTY;
    board_piece[square] = EMPTY;
}

// Moves a piece from its square to an empty one: one exclusive-or of both squares in each set.
inline void move_piece(int from, int to, int colour, int piece) {
    const uint64_t both = square_bit(from) | square_bit(to);
    piece_set[colour][piece] ^= both;
    colour_set[colour] ^= both;
    occupied_set ^= both;
    square_sum[colour] += square_values.at[colour][piece][to] - square_values.at[colour][piece][from];
    board_color[to] = colour;
    board_piece[to] = piece;
    board_color[from] = EMPTY;
    board_piece[from] = EMPTY;
}
