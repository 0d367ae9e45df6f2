#include "position/movegen.h"

#include "position/bitboards.h"
#include "position/castling.h"
#include "position/position.h"
#include "position/sliders.h"

int history_score[64][64];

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

bool holds_pawn(int square, int colour) { return board_color[square] == colour && board_piece[square] == PAWN; }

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

// The squares that a piece other than a pawn on i reaches on the current board, whoever stands there.
uint64_t reach(int piece, int i) {
    switch (piece) {
    case KNIGHT: return knight_attacks.at[i];
    case BISHOP: return bishop_attacks(i, occupied_set);
    case ROOK: return rook_attacks(i, occupied_set);
    case QUEEN: return bishop_attacks(i, occupied_set) | rook_attacks(i, occupied_set);
    default: return king_attacks.at[i];
    }
}

// A move of a piece other than a pawn onto an empty square or an enemy piece. Both scores are read
// and one is chosen, which costs less than guessing wrong which kind of move comes next.
void push_piece_move(int from, int to) {
    const bool capture = board_color[to] != EMPTY;
    const int capture_score = CAPTURE_ORDER_BASE + 10 * board_piece[to] - board_piece[from];
    append(from, to, 0, capture ? MOVE_CAPTURE : 0, capture ? capture_score : history_score[from][to]);
}

// The moves of a slider on i to the target squares on ray d, nearest first: along a ray toward lower
// squares the nearest square is the highest.
template <int d>
void push_ray(int i, uint64_t targets) {
    uint64_t on_ray = targets & rays.at[d][i];
    while (on_ray) push_piece_move(i, d < 4 ? pop_highest_square(on_ray) : pop_lowest_square(on_ray));
}

// A slider's rays, one after the other.
template <int... d>
void push_rays(int i, uint64_t targets) {
    (push_ray<d>(i, targets), ...);
}

// The moves of a piece on i to the target squares among those it reaches, direction by direction in
// the order of the rules, nearest square first: the bishop's up-left, up-right, down-left and
// down-right (rays 0, 2, 5, 7), the rook's up, left, right and down (1, 3, 4, 6), the queen's all eight
// from up-left to down-right. The knight's and the king's steps, in that order, run from the lowest
// square to the highest.
void push_piece_moves(int i, int piece, uint64_t targets) {
    switch (piece) {
    case BISHOP: return push_rays<0, 2, 5, 7>(i, targets);
    case ROOK: return push_rays<1, 3, 4, 6>(i, targets);
    case QUEEN: return push_rays<0, 1, 2, 3, 4, 5, 6, 7>(i, targets);
    default:
        while (targets) push_piece_move(i, pop_lowest_square(targets));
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

// The pawns that can list something in the capture generator: those that attack an enemy piece and
// those one step from promotion. The others list nothing, so leaving them out keeps the list as it is.
uint64_t pawns_with_captures() {
    const uint64_t pawns = piece_set[side_to_move][PAWN], enemy = colour_set[side_waiting];
    if (side_to_move == WHITE)  // a White pawn on p attacks p - 9 and p - 7
        return pawns & (((enemy << 9) & ~FILE_A) | ((enemy << 7) & ~FILE_H) | row_squares(1));
    return pawns & (((enemy >> 9) & ~FILE_H) | ((enemy >> 7) & ~FILE_A) | row_squares(6));
}

void generate(bool all_moves) {
    ply_end[search_ply] = ply_start[search_ply];
    uint64_t own = colour_set[side_to_move];
    if (!all_moves) own = (own & ~piece_set[side_to_move][PAWN]) | pawns_with_captures();
    // Every move of a piece lands on an empty square or an enemy piece; a capture on an enemy piece.
    const uint64_t allowed = all_moves ? ~colour_set[side_to_move] : colour_set[side_waiting];
    while (own) {
        const int i = pop_lowest_square(own), piece = board_piece[i];
        if (piece == PAWN) {
            push_pawn_moves(i, all_moves);
        } else if (const uint64_t targets = reach(piece, i) & allowed) {
            push_piece_moves(i, piece, targets);
        }
    }
    if (all_moves) {  // on the strength of the rights alone: do_move tests the rest
        for (const Castling &c : castlings)
            if (c.colour == side_to_move && (castle_rights & c.right)) push_move(c.king_from, c.king_to, MOVE_CASTLE);
    }
    push_en_passant();
    ply_start[search_ply + 1] = ply_end[search_ply];
}

}  // namespace

void generate_moves() { generate(true); }

void generate_captures() { generate(false); }
