// The weights of the evaluation's terms, in hundredths of a pawn, in one place for the engine and for
// the reference it is checked against. The tables by square are in eval/tables.h.
#pragma once

#include "position/types.h"

// The value the search uses is held within -EVAL_BOUND..EVAL_BOUND, short of every mate score (a mate
// within the ply limit scores at least MATE_SCORE - MAX_PLY), so that no static score reads as a
// mate: nine queens add up to more than MATE_SCORE. Positions a game reaches never come near it.
constexpr int EVAL_BOUND = 9900;
static_assert(EVAL_BOUND <= MATE_BOUND, "a held value is no mate score");
inline int held_evaluation(int value) {
    return value > EVAL_BOUND ? EVAL_BOUND : value < -EVAL_BOUND ? -EVAL_BOUND : value;
}

// Pawn structure.
constexpr int DOUBLED_PAWN = -10;  // for each own pawn behind it on its file
constexpr int ISOLATED_PAWN = -20;
constexpr int BACKWARD_PAWN = -8;        // not for an isolated pawn
constexpr int PASSED_PAWN_PER_ROW = 20;  // for each row a passed pawn stands beyond its first rank

// Rooks.
constexpr int ROOK_FILE_WITHOUT_OWN_PAWN = 10;
constexpr int ROOK_FILE_WITHOUT_PAWN = 5;  // besides, when the opponent has none there either
constexpr int ROOK_ON_SEVENTH_ROW = 20;

// King safety, while the opponent has more than this in pieces; at this and below, the king reads
// the endgame table.
constexpr int KING_SAFETY_THRESHOLD = 1200;
// The king's sum is scaled by the opponent's pieces in whole units of this.
constexpr int MATERIAL_UNIT = 600;
// A king on the d- or e-file: for each of the files beside and under it that holds no pawn.
constexpr int OPEN_CENTRE_FILE = -2;

// The shield of a king on a wing, by file index (file + 1; the d- and e-files have none): the own
// least-advanced pawn of the file moved one row, moved further, or no pawn of either colour there.
struct ShieldWeights {
    int moved_one, moved_further, open;
};
constexpr ShieldWeights shield_weights[10] = {
    {0, 0, 0}, {2, 4, 8}, {2, 4, 8}, {1, 3, 5}, {0, 0, 0}, {0, 0, 0}, {1, 3, 5}, {2, 4, 8}, {2, 4, 8}, {0, 0, 0},
};

// The storm on a wing file, by the rows the enemy's least-advanced pawn there has come from its home
// row (0 to 5).
constexpr int storm_by_advance[6] = {0, 0, -1, -2, -2, -2};
