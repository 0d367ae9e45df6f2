#include "eval/breakdown.h"

#include "eval/tables.h"
#include "eval/weights.h"
#include "position/position.h"

const char *const eval_term_names[EVAL_TERM_COUNT] = {
    "material pieces",    "material pawns",    "pawn table",         "doubled pawns",     "isolated pawns",
    "backward pawns",     "passed pawns",      "knight table",       "bishop table",      "rook files",
    "rook seventh row",   "king safety table", "king safety shield", "king safety storm", "king safety open files",
    "king endgame table",
};

namespace {

// The pawns by file, with the sentinel columns 0 and 9 beside the a- and h-files: how many of each
// colour stand on a file, and the row of the least-advanced one (-1 for White and 8 for Black on a
// file without any, as if beyond its last rank).
struct Summary {
    int pieces[2], pawns[2];
    int count[2][10];
    int rear[2][10];
};

Summary summarise() {
    Summary m{};
    for (int i = 0; i < 10; ++i) {
        m.rear[WHITE][i] = -1;
        m.rear[BLACK][i] = 8;
    }
    for (int s = 0; s < 64; ++s) {
        const int c = board_color[s], p = board_piece[s];
        if (c == EMPTY) continue;
        if (p != PAWN) {
            m.pieces[c] += piece_value[p];
            continue;
        }
        m.pawns[c] += piece_value[PAWN];
        const int i = (s & 7) + 1, r = s >> 3;
        ++m.count[c][i];
        if (c == WHITE ? r > m.rear[c][i] : r < m.rear[c][i]) m.rear[c][i] = r;
    }
    return m;
}

// Whether row a lies further up the board than row b for colour c (White advances toward row 0).
bool ahead(int c, int a, int b) { return c == WHITE ? a < b : a > b; }

// The rows a pawn of colour c on row r has come from its starting row.
int rows_advanced(int c, int r) { return c == WHITE ? 6 - r : r - 1; }

void add_pawn(const Summary &m, int c, int s, int *t) {
    const int i = (s & 7) + 1, r = s >> 3, enemy = c ^ 1;
    t[TERM_PAWN_TABLE] += pst_pawn[c == WHITE ? s : mirror[s]];
    if (ahead(c, r, m.rear[c][i])) t[TERM_DOUBLED_PAWNS] += DOUBLED_PAWN;  // an own pawn behind it
    if (m.count[c][i - 1] == 0 && m.count[c][i + 1] == 0)
        t[TERM_ISOLATED_PAWNS] += ISOLATED_PAWN;
    else if (ahead(c, m.rear[c][i - 1], r) && ahead(c, m.rear[c][i + 1], r))
        t[TERM_BACKWARD_PAWNS] += BACKWARD_PAWN;
    bool passed = true;
    for (int j = i - 1; j <= i + 1; ++j)
        if (ahead(c, m.rear[enemy][j], r)) passed = false;
    if (passed) t[TERM_PASSED_PAWNS] += PASSED_PAWN_PER_ROW * (rows_advanced(c, r) + 1);
}

void add_rook(const Summary &m, int c, int s, int *t) {
    const int i = (s & 7) + 1;
    if (m.count[c][i] == 0) {
        t[TERM_ROOK_FILES] += ROOK_FILE_WITHOUT_OWN_PAWN;
        if (m.count[c ^ 1][i] == 0) t[TERM_ROOK_FILES] += ROOK_FILE_WITHOUT_PAWN;
    }
    if ((s >> 3) == (c == WHITE ? 1 : 6)) t[TERM_ROOK_SEVENTH_ROW] += ROOK_ON_SEVENTH_ROW;
}

int shield(const Summary &m, int c, int i) {
    const ShieldWeights &w = shield_weights[i];
    if (m.count[c][i] > 0) {
        const int moved = rows_advanced(c, m.rear[c][i]);
        return moved == 0 ? 0 : moved == 1 ? -w.moved_one : -w.moved_further;
    }
    return m.count[c ^ 1][i] == 0 ? -w.open : 0;
}

// The enemy's least-advanced pawn on a wing file, by the rows it has come.
int storm(const Summary &m, int c, int i) {
    const int enemy = c ^ 1;
    return m.count[enemy][i] == 0 ? 0 : storm_by_advance[rows_advanced(enemy, m.rear[enemy][i])];
}

void add_king(const Summary &m, int c, int s, int *t, int *scale) {
    const int square = c == WHITE ? s : mirror[s], f = s & 7;
    if (m.pieces[c ^ 1] <= KING_SAFETY_THRESHOLD) {
        t[TERM_KING_ENDGAME_TABLE] += pst_king_endgame[square];
        return;
    }
    const int q = m.pieces[c ^ 1] / MATERIAL_UNIT;
    *scale = q;
    t[TERM_KING_SAFETY_TABLE] += pst_king[square] * q;
    if (f == 3 || f == 4) {
        for (int i = f; i <= f + 2; ++i)
            if (m.count[WHITE][i] == 0 && m.count[BLACK][i] == 0)
                t[TERM_KING_SAFETY_OPEN_FILES] += OPEN_CENTRE_FILE * q;
        return;
    }
    const int first = f <= 2 ? 1 : 6;
    for (int i = first; i < first + 3; ++i) {
        t[TERM_KING_SAFETY_SHIELD] += shield(m, c, i) * q;
        t[TERM_KING_SAFETY_STORM] += storm(m, c, i) * q;
    }
}

}  // namespace

void evaluate_breakdown(EvalBreakdown &b) {
    b = EvalBreakdown{};
    const Summary m = summarise();
    for (int c = WHITE; c <= BLACK; ++c) {
        b.term[c][TERM_MATERIAL_PIECES] = m.pieces[c];
        b.term[c][TERM_MATERIAL_PAWNS] = m.pawns[c];
    }
    for (int s = 0; s < 64; ++s) {
        const int c = board_color[s];
        if (c == EMPTY) continue;
        int *t = b.term[c];
        switch (board_piece[s]) {
        case PAWN: add_pawn(m, c, s, t); break;
        case KNIGHT: t[TERM_KNIGHT_TABLE] += pst_knight[c == WHITE ? s : mirror[s]]; break;
        case BISHOP: t[TERM_BISHOP_TABLE] += pst_bishop[c == WHITE ? s : mirror[s]]; break;
        case ROOK: add_rook(m, c, s, t); break;
        case KING: add_king(m, c, s, t, &b.king_scale[c]); break;
        default: break;  // a queen adds its material only
        }
    }
    for (int c = WHITE; c <= BLACK; ++c)
        for (int k = 0; k < EVAL_TERM_COUNT; ++k) b.total[c] += b.term[c][k];
    const int difference = b.total[WHITE] - b.total[BLACK];
    b.value = side_to_move == WHITE ? difference : -difference;
}
