/*
 * Changes the engine's global position in place, with the ply-0 move list kept in step:
 * set_position and play regenerate it, and move_from_text searches it. flip_position leaves the
 * old list, so generate_moves must run before a move is looked up again.
 */
#include "test_support.h"

#include <cstring>

#include "position/bitboards.h"

const PerftCase perft_cases[5] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902, 197281, 4865609}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862, 4085603, 0}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333, 0}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379, 2103487, 0}},
};

void set_position(const char *fen) {
    const char *error = load_fen(fen);
    ASSERT_EQ(error, nullptr) << fen << ": " << error;
    generate_moves();
}

Move move_from_text(const char *text) {
    int index = match_move_text(text);
    EXPECT_GE(index, 0) << "no move " << text;
    // The failed check above does not return, so a zero move replaces a negative index.
    return index >= 0 ? move_stack[index].move : Move{0, 0, 0, 0};
}

std::string text_of(Move m) {
    char text[6];
    move_text(m, text);
    return text;
}

void play(std::initializer_list<const char *> moves) {
    for (const char *text : moves) {
        ASSERT_EQ(do_move(move_from_text(text)), 1) << text;
        record_played_move();
        generate_moves();
    }
}

void flip_position() {
    int color[64], piece[64];
    for (int s = 0; s < 64; ++s) {
        // Flips the rank and keeps the file: 0 (a8) trades with 56 (a1).
        int from = s ^ 56;
        color[s] = board_color[from] == EMPTY ? EMPTY : board_color[from] ^ 1;
        piece[s] = board_piece[from];
    }
    std::memcpy(board_color, color, sizeof color);
    std::memcpy(board_piece, piece, sizeof piece);
    side_to_move ^= 1;
    side_waiting ^= 1;
    // Swaps the two sides' bit pairs; the mask drops what shifts past bit 3, so 13 becomes 7.
    castle_rights = (castle_rights >> 2 | castle_rights << 2) & 15;
    if (ep_square != NO_SQUARE) ep_square ^= 56;
    // The piece sets and key must match the state changed above, so they come last.
    sync_piece_sets();
    compute_position_key();
}
