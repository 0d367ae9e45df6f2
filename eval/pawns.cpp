#include "eval/pawns.h"

#include "eval/evaluate.h"
#include "eval/tables.h"
#include "position/types.h"

namespace {
constexpr int DOUBLED_PAWN = -10;
constexpr int ISOLATED_PAWN = -20;
constexpr int BACKWARD_PAWN = -8;
constexpr int PASSED_PAWN_PER_ROW = 20;
}  // namespace

int pawn_score_white(int s) {
    const int i = (s & 7) + 1, r = s >> 3;
    const int *own = rear_pawn_row[WHITE], *enemy = rear_pawn_row[BLACK];
    int v = pst_pawn[s];
    if (own[i] > r) v += DOUBLED_PAWN;
    if (file_pawn_count[WHITE][i - 1] == 0 && file_pawn_count[WHITE][i + 1] == 0)
        v += ISOLATED_PAWN;
    else if (own[i - 1] < r && own[i + 1] < r)
        v += BACKWARD_PAWN;
    if (enemy[i - 1] >= r && enemy[i] >= r && enemy[i + 1] >= r) v += PASSED_PAWN_PER_ROW * (7 - r);
    return v;
}

int pawn_score_black(int s) {
    const int i = (s & 7) + 1, r = s >> 3;
    const int *own = rear_pawn_row[BLACK], *enemy = rear_pawn_row[WHITE];
    int v = pst_pawn[mirror[s]];
    if (own[i] < r) v += DOUBLED_PAWN;
    if (file_pawn_count[BLACK][i - 1] == 0 && file_pawn_count[BLACK][i + 1] == 0)
        v += ISOLATED_PAWN;
    else if (own[i - 1] > r && own[i + 1] > r)
        v += BACKWARD_PAWN;
    if (enemy[i - 1] <= r && enemy[i] <= r && enemy[i + 1] <= r) v += PASSED_PAWN_PER_ROW * r;
    return v;
}
