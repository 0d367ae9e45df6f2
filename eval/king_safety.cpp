#include "eval/king_safety.h"

#include "eval/pawn_files.h"
#include "eval/tables.h"
#include "eval/weights.h"

int open_file_score(int f) {
    int v = 0;
    for (int i = f; i <= f + 2; ++i)
        if (!pawns_on_file(WHITE, i) && !pawns_on_file(BLACK, i)) v += OPEN_CENTRE_FILE;
    return v;
}

int wing_score(int c, int first) {
    int v = 0;
    for (int i = first; i < first + 3; ++i) v += shield_score(c, i) + storm_score(c, i);
    return v;
}

// Only the least-advanced pawn of each colour on the file counts: a g-file with pawns on g2 and g4 is
// an intact shield. A file that only the enemy has a pawn on costs nothing.
int shield_score(int c, int i) {
    const ShieldWeights &w = shield_weights[i];
    if (!pawns_on_file(c, i)) return pawns_on_file(c ^ 1, i) ? 0 : -w.open;
    const int advance = rear_pawn_advance(c, i);
    return advance == 0 ? 0 : advance == 1 ? -w.moved_one : -w.moved_further;
}

int storm_score(int c, int i) { return pawns_on_file(c ^ 1, i) ? storm_by_advance[rear_pawn_advance(c ^ 1, i)] : 0; }

// A king on the a-, b- or c-file (any row) is judged by the shield and storm of those three files, on
// the f-, g- or h-file by those of the f- to h-files; on the d- or e-file by the open files around it.
// The whole sum, the king's square included, is scaled by the opponent's pieces in whole units of
// MATERIAL_UNIT.
namespace {
constexpr KingFiles king_files_of[8] = {QUEEN_SIDE_FILES, QUEEN_SIDE_FILES, QUEEN_SIDE_FILES, D_FILE,
                                        E_FILE,           KING_SIDE_FILES,  KING_SIDE_FILES,  KING_SIDE_FILES};
}  // namespace

int king_score(int c, int s, const PawnInfo &pawns, int opponent_pieces) {
    const int v = pst_king[c == WHITE ? s : mirror[s]] + pawns.king_files[c][king_files_of[s & 7]];
    return v * (opponent_pieces / MATERIAL_UNIT);
}

KingTerms king_terms(int c, int s, int opponent_pieces) {
    const int scale = opponent_pieces / MATERIAL_UNIT;
    KingTerms t{pst_king[c == WHITE ? s : mirror[s]] * scale, 0, 0, 0};
    const KingFiles files = king_files_of[s & 7];
    if (files == D_FILE || files == E_FILE) {
        t.open_files = open_file_score(s & 7) * scale;
        return t;
    }
    const int first = files == QUEEN_SIDE_FILES ? 1 : 6;
    for (int i = first; i < first + 3; ++i) {
        t.shield += shield_score(c, i) * scale;
        t.storm += storm_score(c, i) * scale;
    }
    return t;
}
