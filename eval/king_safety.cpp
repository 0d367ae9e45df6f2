#include "eval/king_safety.h"

#include "eval/evaluate.h"
#include "eval/pawn_files.h"
#include "eval/pawns.h"
#include "eval/tables.h"

namespace {

// Shield weights by file index: own pawn moved one row, own pawn moved further, no pawn of either
// colour on the file. The d- and e-files have none.
struct ShieldWeights {
    int w1, w2, w3;
};
const ShieldWeights shield_weights[10] = {
    {0, 0, 0}, {2, 4, 8}, {2, 4, 8}, {1, 3, 5}, {0, 0, 0}, {0, 0, 0}, {1, 3, 5}, {2, 4, 8}, {2, 4, 8}, {0, 0, 0},
};

constexpr int OPEN_CENTRE_FILE = -2;
constexpr int MATERIAL_UNIT = 600;

}  // namespace

int open_file_score(int f) {
    int v = 0;
    for (int i = f; i <= f + 2; ++i)
        if (!pawns_on_file(WHITE, i) && !pawns_on_file(BLACK, i)) v += OPEN_CENTRE_FILE;
    return v;
}

int wing_score(int c, int first) {
    int v = 0;
    for (int i = first; i < first + 3; ++i)
        v += c == WHITE ? shield_score_white(i) + storm_score_white(i) : shield_score_black(i) + storm_score_black(i);
    return v;
}

int shield_score_white(int i) {
    const ShieldWeights &w = shield_weights[i];
    if (pawns_on_file(WHITE, i)) {
        int r = rear_pawn_row(WHITE, i);
        return r == 6 ? 0 : r == 5 ? -w.w1 : -w.w2;
    }
    return pawns_on_file(BLACK, i) ? 0 : -w.w3;
}

int shield_score_black(int i) {
    const ShieldWeights &w = shield_weights[i];
    if (pawns_on_file(BLACK, i)) {
        int r = rear_pawn_row(BLACK, i);
        return r == 1 ? 0 : r == 2 ? -w.w1 : -w.w2;
    }
    return pawns_on_file(WHITE, i) ? 0 : -w.w3;
}

int storm_score_white(int i) {
    if (!pawns_on_file(BLACK, i)) return 0;
    int r = rear_pawn_row(BLACK, i);
    return r <= 2 ? 0 : r == 3 ? -1 : -2;
}

int storm_score_black(int i) {
    if (!pawns_on_file(WHITE, i)) return 0;
    int r = rear_pawn_row(WHITE, i);
    return r >= 5 ? 0 : r == 4 ? -1 : -2;
}

// A king on the a-, b- or c-file (any row) is judged by the shield and storm of those three files, on
// the f-, g- or h-file by those of the f- to h-files; on the d- or e-file by the open files around it.
// The whole sum, the king's square included, is scaled by the opponent's pieces in whole units of 600.
namespace {
constexpr KingFiles king_files_of[8] = {QUEEN_SIDE_FILES, QUEEN_SIDE_FILES, QUEEN_SIDE_FILES, D_FILE,
                                        E_FILE,           KING_SIDE_FILES,  KING_SIDE_FILES,  KING_SIDE_FILES};
}  // namespace

int king_score(int c, int s, const PawnInfo &pawns) {
    const int v = pst_king[c == WHITE ? s : mirror[s]] + pawns.king_files[c][king_files_of[s & 7]];
    return v * (material_pieces[c ^ 1] / MATERIAL_UNIT);
}

int king_score_white(int s) { return king_score(WHITE, s, pawn_info()); }

int king_score_black(int s) { return king_score(BLACK, s, pawn_info()); }
