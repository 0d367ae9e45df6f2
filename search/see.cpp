#include "search/see.h"

#include "eval/tables.h"
#include "position/bitboards.h"
#include "position/position.h"
#include "position/sliders.h"

namespace {

constexpr int KING_EXCHANGE_VALUE = 20000;

int exchange_value(int piece) { return piece == KING ? KING_EXCHANGE_VALUE : piece_value[piece]; }

// Every piece of either side that attacks `square` through the occupied squares `occupied`.
uint64_t attackers_of(int square, uint64_t occupied) {
    const uint64_t diagonal =
        piece_set[WHITE][BISHOP] | piece_set[BLACK][BISHOP] | piece_set[WHITE][QUEEN] | piece_set[BLACK][QUEEN];
    const uint64_t straight =
        piece_set[WHITE][ROOK] | piece_set[BLACK][ROOK] | piece_set[WHITE][QUEEN] | piece_set[BLACK][QUEEN];
    return (pawn_attackers[WHITE].at[square] & piece_set[WHITE][PAWN]) |
           (pawn_attackers[BLACK].at[square] & piece_set[BLACK][PAWN]) |
           (knight_attacks.at[square] & (piece_set[WHITE][KNIGHT] | piece_set[BLACK][KNIGHT])) |
           (king_attacks.at[square] & (piece_set[WHITE][KING] | piece_set[BLACK][KING])) |
           (bishop_attacks(square, occupied) & diagonal) | (rook_attacks(square, occupied) & straight);
}

}  // namespace

int static_exchange(Move move) {
    const int from = move.from_square, to = move.to_square;
    int gain[40];
    int d = 0;
    uint64_t occupied = occupied_set ^ square_bit(from);
    int on_square = board_piece[from];  // the piece that now stands on the square, to be captured next
    gain[0] = board_piece[to] == EMPTY ? 0 : exchange_value(board_piece[to]);
    if (move.flags & MOVE_EN_PASSANT) {
        const int taken = side_to_move == WHITE ? to + 8 : to - 8;
        occupied ^= square_bit(taken);
        gain[0] = piece_value[PAWN];
    }
    if (move.flags & MOVE_PROMOTION) {
        on_square = move.promotion_piece;
        gain[0] += piece_value[on_square] - piece_value[PAWN];
    }
    int side = side_to_move ^ 1;
    uint64_t attackers = attackers_of(to, occupied) & occupied;
    for (;;) {
        const uint64_t mine = attackers & colour_set[side];
        if (!mine) break;
        int piece = PAWN;
        while (!(mine & piece_set[side][piece])) ++piece;
        ++d;
        gain[d] = exchange_value(on_square) - gain[d - 1];  // the capture, if nothing answers it
        const uint64_t bit = mine & piece_set[side][piece];
        occupied ^= bit & (0 - bit);
        on_square = piece;
        attackers = attackers_of(to, occupied) & occupied;
        side ^= 1;
        if (d == 38) break;  // never: 32 men at most
    }
    // Each side in turn takes the better of capturing and standing.
    while (d > 0) {
        const int stand = -gain[d - 1], capture = gain[d];
        gain[d - 1] = -(stand > capture ? stand : capture);
        --d;
    }
    return gain[0];
}
