// The two move generators. Both fill the list of ply search_ply in move_stack with moves of
// side_to_move and their ordering scores, and leave the position as it was.
#pragma once

constexpr int CAPTURE_ORDER_BASE = 1000000;

// Every pseudo-legal move, castling included on the strength of the rights alone; do_move refuses
// the illegal ones.
void generate_moves();

// Captures (en passant included) and pawn advances onto the last row, for the capture search.
void generate_captures();
