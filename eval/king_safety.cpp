#include "eval/king_safety.h"

#include "eval/evaluate.h"
#include "eval/pawn_files.h"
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

// The wing files a king on file f is judged by: a to c, or f to h. The d- and e-files judge open
// files around the king instead.
int wing_terms(int f, int (*shield)(int), int (*storm)(int)) {
    int first = f <= 2 ? 1 : 6, v = 0;
    for (int i = first; i < first + 3; ++i) v += shield(i) + storm(i);
    return v;
}

int open_file_terms(int f) {
    int v = 0;
    for (int i = f; i <= f + 2; ++i)
        if (!pawns_on_file(WHITE, i) && !pawns_on_file(BLACK, i)) v += OPEN_CENTRE_FILE;
    return v;
}

int king_score(int f, int v, int (*shield)(int), int (*storm)(int), int opponent) {
    v += (f == 3 || f == 4) ? open_file_terms(f) : wing_terms(f, shield, storm);
    return v * (material_pieces[opponent] / MATERIAL_UNIT);
}

}  // namespace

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

int king_score_white(int s) {
    return king_score(s & 7, pst_king[s], shield_score_white, storm_score_white, BLACK);
}

int king_score_black(int s) {
    return king_score(s & 7, pst_king[mirror[s]], shield_score_black, storm_score_black, WHITE);
}
