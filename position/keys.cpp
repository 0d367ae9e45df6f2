#include "position/keys.h"

#if OXEL_TT

#include "position/position.h"

uint64_t position_key;

void compute_position_key() {
    uint64_t key = 0;
    for (int s = 0; s < 64; ++s)
        if (board_piece[s] != EMPTY) key ^= piece_key(s, board_color[s], board_piece[s]);
    if (side_to_move == BLACK) key ^= side_key();
    key ^= castle_key(castle_rights);
    position_key = key;
}

#endif
