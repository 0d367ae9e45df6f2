// Pawn structure: each pawn's piece-square value, less doubled, isolated and backward penalties, plus
// a passed-pawn bonus that grows with its advance. Read only from the per-file summary.
#pragma once

int pawn_score_white(int square);
int pawn_score_black(int square);
