/*
 * Splits the static evaluation of the position on the board into named parts for each colour. Both
 * colours go through the same steps, each filling its own row of terms; the rows are then summed,
 * and the difference is turned to the side to move and held within the bound. Pawn and king terms
 * are worked out again from the piece sets, while the rook file term reads the pawn entry fetched
 * once for both colours.
 */
#include "eval/breakdown.h"

#include "eval/evaluate.h"
#include "eval/king_safety.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "eval/weights.h"
#include "position/bitboards.h"
#include "position/position.h"

// Indexed by EvalTerm, so the order must follow the enum; a name left out would compile and leave
// a null pointer at the end.
const char *const eval_term_names[EVAL_TERM_COUNT] = {
    "material pieces",    "material pawns",    "pawn table",         "doubled pawns",     "isolated pawns",
    "backward pawns",     "passed pawns",      "knight table",       "bishop table",      "rook files",
    "rook seventh row",   "king safety table", "king safety shield", "king safety storm", "king safety open files",
    "king endgame table",
};

namespace {

// The piece-square values of the colour's pieces of one kind.
int table_sum(int c, int piece, const int (&table)[64]) {
    int v = 0;
    for (uint64_t pieces = piece_set[c][piece]; pieces;) {
        const int s = pop_lowest_square(pieces);
        v += table[c == WHITE ? s : mirror[s]];
    }
    return v;
}

// The king reads its safety while the opponent keeps more than KING_SAFETY_THRESHOLD in pieces, else
// the endgame table, as in evaluate_position.
void add_king(int c, int s, int opponent_pieces, int *t, int *scale) {
    // A queen and a knight make exactly 1200 and still choose the endgame table; two rooks and a
    // knight, 1300, choose safety with scale 1300 / 600 = 2.
    if (opponent_pieces <= KING_SAFETY_THRESHOLD) {
        t[TERM_KING_ENDGAME_TABLE] += pst_king_endgame[c == WHITE ? s : mirror[s]];
        return;
    }
    *scale = opponent_pieces / MATERIAL_UNIT;
    const KingTerms k = king_terms(c, s, opponent_pieces);
    t[TERM_KING_SAFETY_TABLE] += k.table;
    t[TERM_KING_SAFETY_SHIELD] += k.shield;
    t[TERM_KING_SAFETY_STORM] += k.storm;
    t[TERM_KING_SAFETY_OPEN_FILES] += k.open_files;
}

void add_colour(int c, const PawnInfo &pawns, int *t, int *scale) {
    t[TERM_MATERIAL_PIECES] = material_in_pieces(c);
    t[TERM_MATERIAL_PAWNS] = piece_value[PAWN] * piece_count[c][PAWN];
    const PawnTerms p = pawn_terms(c);
    t[TERM_PAWN_TABLE] = p.table;
    t[TERM_DOUBLED_PAWNS] = p.doubled;
    t[TERM_ISOLATED_PAWNS] = p.isolated;
    t[TERM_BACKWARD_PAWNS] = p.backward;
    t[TERM_PASSED_PAWNS] = p.passed;
    t[TERM_KNIGHT_TABLE] = table_sum(c, KNIGHT, pst_knight);
    t[TERM_BISHOP_TABLE] = table_sum(c, BISHOP, pst_bishop);
    const uint64_t rooks = piece_set[c][ROOK];
    t[TERM_ROOK_FILES] = rook_file_score(c, rooks, pawns);
    t[TERM_ROOK_SEVENTH_ROW] = rook_seventh_row_score(c, rooks);
    const int opponent_pieces = material_in_pieces(c ^ 1);
    for (uint64_t kings = piece_set[c][KING]; kings;) add_king(c, pop_lowest_square(kings), opponent_pieces, t, scale);
}

}  // namespace

void evaluate_breakdown(EvalBreakdown &b) {
    // The king terms and the totals are added to, so they must start at zero; king_scale also
    // keeps this 0 when the endgame table is read.
    b = EvalBreakdown{};
    const PawnInfo &pawns = pawn_info();
    for (int c = WHITE; c <= BLACK; ++c) {
        add_colour(c, pawns, b.term[c], &b.king_scale[c]);
        for (int k = 0; k < EVAL_TERM_COUNT; ++k) b.total[c] += b.term[c][k];
    }
    const int difference = b.total[WHITE] - b.total[BLACK];
    b.difference = side_to_move == WHITE ? difference : -difference;
    b.value = held_evaluation(b.difference);
}
