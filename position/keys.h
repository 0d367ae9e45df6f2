// Position keys of the hashing build: a 64-bit Zobrist key over the pieces, the side to move and the
// castling rights, changed term by term as pieces move and restored from the undo record. The plain
// build keeps no key: there every function here does nothing, and the key reads as 0.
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

inline uint64_t current_key() { return position_key; }
inline void toggle_piece_key(int square, int colour, int piece) { position_key ^= piece_key(square, colour, piece); }
inline void change_castle_key(int old_rights, int new_rights) {
    position_key ^= castle_key(old_rights) ^ castle_key(new_rights);
}
inline void toggle_side_key() { position_key ^= side_key(); }
inline void save_key(UndoRecord &record) { record.prior_position_key = position_key; }
inline void restore_key(const UndoRecord &record) { position_key = record.prior_position_key; }

// Sets position_key from scratch; called after every direct set-up of the position.
void compute_position_key();

// The key that the position will have after `move` (one of its generated moves, legal or not), so
// that the search can start loading the table slot of a child before it makes the move.
uint64_t key_after(Move move);

#else

inline uint64_t current_key() { return 0; }
inline void toggle_piece_key(int, int, int) {}
inline void change_castle_key(int, int) {}
inline void toggle_side_key() {}
inline void save_key(UndoRecord &) {}
inline void restore_key(const UndoRecord &) {}
inline void compute_position_key() {}
inline uint64_t key_after(Move) { return 0; }

#endif
