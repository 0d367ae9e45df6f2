/*
 * Derives the piece sets and sums by replaying the board arrays through place_piece.
 */
#include "position/bitboards.h"

#include "position/board.h"
#include "position/position.h"

uint64_t piece_set[2][6];
uint64_t colour_set[2];
uint64_t occupied_set;
int piece_count[2][6];
int square_sum[2];

void sync_piece_sets() {
    // place_piece flips bits and adds to totals, so everything must start from zero.
    for (int c = WHITE; c <= BLACK; ++c)
        for (int p = PAWN; p <= KING; ++p) piece_set[c][p] = 0, piece_count[c][p] = 0;
    colour_set[WHITE] = colour_set[BLACK] = occupied_set = 0;
    square_sum[WHITE] = square_sum[BLACK] = 0;
    // Writes each square's own values back, so the arrays stay unchanged.
    for (int s = 0; s < 64; ++s)
        if (board_color[s] != EMPTY) place_piece(s, board_color[s], board_piece[s]);
}
