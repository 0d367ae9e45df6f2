#include "eval/evaluate.h"

#include "eval/king_safety.h"
#include "eval/pawn_files.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "eval/weights.h"
#include "position/position.h"

int material_pieces[2];
int material_pawns[2];

namespace {

void count_material() {
    for (int c = WHITE; c <= BLACK; ++c) {
        const int *count = piece_count[c];
        material_pieces[c] = piece_value[KNIGHT] * count[KNIGHT] + piece_value[BISHOP] * count[BISHOP] +
                             piece_value[ROOK] * count[ROOK] + piece_value[QUEEN] * count[QUEEN];
        material_pawns[c] = piece_value[PAWN] * count[PAWN];
    }
}

// A rook on a file without pawns of its own colour, more on a file without any; and on the seventh row.
int rook_score(int s, int c) {
    const int i = (s & 7) + 1;
    int v = 0;
    if (!pawns_on_file(c, i)) {
        v += ROOK_FILE_WITHOUT_OWN_PAWN;
        if (!pawns_on_file(c ^ 1, i)) v += ROOK_FILE_WITHOUT_PAWN;
    }
    if (c == WHITE ? (s >> 3) == 1 : (s >> 3) == 6) v += ROOK_ON_SEVENTH_ROW;
    return v;
}

// The sum of a piece-square table over a colour's pieces of one kind, read at mirror[s] for Black.
int table_sum(const int *table, uint64_t pieces, int colour) {
    int sum = 0;
    while (pieces) {
        const int s = pop_lowest_square(pieces);
        sum += table[colour == WHITE ? s : mirror[s]];
    }
    return sum;
}

int colour_total(int c, const PawnInfo &pawns) {
    const uint64_t *pieces = piece_set[c];
    int total = material_pieces[c] + material_pawns[c] + pawns.structure[c];
    total += table_sum(pst_knight, pieces[KNIGHT], c) + table_sum(pst_bishop, pieces[BISHOP], c);
    for (uint64_t rooks = pieces[ROOK]; rooks;) total += rook_score(pop_lowest_square(rooks), c);
    // A queen adds its material only.
    for (uint64_t kings = pieces[KING]; kings;) {
        const int s = pop_lowest_square(kings);
        if (material_pieces[c ^ 1] > KING_SAFETY_THRESHOLD)
            total += king_score(c, s, pawns);
        else
            total += pst_king_endgame[c == WHITE ? s : mirror[s]];
    }
    return total;
}

}  // namespace

// Every term reads only the piece sets and the material, so the order in which pieces are visited
// does not change the value.
int evaluate_position() {
    count_material();
    const PawnInfo &pawns = pawn_info();
    const int white = colour_total(WHITE, pawns), black = colour_total(BLACK, pawns);
    return side_to_move == WHITE ? white - black : black - white;
}
