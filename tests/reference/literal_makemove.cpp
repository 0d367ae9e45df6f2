// Making and unmaking moves as the rules state them, on the two board arrays alone: the castling
// tests, the move itself, and the attack test on the mover's king after every move (by the attack
// test of this folder). The engine's make and unmake must leave exactly the positions these leave and
// refuse exactly the moves these refuse. The piece sets and the key are the engine's own business:
// these leave them alone.
#include "position/position.h"
#include "tests/reference/literal.h"

namespace literal {
namespace {

// What it takes to undo one move, by ply.
struct Record {
    Move move;
    int captured_piece, castle_rights, ep_square, halfmove_clock;
};
Record records[PLY_LIMIT];

void put(int square, int colour, int piece) {
    board_color[square] = colour;
    board_piece[square] = piece;
}
void empty(int square) { put(square, EMPTY, EMPTY); }

// The rook's squares of the castling whose king goes to `to`: home, then target.
void castling_rook(int to, int &home, int &target) {
    home = to == G1 ? H1 : to == C1 ? A1 : to == G8 ? H8 : A8;
    target = to == G1 ? F1 : to == C1 ? D1 : to == G8 ? F8 : D8;
}

bool castling_allowed(int to) {
    if (side_in_check(side_to_move)) return false;
    const bool short_side = (to & 7) == 6;
    const int row = to & 56;
    const int first_empty = short_side ? row + 5 : row + 1, last_empty = short_side ? row + 6 : row + 3;
    for (int s = first_empty; s <= last_empty; ++s)
        if (board_color[s] != EMPTY) return false;
    const int first_safe = short_side ? row + 5 : row + 2, last_safe = short_side ? row + 6 : row + 3;
    for (int s = first_safe; s <= last_safe; ++s)
        if (square_attacked(s, side_waiting)) return false;
    return true;
}

// The rights that survive a move from or to the square: a king or rook leaving its home square, or a
// capture there, ends the castlings it takes part in.
int rights_kept(int square) {
    switch (square) {
    case A8: return 15 & ~CASTLE_BLACK_LONG;
    case E8: return 15 & ~(CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG);
    case H8: return 15 & ~CASTLE_BLACK_SHORT;
    case A1: return 15 & ~CASTLE_WHITE_LONG;
    case E1: return 15 & ~(CASTLE_WHITE_SHORT | CASTLE_WHITE_LONG);
    case H1: return 15 & ~CASTLE_WHITE_SHORT;
    default: return 15;
    }
}

int behind(int to) { return side_to_move == WHITE ? to + 8 : to - 8; }

}  // namespace

int do_move(Move move) {
    const int from = move.from_square, to = move.to_square, flags = move.flags;
    if ((flags & MOVE_CASTLE) && !castling_allowed(to)) return 0;
    if (flags & MOVE_CASTLE) {
        int home, target;
        castling_rook(to, home, target);
        put(target, side_to_move, ROOK);
        empty(home);
    }
    records[search_ply] = Record{move, board_piece[to], castle_rights, ep_square, halfmove_clock};
    ++search_ply;
    castle_rights &= rights_kept(from) & rights_kept(to);
    ep_square = (flags & MOVE_DOUBLE_PUSH) ? behind(to) : NO_SQUARE;
    halfmove_clock = (flags & (MOVE_CAPTURE | MOVE_PAWN)) ? 0 : halfmove_clock + 1;
    put(to, side_to_move, (flags & MOVE_PROMOTION) ? move.promotion_piece : board_piece[from]);
    empty(from);
    if (flags & MOVE_EN_PASSANT) empty(behind(to));
    side_to_move ^= 1;
    side_waiting ^= 1;
    if (side_in_check(side_waiting)) {
        undo_move();
        return 0;
    }
    return 1;
}

void undo_move() {
    --search_ply;
    side_to_move ^= 1;
    side_waiting ^= 1;
    const Record &r = records[search_ply];
    const int from = r.move.from_square, to = r.move.to_square, flags = r.move.flags;
    castle_rights = r.castle_rights;
    ep_square = r.ep_square;
    halfmove_clock = r.halfmove_clock;
    put(from, side_to_move, (flags & MOVE_PROMOTION) ? PAWN : board_piece[to]);
    if (r.captured_piece == EMPTY)
        empty(to);
    else
        put(to, side_waiting, r.captured_piece);
    if (flags & MOVE_CASTLE) {
        int home, target;
        castling_rook(to, home, target);
        put(home, side_to_move, ROOK);
        empty(target);
    }
    if (flags & MOVE_EN_PASSANT) put(behind(to), side_waiting, PAWN);
}

}  // namespace literal
