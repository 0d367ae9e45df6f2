// The attack tests as first written: every piece of the attacking colour is scanned, from a8 on, and
// its moves walked on the padded board. The engine's faster tests must agree with these everywhere.
#include "position/geometry.h"
#include "position/position.h"
#include "tests/reference/literal.h"

namespace literal {

int square_attacked(int square, int by_colour) {
    for (int i = 0; i < 64; ++i) {
        if (board_color[i] != by_colour) continue;
        int piece = board_piece[i];
        if (piece == PAWN) {
            int file = i & 7;
            if (by_colour == WHITE) {
                if (file != 0 && i - 9 == square) return 1;
                if (file != 7 && i - 7 == square) return 1;
            } else {
                if (file != 0 && i + 7 == square) return 1;
                if (file != 7 && i + 9 == square) return 1;
            }
            continue;
        }
        for (int d = 0; d < direction_count[piece]; ++d) {
            for (int n = step_from(i, directions[piece][d]); n != OFF_BOARD; n = step_from(n, directions[piece][d])) {
                if (n == square) return 1;
                if (board_color[n] != EMPTY || !slides[piece]) break;
            }
        }
    }
    return 0;
}

int side_in_check(int colour) {
    for (int i = 0; i < 64; ++i) {
        if (board_color[i] == colour && board_piece[i] == KING) return square_attacked(i, colour ^ 1);
    }
    return 1;
}

}  // namespace literal
