// The attack tests as the rules state them, written apart from the engine's: every piece of the
// attacking colour is scanned, from a8 on, and its moves walked by file and row arithmetic. The
// engine's faster tests must agree with these everywhere.
#include "position/position.h"
#include "tests/reference/literal.h"

namespace literal {
namespace {

// The eight directions as changes of file and row; the knight's eight jumps.
const int ray_files[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, ray_rows[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
const int jump_files[8] = {-1, 1, -2, 2, -2, 2, -1, 1}, jump_rows[8] = {-2, -2, -1, -1, 1, 1, 2, 2};

// Whether the piece on `from` reaches `square` stepping by (df, dr), once or, sliding, until it
// meets a piece or the edge.
bool reaches(int from, int df, int dr, bool slides, int square) {
    int file = from & 7, row = from >> 3;
    for (;;) {
        file += df;
        row += dr;
        if (file < 0 || file > 7 || row < 0 || row > 7) return false;
        const int n = row * 8 + file;
        if (n == square) return true;
        if (board_color[n] != EMPTY || !slides) return false;
    }
}

}  // namespace

int square_attacked(int square, int by_colour) {
    for (int i = 0; i < 64; ++i) {
        if (board_color[i] != by_colour) continue;
        const int piece = board_piece[i], file = i & 7;
        if (piece == PAWN) {
            const int left = by_colour == WHITE ? i - 9 : i + 7, right = by_colour == WHITE ? i - 7 : i + 9;
            if ((file != 0 && left == square) || (file != 7 && right == square)) return 1;
            continue;
        }
        for (int d = 0; d < 8; ++d) {
            const bool diagonal = ray_files[d] != 0 && ray_rows[d] != 0;
            if (piece == KNIGHT && reaches(i, jump_files[d], jump_rows[d], false, square)) return 1;
            if (piece == KING && reaches(i, ray_files[d], ray_rows[d], false, square)) return 1;
            if ((piece == QUEEN || (piece == BISHOP && diagonal) || (piece == ROOK && !diagonal)) &&
                reaches(i, ray_files[d], ray_rows[d], true, square))
                return 1;
        }
    }
    return 0;
}

int side_in_check(int colour) {
    for (int i = 0; i < 64; ++i)
        if (board_color[i] == colour && board_piece[i] == KING) return square_attacked(i, colour ^ 1);
    return 1;
}

}  // namespace literal
