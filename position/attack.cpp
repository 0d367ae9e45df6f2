#include "position/attack.h"

#include "position/bitboards.h"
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
