// Position keys: a 64-bit Zobrist key over the pieces, the side to move and the castling rights. The
// hashing build keeps the key of the position as it changes: a move changes it by the terms of what it
// changes (key_after), and undoing the move restores it from the undo record. The plain build keeps no
// key: there the functions of the position's key do nothing, and the key reads as 0. Both builds have
// the table of terms, by which the search tells a repeated position (position/repetition.h).
#pragma once

#include <cstdint>

#include "position/types.h"

// One step of the splitmix64 generator: advances the state and returns the output, in which every bit
// of the state stirs every bit. The keys' table is drawn from it, and so are the levels' choices.
constexpr uint64_t splitmix64(uint64_t &state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// 1024 entries of 64 bits, made when the engine is compiled (position/keys.cpp). Entry number is
// square * 16 + slot: slots 0..5 and 8..13 are the pieces of White and Black, slot 6 en passant, slot 7
// of squares 0..15 the castling rights 0..15, slot 15 of square 0 the side term (Black to move).
struct KeyEntries {
    uint64_t at[1024];
};
extern const KeyEntries key_entries;

inline uint64_t key_entry(int square, int slot) { return key_entries.at[square * 16 + slot]; }
inline uint64_t piece_key(int square, int colour, int piece) { return key_entry(square, colour * 8 + piece); }
inline uint64_t castle_key(int rights) { return key_entry(rights, 7); }
inline uint64_t side_key() { return key_entry(0, 15); }
// Slot 6 of a square: the en-passant capture onto it, which only the table of the search that plays
// to win tells apart (search/tt.cpp); the position's key leaves it out.
inline uint64_t en_passant_key(int square) { return key_entry(square, 6); }

// The key of the position as it stands, made from its board: the key that the hashing build keeps as
// it goes. The plain build makes it only where it needs one (a level's noise).
uint64_t key_from_scratch();

#if OXEL_TT

extern uint64_t position_key;

inline uint64_t current_key() { return position_key; }
inline uint64_t key_in_either_build() { return position_key; }
inline void set_key(uint64_t key) { position_key = key; }
inline void save_key(UndoRecord &record) { record.prior_position_key = position_key; }
inline void restore_key(const UndoRecord &record) { position_key = record.prior_position_key; }

// Sets position_key from scratch; called after every direct set-up of the position.
void compute_position_key();

// The key that the position will have after `move` (one of its generated moves, legal or not): the
// key that do_move gives the position, and that the search uses to start loading the table slot of a
// child before it makes the move.
uint64_t key_after(Move move);

#else

inline uint64_t current_key() { return 0; }
inline uint64_t key_in_either_build() { return key_from_scratch(); }
inline void set_key(uint64_t) {}
inline void save_key(UndoRecord &) {}
inline void restore_key(const UndoRecord &) {}
inline void compute_position_key() {}
inline uint64_t key_after(Move) { return 0; }

#endif
