// The four castlings, in the order the generator lists them: White's short and long, then Black's.
// Each is fixed by the king's target square; what must be empty and what must not be attacked is
// tested when the move is made.
#pragma once

#include "position/types.h"

struct Castling {
    int right;  // its bit of castle_rights
    int colour;
    int king_from, king_to, rook_from, rook_to;
    int must_be_empty[3];  // the squares between king and rook, in ascending order
    int empty_count;
    int must_not_be_attacked[2];  // the squares the king crosses and lands on: the b-file may be attacked
    char fen_letter;
};

constexpr Castling castlings[4] = {
    {CASTLE_WHITE_SHORT, WHITE, E1, G1, H1, F1, {F1, G1}, 2, {F1, G1}, 'K'},
    {CASTLE_WHITE_LONG, WHITE, E1, C1, A1, D1, {B1, C1, D1}, 3, {C1, D1}, 'Q'},
    {CASTLE_BLACK_SHORT, BLACK, E8, G8, H8, F8, {F8, G8}, 2, {F8, G8}, 'k'},
    {CASTLE_BLACK_LONG, BLACK, E8, C8, A8, D8, {B8, C8, D8}, 3, {C8, D8}, 'q'},
};

// The castling whose king goes to `king_to` (one of the four targets).
inline const Castling &castling_to(int king_to) {
    return castlings[king_to == G1 ? 0 : king_to == C1 ? 1 : king_to == G8 ? 2 : 3];
}

// The rights that survive a move from or to each square: a move of a king or a rook from its home
// square, or a capture there, removes the rights that depend on it.
struct CastleMasks {
    int at[64];
};
constexpr CastleMasks make_castle_masks() {
    CastleMasks masks{};
    for (int &m : masks.at) m = 15;
    for (const Castling &c : castlings) {
        masks.at[c.king_from] &= ~c.right;
        masks.at[c.rook_from] &= ~c.right;
    }
    return masks;
}
constexpr CastleMasks castle_masks = make_castle_masks();
inline constexpr const int (&castle_mask)[64] = castle_masks.at;
