// Pawn structure: each pawn's piece-square value, less doubled, isolated and backward penalties, plus
// a passed-pawn bonus that grows with its advance. Only pawns are looked at, never other pieces or
// whose move it is.
#pragma once

#include <cstdint>

// The sum of these values over all pawns of the colour.
int pawn_structure_score(int colour);

// Everything that the pawns alone decide, for both colours: the pawn-structure totals, and the
// shield, storm and open-file terms of a king by the group of files it stands on.
enum KingFiles { QUEEN_SIDE_FILES, D_FILE, E_FILE, KING_SIDE_FILES };

struct PawnInfo {
    uint64_t white_pawns, black_pawns;
    bool filled;
    int structure[2];
    int king_files[2][4];
    uint64_t without_own_pawn[2];  // the squares of the files on which the colour has no pawn
    uint64_t without_pawn;         // the squares of the files without any pawn
};

// The entry for the pawns on the board. Since it depends on the two pawn sets and nothing else, it is
// kept in a small table and computed again only for a placement of pawns that is not there.
const PawnInfo &pawn_info();
