// The move generators as first written: a scan of all 64 squares for the pieces of the side to move.
// The engine's generators must list the same moves in the same order with the same scores.
#include "position/geometry.h"
#include "position/movegen.h"
#include "position/position.h"
#include "tests/reference/literal.h"

namespace literal {
namespace {

void append(int from, int to, int promotion, int flags, int score) {
    ScoredMove &entry = move_stack[ply_end[search_ply]++];
    entry.move = Move{uint8_t(from), uint8_t(to), uint8_t(promotion), uint8_t(flags)};
    entry.order_score = score;
}

// The four promotions of one pawn move, knight first and queen last.
void push_promotions(int from, int to, int flags) {
    for (int piece = KNIGHT; piece <= QUEEN; ++piece)
        append(from, to, piece, flags | MOVE_PROMOTION, CAPTURE_ORDER_BASE + 10 * piece);
}

// Appends one move, or four promotions. The score looks only at what stands on the target square, so a
// castling move listed while the king's target is still occupied gets a capture's score: it is refused
// when made, but where it is tried changes how the rest of the list is reordered.
void push_move(int from, int to, int flags) {
    if ((flags & MOVE_PAWN) && (side_to_move == WHITE ? to <= 7 : to >= 56)) {
        push_promotions(from, to, flags);
        return;
    }
    int score = board_color[to] != EMPTY ? CAPTURE_ORDER_BASE + 10 * board_piece[to] - board_piece[from]
                                         : history_score[from][to];
    append(from, to, 0, flags, score);
}

bool is_empty(int square) { return board_color[square] == EMPTY; }

bool holds_pawn(int square, int colour) {
    return board_color[square] == colour && board_piece[square] == PAWN;
}

// Pawn captures of the pawn on i, then its advances: all of them, or only those onto the last row.
void push_pawn_moves(int i, bool all_advances) {
    int file = i & 7;
    if (side_to_move == WHITE) {
        if (file != 0 && board_color[i - 9] == BLACK) push_move(i, i - 9, MOVE_PAWN | MOVE_CAPTURE);
        if (file != 7 && board_color[i - 7] == BLACK) push_move(i, i - 7, MOVE_PAWN | MOVE_CAPTURE);
        if (!all_advances && i > 15) return;
        if (is_empty(i - 8)) {
            push_move(i, i - 8, MOVE_PAWN);
            if (all_advances && i >= 48 && is_empty(i - 16)) push_move(i, i - 16, MOVE_PAWN | MOVE_DOUBLE_PUSH);
        }
    } else {
        if (file != 0 && board_color[i + 7] == WHITE) push_move(i, i + 7, MOVE_PAWN | MOVE_CAPTURE);
        if (file != 7 && board_color[i + 9] == WHITE) push_move(i, i + 9, MOVE_PAWN | MOVE_CAPTURE);
        if (!all_advances && i < 48) return;
        if (is_empty(i + 8)) {
            push_move(i, i + 8, MOVE_PAWN);
            if (all_advances && i <= 15 && is_empty(i + 16)) push_move(i, i + 16, MOVE_PAWN | MOVE_DOUBLE_PUSH);
        }
    }
}

// The moves of a piece on i along its directions; quiet steps only when `quiet` is set.
void push_piece_moves(int i, bool quiet) {
    int piece = board_piece[i];
    for (int d = 0; d < direction_count[piece]; ++d) {
        for (int n = step_from(i, directions[piece][d]); n != OFF_BOARD; n = step_from(n, directions[piece][d])) {
            if (!is_empty(n)) {
                if (board_color[n] == side_waiting) push_move(i, n, MOVE_CAPTURE);
                break;
            }
            if (quiet) push_move(i, n, 0);
            if (!slides[piece]) break;
        }
    }
}

// The pawn that captures onto ep_square from the file on its left is listed before the one on its right.
void push_en_passant() {
    int e = ep_square;
    if (e == NO_SQUARE) return;
    const int flags = MOVE_PAWN | MOVE_EN_PASSANT | MOVE_CAPTURE;
    if (side_to_move == WHITE) {
        if ((e & 7) != 0 && holds_pawn(e + 7, WHITE)) push_move(e + 7, e, flags);
        if ((e & 7) != 7 && holds_pawn(e + 9, WHITE)) push_move(e + 9, e, flags);
    } else {
        if ((e & 7) != 0 && holds_pawn(e - 9, BLACK)) push_move(e - 9, e, flags);
        if ((e & 7) != 7 && holds_pawn(e - 7, BLACK)) push_move(e - 7, e, flags);
    }
}

void generate(bool all_moves) {
    ply_end[search_ply] = ply_start[search_ply];
    for (int i = 0; i < 64; ++i) {
        if (board_color[i] != side_to_move) continue;
        if (board_piece[i] == PAWN)
            push_pawn_moves(i, all_moves);
        else
            push_piece_moves(i, all_moves);
    }
    if (all_moves) {
        if (side_to_move == WHITE) {
            if (castle_rights & CASTLE_WHITE_SHORT) push_move(60, 62, MOVE_CASTLE);
            if (castle_rights & CASTLE_WHITE_LONG) push_move(60, 58, MOVE_CASTLE);
        } else {
            if (castle_rights & CASTLE_BLACK_SHORT) push_move(4, 6, MOVE_CASTLE);
            if (castle_rights & CASTLE_BLACK_LONG) push_move(4, 2, MOVE_CASTLE);
        }
    }
    push_en_passant();
    ply_start[search_ply + 1] = ply_end[search_ply];
}

}  // namespace

void generate_moves() { generate(true); }

void generate_captures() { generate(false); }

}  // namespace literal
