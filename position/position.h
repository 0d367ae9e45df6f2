// The one position the engine works on, the move lists of all plies, the undo stack and the game
// record. Everything here is global and changed in place by making and unmaking moves.
#pragma once

#include "position/types.h"

extern int board_color[64];  // WHITE, BLACK or EMPTY
extern int board_piece[64];  // PAWN..KING or EMPTY; a square is empty exactly when both are EMPTY
extern int side_to_move;
extern int side_waiting;  // always side_to_move ^ 1
extern int castle_rights;
extern int ep_square;  // the square a double push just passed over, or NO_SQUARE
extern int halfmove_clock;
extern int search_ply;  // moves made and not yet unmade since the root

extern const char piece_letters[];  // "PNBRQK", by piece code

// The move lists of all plies, one after another: ply p's list is move_stack[ply_start[p]] up to,
// not including, move_stack[ply_end[p]].
extern ScoredMove move_stack[MOVE_STACK_CAPACITY];
extern int ply_start[PLY_LIMIT];
extern int ply_end[PLY_LIMIT];
extern UndoRecord undo_stack[PLY_LIMIT];

// The moves played in the game since the record was last emptied, oldest first.
extern UndoRecord game_record[GAME_RECORD_CAPACITY];
extern int game_length;

constexpr const char *START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Finishes a set-up made directly on the board arrays and the side, castling, en-passant and clock
// variables: the piece sets and the key follow them, the search starts from the root and the game
// record is emptied. Callers generate the moves afterwards.
void finish_set_up();

// Sets up the starting position and empties the game record. Callers generate the moves afterwards
// (and empty the transposition table when a new game begins).
void reset_position();
