#include "position/attack.h"

#include "position/bitboards.h"
#include "position/position.h"
#include "position/sliders.h"

// Looks out from the square for each kind of attacker instead of walking every piece's moves: a piece
// attacks a square exactly when the square attacks it back by the same step or an empty ray.
int square_attacked(int square, int by_colour) {
    const uint64_t *pieces = piece_set[by_colour];
    if (pawn_attackers[by_colour].at[square] & pieces[PAWN]) return 1;
    if (knight_attacks.at[square] & pieces[KNIGHT]) return 1;
    if (king_attacks.at[square] & pieces[KING]) return 1;
    if (bishop_attacks(square, occupied_set) & (pieces[BISHOP] | pieces[QUEEN])) return 1;
    if (rook_attacks(square, occupied_set) & (pieces[ROOK] | pieces[QUEEN])) return 1;
    return 0;
}

// The first king from a8 upward, as a scan of the board would find it.
int side_in_check(int colour) {
    const uint64_t kings = piece_set[colour][KING];
    return kings ? square_attacked(lowest_square(kings), colour ^ 1) : 1;
}

KingSafety king_safety() {
    const int us = side_to_move, them = us ^ 1;
    const uint64_t kings = piece_set[us][KING];
    if (!kings) return KingSafety{1, 0};
    const int king = lowest_square(kings);
    // The enemy sliders that would attack the king over an empty board; what stands between decides.
    const uint64_t *enemy = piece_set[them];
    uint64_t snipers = (bishop_attacks(king, 0) & (enemy[BISHOP] | enemy[QUEEN])) |
                       (rook_attacks(king, 0) & (enemy[ROOK] | enemy[QUEEN]));
    uint64_t pinned = 0;
    while (snipers) {
        const int sniper = pop_lowest_square(snipers);
        const int d = line_direction.at[king][sniper];
        const uint64_t between = (rays.at[d][king] ^ rays.at[d][sniper] ^ square_bit(sniper)) & occupied_set;
        if ((between & (between - 1)) == 0) pinned |= between & colour_set[us];  // alone, if ours
    }
    return KingSafety{square_attacked(king, them), pinned};
}
