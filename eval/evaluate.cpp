#include "eval/evaluate.h"

#include "eval/king_safety.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "eval/weights.h"
#include "position/board.h"
#include "position/position.h"

int material_in_pieces(int c) {
    const int *count = piece_count[c];
    return piece_value[KNIGHT] * count[KNIGHT] + piece_value[BISHOP] * count[BISHOP] + piece_value[ROOK] * count[ROOK] +
           piece_value[QUEEN] * count[QUEEN];
}

int rook_file_score(int c, uint64_t rooks, const PawnInfo &pawns) {
    return ROOK_FILE_WITHOUT_OWN_PAWN * square_count(rooks & file_squares_of(pawns.files_without_own_pawn[c])) +
           ROOK_FILE_WITHOUT_PAWN * square_count(rooks & file_squares_of(pawns.files_without_pawn));
}

int rook_seventh_row_score(int c, uint64_t rooks) {
    return ROOK_ON_SEVENTH_ROW * square_count(rooks & row_squares(c == WHITE ? 1 : 6));
}

namespace {

// The position keeps each side's material and the square values of its knights and bishops summed
// (square_sum), so a queen, which has no other term, is counted there; the pawn entry has the pawns'
// values. A king reads its safety while the opponent keeps enough pieces, else the endgame table.
int colour_total(int c, const PawnInfo &pawns, int opponent_pieces) {
    const uint64_t *pieces = piece_set[c];
    int total = square_sum[c] + pawns.structure[c] + rook_file_score(c, pieces[ROOK], pawns) +
                rook_seventh_row_score(c, pieces[ROOK]);
    for (uint64_t kings = pieces[KING]; kings;) {
        const int s = pop_lowest_square(kings);
        if (opponent_pieces > KING_SAFETY_THRESHOLD)
            total += king_score(c, s, pawns, opponent_pieces);
        else
            total += pst_king_endgame[c == WHITE ? s : mirror[s]];
    }
    return total;
}

}  // namespace

// Every term reads only the piece sets and the material, so the order in which pieces are visited
// does not change the value.
int evaluate_position() {
    const PawnInfo &pawns = pawn_info();
    const int white = colour_total(WHITE, pawns, material_in_pieces(BLACK));
    const int black = colour_total(BLACK, pawns, material_in_pieces(WHITE));
    return held_evaluation(side_to_move == WHITE ? white - black : black - white);
}
