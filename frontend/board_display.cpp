/*
 * Prints the board as text, White's pieces in capitals and Black's in lower case.
 */
#include "frontend/board_display.h"

#include <cstdio>

#include "position/position.h"

void show_board() {
    std::printf("\n8 ");
    for (int i = 0; i < 64; ++i) {
        if (board_color[i] == WHITE)
            std::printf(" %c", piece_letters[board_piece[i]]);
        else if (board_color[i] == BLACK)
            std::printf(" %c", piece_letters[board_piece[i]] + 32);
        else
            std::printf(" .");
        // Square 7 ends rank 8, so the next label is 7 - 0 = 7.
        if ((i + 1) % 8 == 0 && i != 63) std::printf("\n%d ", 7 - (i >> 3));
    }
    std::printf("\n\n   a b c d e f g h\n\n");
}
