#include "position/attack.h"

#include "position/bitboards.h"

namespace {

// Queen-order ray indexes of the bishop's and the rook's directions.
constexpr int diagonal_rays[4] = {0, 2, 5, 7};
constexpr int straight_rays[4] = {1, 3, 4, 6};

// Whether the nearest piece along one of the rays is one of `sliders`.
bool ray_hits(const int (&ray_indexes)[4], int square, uint64_t sliders) {
    for (int d : ray_indexes) {
        int blocker = first_blocker(d, square);
        if (blocker != NO_SQUARE && (sliders >> blocker & 1)) return true;
    }
    return false;
}

}  // namespace

// Looks out from the square for each kind of attacker instead of walking every piece's moves: a piece
// attacks a square exactly when the square attacks it back by the same step or an empty ray.
int square_attacked(int square, int by_colour) {
    const uint64_t *pieces = piece_set[by_colour];
    if (pawn_attackers[by_colour].at[square] & pieces[PAWN]) return 1;
    if (knight_attacks.at[square] & pieces[KNIGHT]) return 1;
    if (king_attacks.at[square] & pieces[KING]) return 1;
    const uint64_t diagonal = pieces[BISHOP] | pieces[QUEEN], straight = pieces[ROOK] | pieces[QUEEN];
    if (diagonal && ray_hits(diagonal_rays, square, diagonal)) return 1;
    if (straight && ray_hits(straight_rays, square, straight)) return 1;
    return 0;
}

// The first king from a8 upward, as a scan of the board would find it.
int side_in_check(int colour) {
    const uint64_t kings = piece_set[colour][KING];
    return kings ? square_attacked(lowest_square(kings), colour ^ 1) : 1;
}
