// Changing squares: the board arrays, the piece sets and the counts always change together. A move
// only shifts pieces, so the counts change only when a piece leaves the board or a pawn promotes. The
// position key is no part of this: do_move sets it once, and undo_move restores it from its record.
#pragma once

#include "position/bitboards.h"
#include "position/position.h"

// Puts a piece on an empty square.
inline void place_piece(int square, int colour, int piece) {
    const uint64_t bit = square_bit(square);
    piece_set[colour][piece] ^= bit;
    colour_set[colour] ^= bit;
    occupied_set ^= bit;
    ++piece_count[colour][piece];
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
    board_color[square] = EMPTY;
    board_piece[square] = EMPTY;
}

// Moves a piece from its square to an empty one: one exclusive-or of both squares in each set.
inline void move_piece(int from, int to, int colour, int piece) {
    const uint64_t both = square_bit(from) | square_bit(to);
    piece_set[colour][piece] ^= both;
    colour_set[colour] ^= both;
    occupied_set ^= both;
    board_color[to] = colour;
    board_piece[to] = piece;
    board_color[from] = EMPTY;
    board_piece[from] = EMPTY;
}
