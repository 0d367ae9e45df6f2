/*
 * Holds the storage of the global position and its stacks, and resets what depends on a directly
 * written board.
 */
#include "position/position.h"

#include "position/bitboards.h"
#include "position/fen.h"
#include "position/keys.h"

int board_color[64];
int board_piece[64];
int side_to_move;
int side_waiting;
int castle_rights;
int ep_square;
int halfmove_clock;
int search_ply;

const char piece_letters[] = "PNBRQK";

ScoredMove move_stack[MOVE_STACK_CAPACITY];
int ply_start[PLY_LIMIT];
int ply_end[PLY_LIMIT];
UndoRecord undo_stack[PLY_LIMIT];

UndoRecord game_record[GAME_RECORD_CAPACITY];
int game_length;

void finish_set_up() {
    sync_piece_sets();
    compute_position_key();
    search_ply = 0;
    // Later plies need no start here: generating a ply's list sets the next one's.
    ply_start[0] = 0;
    game_length = 0;
}

void reset_position() { load_fen(START_FEN); }
