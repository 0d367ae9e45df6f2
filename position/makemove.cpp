#include "position/makemove.h"

#include "position/attack.h"
#include "position/board.h"
#include "position/castling.h"
#include "position/keys.h"

namespace {

// The rare steps of a move (castling's tests, the special moves' pieces) are kept out of line
// ([[gnu::noinline]]; other compilers ignore it): inlined, they would crowd the registers of the
// common path of every move.

// The square behind `to` as the side to move sees it: the one a double push passes over, and the one
// whose pawn an en-passant capture takes.
int square_behind(int to) { return side_to_move == WHITE ? to + 8 : to - 8; }

// A castling whose king is in check, whose squares between are not empty, or whose king crosses or
// lands on an attacked square is refused.
[[gnu::noinline]] bool castling_allowed(const Castling &c, bool in_check) {
    if (in_check) return false;
    for (int k = 0; k < c.empty_count; ++k)
        if (board_color[c.must_be_empty[k]] != EMPTY) return false;
    for (int square : c.must_not_be_attacked)
        if (square_attacked(square, side_waiting)) return false;
    return true;
}

// Whether a move that neither moves the king nor captures en passant, made by a side that was not in
// check, leaves the mover's king attacked. The move empties one square, `from`, and fills at most one:
// it can only open the line of a slider to the king, and only when the piece on `from` is pinned to
// it and leaves the line between them.
bool leaves_pin(int king, int from, int to, uint64_t pinned) {
    return (pinned >> from & 1) && line_direction.at[king][to] != line_direction.at[king][from];
}

// The pieces of a move that does more than step a piece from one square to another: a promotion
// changes the piece, en passant takes a pawn that is not on the target square, castling moves the
// rook as well.
[[gnu::noinline]] void shift_special_pieces(Move move, int us) {
    const int from = move.from_square, to = move.to_square;
    if (move.flags & MOVE_PROMOTION) {
        remove_piece(from, us, PAWN);
        place_piece(to, us, move.promotion_piece);
        return;
    }
    move_piece(from, to, us, board_piece[from]);
    if (move.flags & MOVE_EN_PASSANT) remove_piece(square_behind(to), us ^ 1, PAWN);
    if (move.flags & MOVE_CASTLE) {
        const Castling &c = castling_to(to);
        move_piece(c.rook_from, c.rook_to, us, ROOK);
    }
}

// The same, backwards.
[[gnu::noinline]] void restore_special_pieces(Move move, int us) {
    const int from = move.from_square, to = move.to_square;
    if (move.flags & MOVE_PROMOTION) {
        remove_piece(to, us, move.promotion_piece);
        place_piece(from, us, PAWN);
        return;
    }
    move_piece(to, from, us, board_piece[to]);
    if (move.flags & MOVE_EN_PASSANT) place_piece(square_behind(to), us ^ 1, PAWN);
    if (move.flags & MOVE_CASTLE) {
        const Castling &c = castling_to(to);
        move_piece(c.rook_to, c.rook_from, us, ROOK);
    }
}

constexpr int SPECIAL_MOVES = MOVE_PROMOTION | MOVE_EN_PASSANT | MOVE_CASTLE;

}  // namespace

int do_move(Move move) { return do_move(move, key_after(move), king_safety()); }

int do_move(Move move, uint64_t key_after_move, const KingSafety &safety) {
    const int from = move.from_square, to = move.to_square, flags = move.flags;
    const int us = side_to_move, them = us ^ 1, piece = board_piece[from], captured = board_piece[to];
    if ((flags & MOVE_CASTLE) && !castling_allowed(castling_to(to), safety.in_check)) return 0;

    UndoRecord &record = undo_stack[search_ply];
    record.move = move;
    record.moved_piece = piece;
    record.captured_piece = captured;
    record.prior_castle_rights = castle_rights;
    record.prior_ep_square = ep_square;
    record.prior_halfmove_clock = halfmove_clock;
    save_key(record);
    ++search_ply;

    castle_rights &= castle_mask[from] & castle_mask[to];
    ep_square = (flags & MOVE_DOUBLE_PUSH) ? square_behind(to) : NO_SQUARE;
    halfmove_clock = (flags & (MOVE_CAPTURE | MOVE_PAWN)) ? 0 : halfmove_clock + 1;

    if (captured != EMPTY) remove_piece(to, them, captured);
    if (flags & SPECIAL_MOVES)
        shift_special_pieces(move, us);
    else
        move_piece(from, to, us, piece);

    side_to_move = them;
    side_waiting = us;
    set_key(key_after_move);

    // The side that has just moved may not leave its king attacked. Only a king move, en passant or a
    // move out of check needs the full attack test.
    const uint64_t kings = piece_set[us][KING];
    const bool full_test = safety.in_check || piece == KING || (flags & MOVE_EN_PASSANT) || !kings;
    if (full_test ? side_in_check(us) : leaves_pin(lowest_square(kings), from, to, safety.pinned)) {
        undo_move();
        return 0;
    }
    return 1;
}

// The same steps backwards, from the record.
void undo_move() {
    --search_ply;
    side_to_move ^= 1;
    side_waiting ^= 1;
    const UndoRecord &record = undo_stack[search_ply];
    const Move m = record.move;
    const int from = m.from_square, to = m.to_square, us = side_to_move;
    castle_rights = record.prior_castle_rights;
    ep_square = record.prior_ep_square;
    halfmove_clock = record.prior_halfmove_clock;
    restore_key(record);

    if (m.flags & SPECIAL_MOVES)
        restore_special_pieces(m, us);
    else
        move_piece(to, from, us, board_piece[to]);
    if (record.captured_piece != EMPTY) place_piece(to, us ^ 1, record.captured_piece);
}

void do_null_move() {
    UndoRecord &record = undo_stack[search_ply];
    record.move = Move{0, 0, 0, 0};
    record.moved_piece = KING;  // its terms at the record's squares cancel in the repetition test
    record.captured_piece = EMPTY;
    record.prior_castle_rights = castle_rights;
    record.prior_ep_square = ep_square;
    record.prior_halfmove_clock = halfmove_clock;
    save_key(record);
    ++search_ply;
    ep_square = NO_SQUARE;
    halfmove_clock = 0;
    side_to_move ^= 1;
    side_waiting ^= 1;
    set_key(current_key() ^ side_key());  // the key has no en-passant term
}

void undo_null_move() {
    --search_ply;
    side_to_move ^= 1;
    side_waiting ^= 1;
    const UndoRecord &record = undo_stack[search_ply];
    ep_square = record.prior_ep_square;
    halfmove_clock = record.prior_halfmove_clock;
    restore_key(record);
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
