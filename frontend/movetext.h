// Moves as coordinate text ("e2e4", "e7e8q") and the board diagram.
#pragma once

#include "position/types.h"

// Writes the move's text: four characters, or five with a lower-case promotion letter.
void print_move(Move m);

// The move_stack index of the ply-0 move that `text` names, or -1. The first four characters must be
// two squares (a letter a-h and a digit 1-8 each); for a promotion the fifth chooses the piece: the
// given knight, bishop or rook letter, anything else a queen.
int match_move_text(const char *text, char knight_letter, char bishop_letter, char rook_letter);

// Prints the diagram of the current position, rank 8 at the top.
void show_board();
