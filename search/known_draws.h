// The positions that the search that plays to win scores as draws whatever the evaluation says: those
// that no sequence of legal moves can win for either side (too little material to mate), and the
// known draw of a bishop of the wrong colour with rook's pawns against a king that holds the corner.
// The console, XBoard and the bench never ask: their evaluation stays the position's own.
#pragma once

#include <cstdint>

#include "position/bitboards.h"
#include "position/position.h"

namespace known_draws {

// The squares of a8's colour (a8 is light), and the others.
constexpr uint64_t LIGHT_SQUARES = 0xAA55AA55AA55AA55ull;
constexpr uint64_t DARK_SQUARES = ~LIGHT_SQUARES;

inline uint64_t pieces(int colour, int piece) { return piece_set[colour][piece]; }
inline bool has_heavy_or_pawns(int c) { return pieces(c, PAWN) | pieces(c, ROOK) | pieces(c, QUEEN); }
inline int distance(int a, int b) {
    const int rows = (a >> 3) - (b >> 3), files = (a & 7) - (b & 7);
    const int r = rows < 0 ? -rows : rows, f = files < 0 ? -files : files;
    return r > f ? r : f;
}

// No mate is possible: kings alone, a king and one minor piece against a king, or only bishops
// besides the kings, all on squares of one colour.
inline bool dead_position() {
    if (has_heavy_or_pawns(WHITE) || has_heavy_or_pawns(BLACK)) return false;
    const uint64_t knights = pieces(WHITE, KNIGHT) | pieces(BLACK, KNIGHT);
    const uint64_t bishops = pieces(WHITE, BISHOP) | pieces(BLACK, BISHOP);
    if (__builtin_popcountll(knights | bishops) <= 1) return true;
    return knights == 0 && ((bishops & LIGHT_SQUARES) == 0 || (bishops & DARK_SQUARES) == 0);
}

// `strong` has its king, bishops all of one colour and pawns all on one rook's file, the other side its
// king alone, which stands on or beside the square where the pawns promote, a square the bishops never
// reach: the king cannot be driven out of the corner.
inline bool wrong_bishop_draw(int strong) {
    const int weak = strong ^ 1;
    const uint64_t pawns = pieces(strong, PAWN), bishops = pieces(strong, BISHOP);
    if (!pawns || !bishops || pieces(strong, KNIGHT) | pieces(strong, ROOK) | pieces(strong, QUEEN)) return false;
    if (pieces(weak, PAWN) | pieces(weak, KNIGHT) | pieces(weak, BISHOP) | pieces(weak, ROOK) | pieces(weak, QUEEN))
        return false;
    constexpr uint64_t FILE_A_SQUARES = 0x0101010101010101ull, FILE_H_SQUARES = FILE_A_SQUARES << 7;
    const int file = (pawns & ~FILE_A_SQUARES) == 0 ? 0 : (pawns & ~FILE_H_SQUARES) == 0 ? 7 : -1;
    if (file < 0) return false;
    const int promotion = strong == WHITE ? file : 56 + file;  // row 0 is the eighth rank
    const uint64_t promotion_colour = (LIGHT_SQUARES >> promotion) & 1 ? LIGHT_SQUARES : DARK_SQUARES;
    if (bishops & promotion_colour) return false;
    const int weak_king = __builtin_ctzll(pieces(weak, KING));
    return distance(weak_king, promotion) <= 1;
}

}  // namespace known_draws

inline bool known_draw() {
    return known_draws::dead_position() || known_draws::wrong_bishop_draw(WHITE) ||
           known_draws::wrong_bishop_draw(BLACK);
}
