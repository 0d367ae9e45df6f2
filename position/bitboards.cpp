#include "position/bitboards.h"

#include "position/position.h"

uint64_t piece_set[2][6];
uint64_t colour_set[2];
uint64_t occupied_set;

void sync_piece_sets() {
    for (auto &sets : piece_set)
        for (uint64_t &set : sets) set = 0;
    colour_set[WHITE] = colour_set[BLACK] = occupied_set = 0;
    for (int s = 0; s < 64; ++s)
        if (board_color[s] != EMPTY) toggle_piece(s, board_color[s], board_piece[s]);
}
