#include "position/makemove.h"

#include "position/attack.h"
#include "position/bitboards.h"
#include "position/geometry.h"
#include "position/keys.h"
#include "position/position.h"
#include "search/tt.h"

namespace {

// What a castling needs, by the king's target square.
struct Castling {
    int king_to;
    int must_be_empty[3];
    int empty_count;
    int must_not_be_attacked[2];
    int rook_from, rook_to;
};

const Castling castlings[4] = {
    {62, {61, 62, 0}, 2, {61, 62}, 63, 61},  // White, king side
    {58, {57, 58, 59}, 3, {58, 59}, 56, 59},  // White, queen side
    {6, {5, 6, 0}, 2, {5, 6}, 7, 5},  // Black, king side
    {2, {1, 2, 3}, 3, {2, 3}, 0, 3},  // Black, queen side
};

const Castling &castling_for(int king_to) {
    switch (king_to) {
        case 62: return castlings[0];
        case 58: return castlings[1];
        case 6: return castlings[2];
        default: return castlings[3];
    }
}

// Square changes keep the board arrays and the piece sets together.
void clear_square(int square) {
    if (board_color[square] != EMPTY) remove_piece(square, board_color[square], board_piece[square]);
    board_color[square] = EMPTY;
    board_piece[square] = EMPTY;
}

void place_piece(int square, int colour, int piece) {
    add_piece(square, colour, piece);
    board_color[square] = colour;
    board_piece[square] = piece;
}

}  // namespace

int do_move(Move move) {
    const int from = move.from_square, to = move.to_square, flags = move.flags;
#if OXEL_TT
    uint64_t key = position_key;
    undo_stack[search_ply].prior_position_key = key;
#endif

    if (flags & MOVE_CASTLE) {
        if (side_in_check(side_to_move)) return 0;
        const Castling &c = castling_for(to);
        for (int k = 0; k < c.empty_count; ++k)
            if (board_color[c.must_be_empty[k]] != EMPTY) return 0;
        for (int square : c.must_not_be_attacked)
            if (square_attacked(square, side_waiting)) return 0;
        place_piece(c.rook_to, board_color[c.rook_from], board_piece[c.rook_from]);
        clear_square(c.rook_from);
#if OXEL_TT
        key ^= piece_key(c.rook_from, side_to_move, ROOK) ^ piece_key(c.rook_to, side_to_move, ROOK);
#endif
    }

    UndoRecord &record = undo_stack[search_ply];
    record.move = move;
    record.captured_piece = board_piece[to];
    record.prior_castle_rights = castle_rights;
    record.prior_ep_square = ep_square;
    record.prior_halfmove_clock = halfmove_clock;
    ++search_ply;

#if OXEL_TT
    key ^= castle_key(castle_rights);
#endif
    castle_rights &= castle_mask[from] & castle_mask[to];
#if OXEL_TT
    key ^= castle_key(castle_rights);
#endif

    if (flags & MOVE_DOUBLE_PUSH)
        ep_square = side_to_move == WHITE ? to + 8 : to - 8;
    else
        ep_square = NO_SQUARE;
    halfmove_clock = (flags & (MOVE_CAPTURE | MOVE_PAWN)) ? 0 : halfmove_clock + 1;

#if OXEL_TT
    key ^= piece_key(from, side_to_move, board_piece[from]);
    if (board_color[to] != EMPTY) key ^= piece_key(to, side_waiting, board_piece[to]);
#endif
    clear_square(to);
    place_piece(to, side_to_move, (flags & MOVE_PROMOTION) ? move.promotion_piece : board_piece[from]);
#if OXEL_TT
    key ^= piece_key(to, side_to_move, board_piece[to]);
#endif
    clear_square(from);

    if (flags & MOVE_EN_PASSANT) {
        int victim = side_to_move == WHITE ? to + 8 : to - 8;
        clear_square(victim);
#if OXEL_TT
        key ^= piece_key(victim, side_waiting, PAWN);
#endif
    }

    side_to_move ^= 1;
    side_waiting ^= 1;
#if OXEL_TT
    position_key = key ^ side_key();
    tt_prefetch(position_key);  // the search probes the table for this position next
#endif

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
#if OXEL_TT
    position_key = record.prior_position_key;
#endif

    place_piece(from, side_to_move, (m.flags & MOVE_PROMOTION) ? PAWN : board_piece[to]);
    clear_square(to);
    if (record.captured_piece != EMPTY) place_piece(to, side_waiting, record.captured_piece);
    if (m.flags & MOVE_CASTLE) {
        const Castling &c = castling_for(to);
        place_piece(c.rook_from, side_to_move, ROOK);
        clear_square(c.rook_to);
    }
    if (m.flags & MOVE_EN_PASSANT) place_piece(side_to_move == WHITE ? to + 8 : to - 8, side_waiting, PAWN);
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
