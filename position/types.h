// Shared types and constants of the engine: squares, colours, pieces, move flags, the packed move,
// the records that make and unmake moves, and the capacities of the fixed tables.
#pragma once

#include <cstdint>

// The build switch: OXEL_TT is 1 for the hashing build (oxel_tt: position keys and a transposition
// table) and 0 for the plain build (oxel). CMake sets it. The key and table functions do nothing in the
// plain build, so most code reads the same in both; `#if OXEL_TT` marks only the places where the two
// programs behave differently.
#ifndef OXEL_TT
#define OXEL_TT 0
#endif

// Squares run 0..63 row by row from the top left as White sees the board: 0 = a8, 7 = h8, 56 = a1,
// 63 = h1. file = square & 7 (0 is the a-file), row = square >> 3 (0 is the eighth rank).
// clang-format off
enum : int {
    A8, B8, C8, D8, E8, F8, G8, H8,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A1, B1, C1, D1, E1, F1, G1, H1,
};
// clang-format on
constexpr int NO_SQUARE = -1;

constexpr int WHITE = 0;
constexpr int BLACK = 1;

constexpr int PAWN = 0;
constexpr int KNIGHT = 1;
constexpr int BISHOP = 2;
constexpr int ROOK = 3;
constexpr int QUEEN = 4;
constexpr int KING = 5;
constexpr int EMPTY = 6;  // an empty square in both board arrays; "neither side" for engine_side

constexpr int CASTLE_WHITE_SHORT = 1;
constexpr int CASTLE_WHITE_LONG = 2;
constexpr int CASTLE_BLACK_SHORT = 4;
constexpr int CASTLE_BLACK_LONG = 8;

constexpr int MOVE_CAPTURE = 1;
constexpr int MOVE_CASTLE = 2;
constexpr int MOVE_EN_PASSANT = 4;
constexpr int MOVE_DOUBLE_PUSH = 8;
constexpr int MOVE_PAWN = 16;
constexpr int MOVE_PROMOTION = 32;

// A move: four bytes, from_square lowest and flags highest, copied and compared as one 32-bit word
// (see move_word). The word 0 stands for "no move"; no generator produces it.
struct Move {
    uint8_t from_square;
    uint8_t to_square;
    uint8_t promotion_piece;  // KNIGHT..QUEEN on a promotion, 0 otherwise
    uint8_t flags;
};
static_assert(sizeof(Move) == 4, "a move is one 32-bit word");

inline uint32_t move_word(Move m) {
    return uint32_t(m.from_square) | uint32_t(m.to_square) << 8 | uint32_t(m.promotion_piece) << 16 |
           uint32_t(m.flags) << 24;
}
inline Move word_move(uint32_t w) { return Move{uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)}; }
inline bool operator==(Move a, Move b) { return move_word(a) == move_word(b); }
inline bool operator!=(Move a, Move b) { return move_word(a) != move_word(b); }

struct ScoredMove {
    Move move;
    int32_t order_score;  // set when the move is listed, raised by the search's move ordering
};

// What do_move saves so that undo_move can restore the position.
struct UndoRecord {
    Move move;
    int32_t moved_piece;     // what stood on from_square (a pawn for a promotion)
    int32_t captured_piece;  // what stood on to_square, or EMPTY (always EMPTY for castling, en passant)
    int32_t prior_castle_rights;
    int32_t prior_ep_square;
    int32_t prior_halfmove_clock;
#if OXEL_TT
    uint64_t prior_position_key;
#endif
};

// The tables indexed by ply have PLY_LIMIT rows; no node of a search lies more than MAX_PLY plies from
// its root, so the deepest useful iteration, and the deepest perft, is MAX_PLY plies.
constexpr int PLY_LIMIT = 32;
constexpr int MAX_PLY = PLY_LIMIT - 1;

// Room for the longest move list of any position the engine can hold. With at most 16 men a side
// (the position set-up refuses more), one side has at most 15 pieces besides its king, none with more
// than a queen's 27 moves, plus the king's 8 steps and 2 castlings: 415 pseudo-legal moves. The
// largest list of a position reachable from the starting position is far smaller (legal moves top out
// at 218); 512 is a round bound above either.
constexpr int MAX_PLY_MOVES = 512;
constexpr int MOVE_STACK_CAPACITY = PLY_LIMIT * MAX_PLY_MOVES;

// Room for the moves of any game a GUI can play: more than a game in which neither side ever lets the
// fifty-move rule end it. A move beyond it is refused with a message.
constexpr int GAME_RECORD_CAPACITY = 16384;

// Score bounds: a mated side scores search_ply - MATE_SCORE; the root window is -MATE_SCORE..MATE_SCORE.
constexpr int MATE_SCORE = 10000;
// Scores beyond -MATE_BOUND..MATE_BOUND are mates. A search finds them within the ply limit; the table
// of the search that plays to win gives back mates that earlier searches found deeper down, as far as
// LONGEST_MATE_PLIES from the root, beyond every static score (eval/weights.h).
constexpr int LONGEST_MATE_PLIES = 99;
// The fifty-move rule: a position with a move, this many plies after the last capture or pawn move, is
// a draw.
constexpr int FIFTY_MOVE_PLIES = 100;
constexpr int MATE_BOUND = MATE_SCORE - LONGEST_MATE_PLIES - 1;
static_assert(LONGEST_MATE_PLIES > MAX_PLY, "every mate a search finds is within the bound");
// Whether a score is a mate, for the side to move (above 0) or against it.
constexpr bool is_mate_score(int score) { return score > MATE_BOUND || score < -MATE_BOUND; }
