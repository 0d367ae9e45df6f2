#include "position/position.h"

#include <cstring>

#include "position/bitboards.h"
#include "position/keys.h"
#include "search/tt.h"

int board_color[64];
int board_piece[64];
int side_to_move;
int side_waiting;
int castle_rights;
int ep_square;
int halfmove_clock;
int search_ply;

const char piece_letters[] = "PNBRQK";

// clang-format off
const int initial_piece[64] = {
    3, 1, 2, 4, 5, 2, 1, 3,
    0, 0, 0, 0, 0, 0, 0, 0,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    0, 0, 0, 0, 0, 0, 0, 0,
    3, 1, 2, 4, 5, 2, 1, 3,
};
const int initial_color[64] = {
    1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

ScoredMove move_stack[MOVE_STACK_CAPACITY];
int ply_start[PLY_LIMIT];
int ply_end[PLY_LIMIT];
UndoRecord undo_stack[PLY_LIMIT];

UndoRecord game_record[GAME_RECORD_CAPACITY];
int game_length;

int history_score[64][64];

void reset_position() {
    std::memcpy(board_piece, initial_piece, sizeof board_piece);
    std::memcpy(board_color, initial_color, sizeof board_color);
    side_to_move = WHITE;
    side_waiting = BLACK;
    castle_rights = 15;
    ep_square = NO_SQUARE;
    halfmove_clock = 0;
    search_ply = 0;
    ply_start[0] = 0;
    game_length = 0;
    sync_piece_sets();
#if OXEL_TT
    tt_clear();
    compute_position_key();
#endif
}
