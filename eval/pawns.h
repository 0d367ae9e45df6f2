// Pawn structure: each pawn's piece-square value, less doubled, isolated and backward penalties, plus
// a passed-pawn bonus that grows with its advance. Only pawns are looked at, never other pieces or
// whose move it is.
#pragma once

#include <cstdint>

#include "position/bitboards.h"

// The terms of the colour's pawns, each summed over them: their piece-square values, the penalties and
// the passed-pawn bonus.
struct PawnTerms {
    int table, doubled, isolated, backward, passed;
};
PawnTerms pawn_terms(int colour);

// The sum of these terms.
int pawn_structure_score(int colour);

// Everything that the pawns alone decide, for both colours: the pawn-structure totals, and the
// shield, storm and open-file terms of a king by the group of files it stands on.
enum KingFiles { QUEEN_SIDE_FILES, D_FILE, E_FILE, KING_SIDE_FILES };

// Thirty-two bytes, two to a cache line, so that the table of them stays in the nearer caches: the
// terms fit in small integers (a structure total lies within a few thousand, a king's file terms
// within -30..0), and files are kept as a bit each.
struct PawnInfo {
    uint64_t white_pawns, black_pawns;
    int16_t structure[2];
    int8_t king_files[2][4];
    uint8_t files_without_own_pawn[2];  // bit f: the colour has no pawn on file f
    uint8_t files_without_pawn;         // bit f: no pawn of either colour on file f
    bool filled;
};
static_assert(sizeof(PawnInfo) == 32, "a pawn entry is thirty-two bytes");

// The squares of the files whose bits are set.
inline uint64_t file_squares_of(uint8_t files) { return files * FILE_A; }

// The entry for the pawns on the board. Since it depends on the two pawn sets and nothing else, it is
// kept in a small table and computed again only for a placement of pawns that is not there.
const PawnInfo &pawn_info();
