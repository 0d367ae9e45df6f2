// The move generators as the rules state them, written apart from the engine's: a scan of all 64
// squares for the pieces of the side to move, each step taken by file and row arithmetic. The engine's
// generators must list the same moves in the same order with the same scores.
#include "position/movegen.h"
#include "position/position.h"
#include "tests/reference/literal.h"

namespace literal {
namespace {

// The steps of each piece as changes of file and row, in the order the list follows.
struct Step {
    int file, row;
};
// The steps in each table run from the lowest target square to the highest: the knight's change
// the square by -17, -15, -10, -6, 6, 10, 15 and 17. Reordering a table reorders the move list.
const Step knight_steps[8] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
const Step bishop_steps[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
const Step rook_steps[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
const Step queen_steps[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

void append(int from, int to, int promotion, int flags, int score) {
    ScoredMove &entry = move_stack[ply_end[search_ply]++];
    entry.move = Move{uint8_t(from), uint8_t(to), uint8_t(promotion), uint8_t(flags)};
    entry.order_score = score;
}

// Adds a move for the side to move; a pawn move reaching the last row becomes four entries, knight
// to queen, scored in the range of captures whether or not it takes anything.
void push_move(int from, int to, int flags) {
    const bool last_row = side_to_move == WHITE ? to <= 7 : to >= 56;
    if ((flags & MOVE_PAWN) && last_row) {
        for (int piece = KNIGHT; piece <= QUEEN; ++piece)
            append(from, to, piece, flags | MOVE_PROMOTION, 1000000 + 10 * piece);
        return;
    }
    // The captured piece weighs ten times the capturing one: code 3 taken by code 1 gives 1000029.
    // En passant lands on an empty square, so it takes the history score instead.
    const int score =
        board_color[to] != EMPTY ? 1000000 + 10 * board_piece[to] - board_piece[from] : history_score[from][to];
    append(from, to, 0, flags, score);
}

void pawn_moves(int i, bool all_moves) {
    const int file = i & 7, ahead = side_to_move == WHITE ? -8 : 8;
    const int left = side_to_move == WHITE ? -9 : 7, right = side_to_move == WHITE ? -7 : 9;
    // The file test stops a wrap round the board: from square 32 on file 0, White's -9 would give
    // 23, on file 7 of another row.
    if (file != 0 && board_color[i + left] == side_waiting) push_move(i, i + left, MOVE_PAWN | MOVE_CAPTURE);
    if (file != 7 && board_color[i + right] == side_waiting) push_move(i, i + right, MOVE_PAWN | MOVE_CAPTURE);
    const bool next_to_last_row = side_to_move == WHITE ? i <= 15 : i >= 48;
    // A capture list still needs the forward step from here, because it promotes.
    if (!all_moves && !next_to_last_row) return;
    // Returning here also rules out the double step, which may not jump over a piece.
    if (board_color[i + ahead] != EMPTY) return;
    push_move(i, i + ahead, MOVE_PAWN);
    const bool on_first_row = side_to_move == WHITE ? i >= 48 : i <= 15;
    if (all_moves && on_first_row && board_color[i + 2 * ahead] == EMPTY)
        push_move(i, i + 2 * ahead, MOVE_PAWN | MOVE_DOUBLE_PUSH);
}

void piece_moves(int i, bool all_moves) {
    const int piece = board_piece[i];
    // A king falls through to the queen's steps, and as it does not slide it stops after one
    // square in each direction.
    const Step *steps = piece == KNIGHT   ? knight_steps
                        : piece == BISHOP ? bishop_steps
                        : piece == ROOK   ? rook_steps
                                          : queen_steps;
    const int count = piece == BISHOP || piece == ROOK ? 4 : 8;
    const bool slides = piece == BISHOP || piece == ROOK || piece == QUEEN;
    for (int d = 0; d < count; ++d) {
        int file = i & 7, row = i >> 3;
        for (;;) {
            file += steps[d].file;
            row += steps[d].row;
            // File and row are tested apart because a step off the side would still give a valid
            // square number.
            if (file < 0 || file > 7 || row < 0 || row > 7) break;
            const int n = row * 8 + file;
            if (board_color[n] != EMPTY) {
                if (board_color[n] == side_waiting) push_move(i, n, MOVE_CAPTURE);
                break;
            }
            if (all_moves) push_move(i, n, 0);
            if (!slides) break;
        }
    }
}

// Needs ply_start already set for this ply. The moves are not tested for leaving the king in
// check; do_move refuses those.
void generate(bool all_moves) {
    ply_end[search_ply] = ply_start[search_ply];
    for (int i = 0; i < 64; ++i) {
        if (board_color[i] != side_to_move) continue;
        if (board_piece[i] == PAWN)
            pawn_moves(i, all_moves);
        else
            piece_moves(i, all_moves);
    }
    if (all_moves && side_to_move == WHITE) {
        // Only the right is looked at here; castling_allowed tests the empty and attacked squares
        // when the move is made.
        if (castle_rights & CASTLE_WHITE_SHORT) push_move(E1, G1, MOVE_CASTLE);
        if (castle_rights & CASTLE_WHITE_LONG) push_move(E1, C1, MOVE_CASTLE);
    } else if (all_moves) {
        if (castle_rights & CASTLE_BLACK_SHORT) push_move(E8, G8, MOVE_CASTLE);
        if (castle_rights & CASTLE_BLACK_LONG) push_move(E8, C8, MOVE_CASTLE);
    }
    // En passant: the capturing pawn from the file left of the square first.
    const int e = ep_square, own = side_to_move;
    // With e = 20, White's capturing pawns stand on 27 and 29, one row behind the target.
    const int from_left = own == WHITE ? e + 7 : e - 9, from_right = own == WHITE ? e + 9 : e - 7;
    const int flags = MOVE_PAWN | MOVE_EN_PASSANT | MOVE_CAPTURE;
    // NO_SQUARE is tested first, so the board is not read at an index made from it.
    if (e != NO_SQUARE && (e & 7) != 0 && board_color[from_left] == own && board_piece[from_left] == PAWN)
        push_move(from_left, e, flags);
    if (e != NO_SQUARE && (e & 7) != 7 && board_color[from_right] == own && board_piece[from_right] == PAWN)
        push_move(from_right, e, flags);
    // The next ply's list begins where this one ends, so generating there leaves these moves
    // intact.
    ply_start[search_ply + 1] = ply_end[search_ply];
}

}  // namespace

void generate_moves() { generate(true); }

// Also lists promotions by a plain step, and en passant.
void generate_captures() { generate(false); }

}  // namespace literal
