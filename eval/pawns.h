// Pawn structure: each pawn's piece-square value, less doubled, isolated and backward penalties, plus
// a passed-pawn bonus that grows with its advance. Only pawns are looked at, never other pieces or
// whose move it is.
#pragma once

// The sum of these values over all pawns of the colour.
int pawn_structure_score(int colour);
