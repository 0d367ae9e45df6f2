// The two move generators. Both fill the list of ply search_ply in move_stack with moves of
// side_to_move and their ordering scores, and leave the position as it was.
#pragma once

constexpr int CAPTURE_ORDER_BASE = 1000000;

// The score that the generators give a quiet move, by from square and to square: the search's history
// of the moves that raised alpha. It is search state (the driver clears it before each search and
// alpha_beta raises it), kept here beside the generators that read it because the position, at the
// bottom of the include graph, includes nothing from the search.
extern int history_score[64][64];

// Every pseudo-legal move, castling included on the strength of the rights alone; do_move refuses
// the illegal ones.
void generate_moves();

// Captures (en passant included) and pawn advances onto the last row, for the capture search.
void generate_captures();
