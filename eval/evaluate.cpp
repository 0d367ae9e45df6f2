#include "eval/evaluate.h"

#include "eval/king_safety.h"
#include "eval/pawns.h"
#include "eval/tables.h"
#include "position/position.h"

int material_pieces[2];
int material_pawns[2];
int file_pawn_count[2][10];
int rear_pawn_row[2][10];

namespace {

constexpr int KING_SAFETY_THRESHOLD = 1200;  // opponent's pieces above this: king safety, else endgame table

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
        v += 10;
        if (file_pawn_count[c ^ 1][i] == 0) v += 5;
    }
    if (c == WHITE ? (s >> 3) == 1 : (s >> 3) == 6) v += 20;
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
    return side_to_move == WHITE ? total[WHITE] - total[BLACK] : total[BLACK] - total[WHITE];
}
