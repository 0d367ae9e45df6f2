// Position keys of the hashing build: a 64-bit Zobrist key over the pieces, the side to move and the
// castling rights. do_move updates it move by move and undo_move restores it from the undo record.
#pragma once

#include <cstdint>

#include "position/types.h"

#if OXEL_TT

extern uint64_t position_key;

// 1024 entries of 64 bits, stored as 2048 words with each entry's low half first. Entry number is
// square * 16 + slot: slots 0..5 and 8..13 are the pieces of White and Black, slot 7 of squares 0..15
// the castling rights 0..15, slot 15 of square 0 the side term (Black to move).
extern const uint32_t key_table[2048];

inline uint64_t key_entry(int square, int slot) {
    int n = 2 * (square * 16 + slot);
    return uint64_t(key_table[n]) | uint64_t(key_table[n + 1]) << 32;
}
inline uint64_t piece_key(int square, int colour, int piece) { return key_entry(square, colour * 8 + piece); }
inline uint64_t castle_key(int rights) { return key_entry(rights, 7); }
inline uint64_t side_key() { return key_entry(0, 15); }

// Sets position_key from scratch; called after every direct set-up of the position.
void compute_position_key();

#endif
