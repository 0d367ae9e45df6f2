// Changing squares: the board arrays and the piece sets always change together, and as a move changes
// them, the position key with them. undo_move restores the key from its record, so it changes squares
// without touching the key.
#pragma once

#include "position/bitboards.h"
#include "position/keys.h"
#include "position/position.h"

// Puts a piece on an empty square, or makes a square empty, keeping the key as it is.
inline void set_square(int square, int colour, int piece) {
    add_piece(square, colour, piece);
    board_color[square] = colour;
    board_piece[square] = piece;
}
inline void clear_square(int square) {
    remove_piece(square, board_color[square], board_piece[square]);
    board_color[square] = EMPTY;
    board_piece[square] = EMPTY;
}

// The same, with the key following.
inline void put_piece(int square, int colour, int piece) {
    set_square(square, colour, piece);
    toggle_piece_key(square, colour, piece);
}
inline void take_piece(int square) {
    toggle_piece_key(square, board_color[square], board_piece[square]);
    clear_square(square);
}
