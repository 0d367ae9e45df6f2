// The evaluation as first written: a per-file summary of the pawns is built by a scan of the board,
// and every pawn, piece and king term reads it, White's and Black's written out apart. The engine's
// evaluation must give the same value. This is the one evaluation kept apart from the engine's: the
// breakdown that "eval" shows is made of the engine's own terms (eval/breakdown.cpp), so that a person
// sees the engine itself, and it is this file that checks those terms, with other arithmetic, on every
// position of the tests' walks and in the soak.
#include "eval/tables.h"
#include "eval/weights.h"
#include "position/position.h"
#include "tests/reference/literal.h"

namespace literal {

int material_pieces[2];
int material_pawns[2];
int file_pawn_count[2][10];
int rear_pawn_row[2][10];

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

namespace {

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
        if (file_pawn_count[WHITE][i] == 0 && file_pawn_count[BLACK][i] == 0) v += OPEN_CENTRE_FILE;
    return v;
}

int king_score(int f, int v, int (*shield)(int), int (*storm)(int), int opponent) {
    v += (f == 3 || f == 4) ? open_file_terms(f) : wing_terms(f, shield, storm);
    return v * (material_pieces[opponent] / MATERIAL_UNIT);
}

}  // namespace

int shield_score_white(int i) {
    const ShieldWeights &w = shield_weights[i];
    if (file_pawn_count[WHITE][i] > 0) {
        int r = rear_pawn_row[WHITE][i];
        return r == 6 ? 0 : r == 5 ? -w.moved_one : -w.moved_further;
    }
    return file_pawn_count[BLACK][i] == 0 ? -w.open : 0;
}

int shield_score_black(int i) {
    const ShieldWeights &w = shield_weights[i];
    if (file_pawn_count[BLACK][i] > 0) {
        int r = rear_pawn_row[BLACK][i];
        return r == 1 ? 0 : r == 2 ? -w.moved_one : -w.moved_further;
    }
    return file_pawn_count[WHITE][i] == 0 ? -w.open : 0;
}

int storm_score_white(int i) {
    if (file_pawn_count[BLACK][i] == 0) return 0;
    return storm_by_advance[rear_pawn_row[BLACK][i] - 1];  // Black's pawns start on row 1
}

int storm_score_black(int i) {
    if (file_pawn_count[WHITE][i] == 0) return 0;
    return storm_by_advance[6 - rear_pawn_row[WHITE][i]];  // White's on row 6
}

int king_score_white(int s) { return king_score(s & 7, pst_king[s], shield_score_white, storm_score_white, BLACK); }

int king_score_black(int s) {
    return king_score(s & 7, pst_king[mirror[s]], shield_score_black, storm_score_black, WHITE);
}

namespace {

void build_summary() {
    for (int i = 0; i < 10; ++i) {
        file_pawn_count[WHITE][i] = file_pawn_count[BLACK][i] = 0;
        rear_pawn_row[WHITE][i] = -1;
        rear_pawn_row[BLACK][i] = 8;
    }
    material_pieces[WHITE] = material_pieces[BLACK] = 0;
    material_pawns[WHITE] = material_pawns[BLACK] = 0;
    for (int s = 0; s < 64; ++s) {
        int c = board_color[s];
        if (c == EMPTY) continue;
        if (board_piece[s] != PAWN) {
            material_pieces[c] += piece_value[board_piece[s]];
            continue;
        }
        material_pawns[c] += piece_value[PAWN];
        int i = (s & 7) + 1, r = s >> 3;
        ++file_pawn_count[c][i];
        if (c == WHITE ? r > rear_pawn_row[WHITE][i] : r < rear_pawn_row[BLACK][i]) rear_pawn_row[c][i] = r;
    }
}

// A rook on a file without pawns of its own colour, more on a file without any; and on the seventh row.
int rook_score(int s, int c) {
    int i = (s & 7) + 1, v = 0;
    if (file_pawn_count[c][i] == 0) {
        v += ROOK_FILE_WITHOUT_OWN_PAWN;
        if (file_pawn_count[c ^ 1][i] == 0) v += ROOK_FILE_WITHOUT_PAWN;
    }
    if (c == WHITE ? (s >> 3) == 1 : (s >> 3) == 6) v += ROOK_ON_SEVENTH_ROW;
    return v;
}

}  // namespace

int evaluate_position() {
    build_summary();
    int total[2] = {material_pieces[WHITE] + material_pawns[WHITE], material_pieces[BLACK] + material_pawns[BLACK]};
    for (int s = 0; s < 64; ++s) {
        int c = board_color[s];
        if (c == EMPTY) continue;
        int table_square = c == WHITE ? s : mirror[s];
        switch (board_piece[s]) {
        case PAWN: total[c] += c == WHITE ? pawn_score_white(s) : pawn_score_black(s); break;
        case KNIGHT: total[c] += pst_knight[table_square]; break;
        case BISHOP: total[c] += pst_bishop[table_square]; break;
        case ROOK: total[c] += rook_score(s, c); break;
        case KING:
            if (material_pieces[c ^ 1] > KING_SAFETY_THRESHOLD)
                total[c] += c == WHITE ? king_score_white(s) : king_score_black(s);
            else
                total[c] += pst_king_endgame[table_square];
            break;
        default: break;  // a queen adds its material only
        }
    }
    const int value = side_to_move == WHITE ? total[WHITE] - total[BLACK] : total[BLACK] - total[WHITE];
    return value > EVAL_BOUND ? EVAL_BOUND : value < -EVAL_BOUND ? -EVAL_BOUND : value;  // short of the mate scores
}

}  // namespace literal
