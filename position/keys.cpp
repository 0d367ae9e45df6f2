#include "position/keys.h"

#include "position/castling.h"
#include "position/position.h"

uint64_t position_key;

void compute_position_key() {
    uint64_t key = 0;
    for (int s = 0; s < 64; ++s)
        if (board_piece[s] != EMPTY) key ^= piece_key(s, board_color[s], board_piece[s]);
    if (side_to_move == BLACK) key ^= side_key();
    key ^= castle_key(castle_rights);
    position_key = key;
}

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
