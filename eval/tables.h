// The evaluation's constant tables. Piece-square tables are written from White's side, row 0 (rank 8)
// first; a Black piece on square s reads them at mirror[s].
#pragma once

extern const int piece_value[6];
extern const int mirror[64];
extern const int pst_pawn[64];
extern const int pst_knight[64];
extern const int pst_bishop[64];
extern const int pst_king[64];  // scaled together with the shield terms of king safety
extern const int pst_king_endgame[64];
