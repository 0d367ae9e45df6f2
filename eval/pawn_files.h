// The pawn facts that the pawn and king terms ask about, read straight from the pawn sets.
#pragma once

#include <cstdint>

#include "position/bitboards.h"

// File index = file + 1; indexes 0 and 9 are sentinel columns beside the board with no squares, so
// the neighbours of the a- and h-files need no edge test.
struct FileSquares {
    uint64_t at[10];
};
constexpr FileSquares make_file_squares() {
    FileSquares t{};
    for (int i = 1; i <= 8; ++i) t.at[i] = 0x0101010101010101ull << (i - 1);
    return t;
}
constexpr FileSquares file_squares = make_file_squares();

inline uint64_t pawns_on_file(int colour, int file_index) {
    return piece_set[colour][PAWN] & file_squares.at[file_index];
}

// The row of the colour's least-advanced pawn on a file that has one: for White the largest row.
inline int rear_pawn_row(int colour, int file_index) {
    const uint64_t pawns = pawns_on_file(colour, file_index);
    return (colour == WHITE ? highest_square(pawns) : lowest_square(pawns)) >> 3;
}

// How many rows that pawn has come from the colour's home row of pawns (row 6 for White, 1 for Black).
inline int rear_pawn_advance(int colour, int file_index) {
    const int row = rear_pawn_row(colour, file_index);
    return colour == WHITE ? 6 - row : row - 1;
}
