#include "position/repetition.h"

#include "position/keys.h"

namespace {

// The record of the move made `back` plies before the current position (1 is the last move): on the
// search path in the undo stack, before the root in the game record.
const UndoRecord &record_back(int back) {
    return back <= search_ply ? undo_stack[search_ply - back] : game_record[game_length - (back - search_ply)];
}

}  // namespace

// Every move since the last capture or pawn move took a piece from one square to another (castling
// moves the rook as well, but it gives up castling rights, which the walk stops at). So the key of the
// position `back` plies earlier differs from the current one by the terms of those moves' pieces on
// their from and to squares. When they match, the board is this one, so whether an en-passant capture
// was possible there is asked of the pawns on the board now.
bool position_occurred_before(bool draw_rule) {
    const int plies = search_ply + game_length;
    const int window = halfmove_clock < plies ? halfmove_clock : plies;
    uint64_t difference = 0;
    int mover = side_waiting;  // the side that made the move `back` plies back
    int at_root_or_before = 0;
    for (int back = 1; back <= window; ++back, mover ^= 1) {
        const UndoRecord &r = record_back(back);
        // Castling rights are only ever lost: once they differ, every earlier position has others.
        if (r.prior_castle_rights != castle_rights) return false;
        difference ^=
            piece_key(r.move.from_square, mover, r.moved_piece) ^ piece_key(r.move.to_square, mover, r.moved_piece);
        if (back % 2 != 0 || back < REPETITION_PLIES || difference != 0 || en_passant_possible_on(r.prior_ep_square))
            continue;
        if (!draw_rule || back < search_ply || ++at_root_or_before == 2) return true;
    }
    return false;
}
