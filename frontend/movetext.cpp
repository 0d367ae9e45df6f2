/*
 * Turns moves into coordinate text and back, and draws the board. Squares run from a8 = 0 along
 * each rank to h1 = 63, so the low three bits give the file and the rest the rank counted from the
 * top. Text is matched only against the moves listed at ply 0, so that list must belong to the
 * current position.
 */
#include "frontend/movetext.h"

#include <cstdio>

#include "position/position.h"

namespace {

// The square that two characters name, or NO_SQUARE.
int square_from_text(const char *text) {
    if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return NO_SQUARE;
    // "e2" gives 4 + 8 * 6 = 52, which print_move turns back into 'a' + 4 and 8 - 6.
    return (text[0] - 'a') + 8 * ('8' - text[1]);
}

}  // namespace

void print_move(Move m) {
    int f = m.from_square, t = m.to_square;
    if (m.flags & MOVE_PROMOTION) {
        char letter = m.promotion_piece == KNIGHT ? 'n' : m.promotion_piece == BISHOP ? 'b'
                                                        : m.promotion_piece == ROOK   ? 'r'
                                                                                      : 'q';
        std::printf("%c%d%c%d%c", 'a' + (f & 7), 8 - (f >> 3), 'a' + (t & 7), 8 - (t >> 3), letter);
    } else {
        std::printf("%c%d%c%d", 'a' + (f & 7), 8 - (f >> 3), 'a' + (t & 7), 8 - (t >> 3));
    }
}

int match_move_text(const char *text, char knight_letter, char bishop_letter, char rook_letter) {
    // Tested in order, so that a short text is not read past its terminator; text[4] below is then
    // at worst the terminator itself.
    if (!text[0] || !text[1] || !text[2] || !text[3]) return -1;
    int from = square_from_text(text), to = square_from_text(text + 2);
    if (from == NO_SQUARE || to == NO_SQUARE) return -1;
    int candidate = -1;
    for (int i = ply_start[0]; i < ply_end[0]; ++i) {
        if (move_stack[i].move.from_square == from && move_stack[i].move.to_square == to) {
            candidate = i;
            break;
        }
    }
    // Promotions to different pieces share both squares, so the first match only shows that the
    // fifth character matters.
    if (candidate < 0 || !(move_stack[candidate].move.flags & MOVE_PROMOTION)) return candidate;
    char c = text[4];
    // "e7e8" has the terminator in fifth place, which matches no ordinary letter and so picks the
    // queen.
    int piece = c == knight_letter ? KNIGHT : c == bishop_letter ? BISHOP : c == rook_letter ? ROOK : QUEEN;
    for (int i = candidate; i < ply_end[0]; ++i) {
        const Move &m = move_stack[i].move;
        if (m.from_square == from && m.to_square == to && m.promotion_piece == piece) return i;
    }
    return -1;
}

void show_board() {
    std::printf("\n8 ");
    for (int i = 0; i < 64; ++i) {
        if (board_color[i] == WHITE)
            std::printf(" %c", piece_letters[board_piece[i]]);
        else if (board_color[i] == BLACK)
            std::printf(" %c", piece_letters[board_piece[i]] + 32);
        else
            std::printf(" .");
        // Each row's end prints the label of the next: after square 7 comes 7 - 0 = 7. Square 63
        // is left out, as it would start a rank 0.
        if ((i + 1) % 8 == 0 && i != 63) std::printf("\n%d ", 7 - (i >> 3));
    }
    std::printf("\n\n   a b c d e f g h\n\n");
}
