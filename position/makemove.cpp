#include "position/makemove.h"

#include "position/attack.h"
#include "position/board.h"
#include "position/castling.h"

namespace {

// The square behind `to` as the side to move sees it: the one a double push passes over, and the one
// whose pawn an en-passant capture takes.
int square_behind(int to) { return side_to_move == WHITE ? to + 8 : to - 8; }

// A castling whose king is in check, whose squares between are not empty, or whose king crosses or
// lands on an attacked square is refused.
bool castling_allowed(const Castling &c) {
    if (side_in_check(side_to_move)) return false;
    for (int k = 0; k < c.empty_count; ++k)
        if (board_color[c.must_be_empty[k]] != EMPTY) return false;
    for (int square : c.must_not_be_attacked)
        if (square_attacked(square, side_waiting)) return false;
    return true;
}

}  // namespace

int do_move(Move move) {
    const int from = move.from_square, to = move.to_square, flags = move.flags;
    UndoRecord &record = undo_stack[search_ply];
    save_key(record);

    if (flags & MOVE_CASTLE) {
        const Castling &c = castling_to(to);
        if (!castling_allowed(c)) return 0;
        put_piece(c.rook_to, side_to_move, ROOK);
        take_piece(c.rook_from);
    }

    record.move = move;
    record.captured_piece = board_piece[to];
    record.prior_castle_rights = castle_rights;
    record.prior_ep_square = ep_square;
    record.prior_halfmove_clock = halfmove_clock;
    ++search_ply;

    const int rights = castle_rights & castle_mask[from] & castle_mask[to];
    change_castle_key(castle_rights, rights);
    castle_rights = rights;
    ep_square = (flags & MOVE_DOUBLE_PUSH) ? square_behind(to) : NO_SQUARE;
    halfmove_clock = (flags & (MOVE_CAPTURE | MOVE_PAWN)) ? 0 : halfmove_clock + 1;

    const int piece = (flags & MOVE_PROMOTION) ? move.promotion_piece : board_piece[from];
    if (board_color[to] != EMPTY) take_piece(to);
    take_piece(from);
    put_piece(to, side_to_move, piece);
    if (flags & MOVE_EN_PASSANT) take_piece(square_behind(to));

    side_to_move ^= 1;
    side_waiting ^= 1;
    toggle_side_key();

    // The side that has just moved may not leave its king attacked.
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
    const UndoRecord &record = undo_stack[search_ply];
    const Move m = record.move;
    const int from = m.from_square, to = m.to_square;
    castle_rights = record.prior_castle_rights;
    ep_square = record.prior_ep_square;
    halfmove_clock = record.prior_halfmove_clock;
    restore_key(record);

    set_square(from, side_to_move, (m.flags & MOVE_PROMOTION) ? PAWN : board_piece[to]);
    clear_square(to);
    if (record.captured_piece != EMPTY) set_square(to, side_waiting, record.captured_piece);
    if (m.flags & MOVE_CASTLE) {
        const Castling &c = castling_to(to);
        set_square(c.rook_from, side_to_move, ROOK);
        clear_square(c.rook_to);
    }
    if (m.flags & MOVE_EN_PASSANT) set_square(square_behind(to), side_waiting, PAWN);
}

Move first_legal_move() {
    for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i) {
        const Move m = move_stack[i].move;
        if (do_move(m)) {
            undo_move();
            return m;
        }
    }
    return Move{0, 0, 0, 0};
}

void record_played_move() {
    search_ply = 0;
    game_record[game_length++] = undo_stack[0];
}

void retract_last_move() {
    undo_stack[0] = game_record[--game_length];
    search_ply = 1;
    undo_move();
}

bool game_record_full() { return game_length >= GAME_RECORD_CAPACITY; }
