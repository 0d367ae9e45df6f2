#include "position/keys.h"

#include "position/castling.h"
#include "position/position.h"

namespace {

// Entry n is the (n + 1)-th output of splitmix64 started from the state 0x6F78656C ("oxel"), but for
// three fixed entries: the castling rights 0 and 15 and the side term. All 1024 are distinct and none
// is 0 (a test checks both, and every value).
constexpr KeyEntries make_key_entries() {
    KeyEntries t{};
    uint64_t state = 0x6F78656C;
    for (uint64_t &entry : t.at) entry = splitmix64(state);
    t.at[0 * 16 + 7] = 0x3FDD4CE299A99A73ull;
    t.at[0 * 16 + 15] = 0x7FF12288554BCE2Bull;
    t.at[15 * 16 + 7] = 0x6E8A25E229DF9475ull;
    return t;
}

}  // namespace

constexpr KeyEntries key_entries = make_key_entries();

uint64_t key_from_scratch() {
    uint64_t key = 0;
    for (int s = 0; s < 64; ++s)
        if (board_piece[s] != EMPTY) key ^= piece_key(s, board_color[s], board_piece[s]);
    if (side_to_move == BLACK) key ^= side_key();
    return key ^ castle_key(castle_rights);
}

#if OXEL_TT

uint64_t position_key;

void compute_position_key() { position_key = key_from_scratch(); }

uint64_t key_after(Move move) {
    const int from = move.from_square, to = move.to_square, flags = move.flags;
    const int piece = board_piece[from];
    uint64_t key = position_key ^ side_key() ^ piece_key(from, side_to_move, piece) ^
                   piece_key(to, side_to_move, (flags & MOVE_PROMOTION) ? move.promotion_piece : piece);
    if (board_color[to] != EMPTY) key ^= piece_key(to, side_waiting, board_piece[to]);
    if (flags & MOVE_EN_PASSANT) key ^= piece_key(side_to_move == WHITE ? to + 8 : to - 8, side_waiting, PAWN);
    if (flags & MOVE_CASTLE) {
        const Castling &c = castling_to(to);
        key ^= piece_key(c.rook_from, side_to_move, ROOK) ^ piece_key(c.rook_to, side_to_move, ROOK);
    }
    const int rights = castle_rights & castle_mask[from] & castle_mask[to];
    return rights == castle_rights ? key : key ^ castle_key(castle_rights) ^ castle_key(rights);
}

#endif
