// The position and its rules: generation order and scores, attack tests, making and unmaking moves,
// the game record and the position set-up from FEN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position/attack.h"
#include "position/bitboards.h"
#include "test_support.h"

namespace {

using PositionTest = EngineTest;
using AttackTest = EngineTest;
using MakeMoveTest = EngineTest;
using GameRecordTest = EngineTest;
using FenTest = EngineTest;
using MoveTextTest = EngineTest;

struct Listed {
    std::string text;
    int flags, score;
};

// The list of the current ply as text, flags and score.
std::vector<Listed> listed_moves() {
    std::vector<Listed> out;
    for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i)
        out.push_back({text_of(move_stack[i].move), move_stack[i].move.flags, move_stack[i].order_score});
    return out;
}

std::string texts(const std::vector<Listed> &moves) {
    std::string s;
    for (const Listed &m : moves) s += (s.empty() ? "" : " ") + m.text;
    return s;
}

TEST_F(PositionTest, ResetGivesTheStartingPositionAndAnEmptyGame) {
    play({"e2e4", "e7e5"});
    reset_position();
    generate_moves();
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(side_waiting, BLACK);
    EXPECT_EQ(castle_rights, 15);
    EXPECT_EQ(ep_square, NO_SQUARE);
    EXPECT_EQ(halfmove_clock, 0);
    EXPECT_EQ(search_ply, 0);
    EXPECT_EQ(game_length, 0);
    EXPECT_EQ(board_piece[E1], KING);
    EXPECT_EQ(board_color[E1], WHITE);
    EXPECT_EQ(board_piece[D8], QUEEN);
    EXPECT_EQ(board_color[D8], BLACK);
    EXPECT_EQ(board_color[E4], EMPTY);
    EXPECT_EQ(board_piece[E2], PAWN);
    EXPECT_EQ(perft(1), 20u);
}

TEST_F(PositionTest, StartingMovesAreListedInBoardOrderWithCastlingLast) {
    std::vector<Listed> moves = listed_moves();
    EXPECT_EQ(texts(moves),
              "a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 "
              "b1a3 b1c3 g1f3 g1h3 e1g1 e1c1");
    ASSERT_EQ(moves.size(), 22u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(moves[i].flags, i % 2 ? MOVE_PAWN | MOVE_DOUBLE_PUSH : MOVE_PAWN) << moves[i].text;
    for (int i = 16; i < 20; ++i) EXPECT_EQ(moves[i].flags, 0);
    // Castling is scored by what stands on the king's target: the g1 knight, the c1 bishop.
    EXPECT_EQ(moves[20].flags, MOVE_CASTLE);
    EXPECT_EQ(moves[20].score, 1000000 + 10 * KNIGHT - KING);
    EXPECT_EQ(moves[21].score, 1000000 + 10 * BISHOP - KING);
    EXPECT_EQ(do_move(move_stack[ply_start[0] + 20].move), 0);
    EXPECT_EQ(do_move(move_stack[ply_start[0] + 21].move), 0);
    EXPECT_EQ(ply_start[1], ply_end[0]);

    generate_captures();
    EXPECT_EQ(ply_end[0], ply_start[0]);
    EXPECT_EQ(ply_start[1], ply_end[0]);
}

TEST_F(PositionTest, QuietMovesCarryTheirHistoryScore) {
    history_score[E2][E4] = 77;
    generate_moves();
    std::vector<Listed> moves = listed_moves();
    EXPECT_EQ(moves[9].text, "e2e4");
    EXPECT_EQ(moves[9].score, 77);
    EXPECT_EQ(moves[8].score, 0);
}

TEST_F(PositionTest, CapturesAreOrderedByVictimThenAttacker) {
    set_position("4k3/8/8/3q4/4P3/2N5/8/4K3 w - - 0 1");
    for (const Listed &m : listed_moves()) {
        if (m.text == "e4d5") {
            EXPECT_EQ(m.score, 1000040);  // pawn takes queen: the highest
        } else if (m.text == "c3d5") {
            EXPECT_EQ(m.score, 1000040 - 1);  // knight takes queen
        }
    }
    generate_captures();
    EXPECT_EQ(texts(listed_moves()), "e4d5 c3d5");
}

// A pawn's moves onto the last row come as four promotions, knight first, scored by the piece
// whether or not they capture; the capture generator lists them all, and nothing else that is quiet.
TEST_F(PositionTest, PromotionsComeInFourWithPromotionScores) {
    const struct {
        const char *fen, *listed;
    } cases[] = {
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n a7b8b a7b8r a7b8q a7a8n a7a8b a7a8r a7a8q"},
        {"4K3/8/8/8/8/8/p6k/1R6 b - - 0 1", "a2b1n a2b1b a2b1r a2b1q a2a1n a2a1b a2a1r a2a1q"},
    };
    for (const auto &c : cases) {
        set_position(c.fen);
        std::vector<Listed> moves = listed_moves();
        ASSERT_GE(moves.size(), 8u);
        EXPECT_EQ(texts({moves.begin(), moves.begin() + 8}), c.listed) << c.fen;
        for (int k = 0; k < 8; ++k) {
            const bool capture = moves[k].text[2] == 'b';
            EXPECT_EQ(moves[k].flags, MOVE_PAWN | MOVE_PROMOTION | (capture ? MOVE_CAPTURE : 0)) << moves[k].text;
            EXPECT_EQ(moves[k].score, 1000000 + 10 * (k % 4 + 1)) << moves[k].text;
        }
        // The four moves agree in everything but the piece, and still compare unequal.
        const Move knight = move_stack[ply_start[0]].move, bishop = move_stack[ply_start[0] + 1].move;
        EXPECT_NE(knight, bishop);
        EXPECT_EQ(knight.from_square, bishop.from_square);
        EXPECT_EQ(knight.to_square, bishop.to_square);
        EXPECT_EQ(knight.flags, bishop.flags);
        generate_captures();
        EXPECT_EQ(listed_moves().size(), 8u) << c.fen;
    }
    // Every other move carries 0 for its piece.
    reset_position();
    generate_moves();
    for (int i = ply_start[0]; i < ply_end[0]; ++i) EXPECT_EQ(move_stack[i].move.promotion_piece, 0);
}

// The pawn from the file left of the en-passant square is listed before the one from its right, both
// scored as quiet moves; making one removes the pawn behind the target, taking it back puts it there.
TEST_F(PositionTest, EnPassant) {
    const struct {
        const char *fen, *left, *right;
        int victim, colour;
    } cases[] = {
        {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 2", "c5d6", "e5d6", D5, BLACK},
        {"4k3/8/8/8/2pPp3/8/8/4K3 b - d3 0 2", "c4d3", "e4d3", D4, WHITE},
    };
    for (const auto &c : cases) {
        set_position(c.fen);
        std::vector<Listed> moves = listed_moves();
        ASSERT_GE(moves.size(), 2u);
        EXPECT_EQ(moves[moves.size() - 2].text, c.left);
        EXPECT_EQ(moves.back().text, c.right);
        EXPECT_EQ(moves.back().flags, MOVE_PAWN | MOVE_EN_PASSANT | MOVE_CAPTURE);
        EXPECT_EQ(moves.back().score, 0);

        const Snapshot before = snapshot();
        const Move m = move_from_text(c.right);
        ASSERT_EQ(do_move(m), 1);
        EXPECT_EQ(board_color[c.victim], EMPTY) << c.fen;
        EXPECT_EQ(board_piece[m.to_square], PAWN);
        undo_move();
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(board_color[c.victim], c.colour);
        EXPECT_EQ(board_color[m.to_square], EMPTY);
    }
}

TEST_F(PositionTest, BlockedPawnHasNoAdvances) {
    set_position("4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1");
    for (const Listed &m : listed_moves()) EXPECT_NE(m.text.substr(0, 2), "e2");
}

TEST_F(AttackTest, SquaresAttackedByEachKindOfPiece) {
    const struct {
        const char *fen;
        int square, by, expected;
    } cases[] = {
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", B3, WHITE, 1},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", H3, WHITE, 0},  // no wrap from the a-file
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", A3, WHITE, 0},  // the advance attacks nothing
        {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", G3, WHITE, 1},
        {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", A4, WHITE, 0},
        {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", B6, BLACK, 1},
        {"4k3/7p/8/8/8/8/8/4K3 w - - 0 1", G6, BLACK, 1},
        {"4k3/7p/8/8/8/8/8/4K3 w - - 0 1", A5, BLACK, 0},
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", B3, WHITE, 1},
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", C2, WHITE, 1},
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", H2, WHITE, 0},
        {"4k2n/8/8/8/8/8/8/4K3 w - - 0 1", G6, BLACK, 1},
        {"4k2n/8/8/8/8/8/8/4K3 w - - 0 1", F7, BLACK, 1},
        {"4k2n/8/8/8/8/8/8/4K3 w - - 0 1", A1, BLACK, 0},
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", A4, WHITE, 1},
        {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", A4, WHITE, 1},  // own piece, still attacked
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", A5, WHITE, 0},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", D1, WHITE, 1},  // the king attacks too
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", B8, WHITE, 0},
        {"4k3/8/8/8/3b4/8/8/4K3 w - - 0 1", A1, BLACK, 1},
        {"4k3/8/8/8/3b4/8/8/4K3 w - - 0 1", H8, BLACK, 1},
        {"4k3/8/8/8/3b4/8/8/4K3 w - - 0 1", D5, BLACK, 0},  // straight ahead of a bishop
    };
    for (const auto &c : cases) {
        set_position(c.fen);
        EXPECT_EQ(square_attacked(c.square, c.by), c.expected) << c.fen << " square " << c.square;
    }
}

TEST_F(AttackTest, SideWithoutKingCountsAsInCheck) {
    set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(side_in_check(WHITE), 0);
    board_color[E1] = board_piece[E1] = EMPTY;
    sync_piece_sets();
    EXPECT_EQ(side_in_check(WHITE), 1);
}

TEST_F(MakeMoveTest, CastlingAndLegalityRefusals) {
    const struct {
        const char *fen, *move;
        int accepted;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 1},
        {"4k3/8/8/8/8/5r2/8/4K2R w K - 0 1", "e1g1", 0},    // f1 attacked
        {"4k3/8/8/8/8/6r1/8/4K2R w K - 0 1", "e1g1", 0},    // g1 attacked
        {"4k3/8/8/8/8/7r/8/4K2R w K - 0 1", "e1g1", 1},     // only the rook's square attacked
        {"4k3/8/8/8/4r3/8/8/R3K2R w KQ - 0 1", "e1g1", 0},  // in check
        {"4k3/8/8/8/4r3/8/8/R3K2R w KQ - 0 1", "e1c1", 0},
        {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", "e1g1", 0},  // g1 occupied
        {"4k3/8/8/8/8/1r6/8/R3K3 w Q - 0 1", "e1c1", 1},   // b1 attacked but only crossed by the rook
        {"4k3/8/8/8/8/2r5/8/R3K3 w Q - 0 1", "e1c1", 0},   // c1 attacked
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "e1c1", 0},    // b1 occupied
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8", 1},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", 1},
        {"r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", "e8c8", 0},  // d8 attacked
        {"r3k2r/8/8/8/8/8/8/5RK1 b kq - 0 1", "e8g8", 0},  // f8 attacked
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1f1", 1},
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1d2", 0},  // d2 attacked
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1e2", 1},
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", 0},  // pinned
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1e2", 0},    // into check
        // A pinned piece may move along the line of its pin, up to and onto the pinner, and nowhere else.
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5", 1},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e7", 1},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", 0},
        {"4k3/8/8/7b/8/8/4B3/3K4 w - - 0 1", "e2g4", 1},
        {"4k3/8/8/7b/8/8/4B3/3K4 w - - 0 1", "e2d3", 0},
        {"4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1", "d2c3", 1},
        {"4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1", "d2d3", 0},
        {"4k3/4r3/8/8/4N3/8/4B3/4K3 w - - 0 1", "e2d3", 1},  // two pieces between: neither is pinned
        {"4k3/8/8/KPp4r/8/8/8/8 w - c6 0 1", "b5c6", 0},     // en passant empties two squares of the rank
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1f1", 0},       // a king in check cannot step along the line
    };
    for (const auto &c : cases) {
        set_position(c.fen);
        const Snapshot before = snapshot();
        int result = do_move(move_from_text(c.move));
        EXPECT_EQ(result, c.accepted) << c.fen << " " << c.move;
        if (result) {
            EXPECT_EQ(search_ply, 1);
            undo_move();
        }
        EXPECT_TRUE(snapshot() == before) << c.fen << " " << c.move;
    }
}

// Each of the four castlings moves king and rook to their squares and clears the side's rights;
// taking it back puts both home and gives the rights back.
TEST_F(MakeMoveTest, CastlingMovesTheRookAndBack) {
    const struct {
        const char *move;
        int king_to, rook_from, rook_to, rights_after;
    } cases[] = {
        {"e1g1", G1, H1, F1, CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG},
        {"e1c1", C1, A1, D1, CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG},
        {"e8g8", G8, H8, F8, CASTLE_WHITE_SHORT | CASTLE_WHITE_LONG},
        {"e8c8", C8, A8, D8, CASTLE_WHITE_SHORT | CASTLE_WHITE_LONG},
    };
    for (const auto &c : cases) {
        const bool white = c.move[1] == '1';
        set_position(white ? "r3k2r/8/8/8/8/1r6/8/R3K2R w KQkq - 0 1" : "r3k2r/8/1R6/8/8/8/8/R3K2R b KQkq - 0 1");
        const Snapshot before = snapshot();
        ASSERT_EQ(do_move(move_from_text(c.move)), 1) << c.move;
        EXPECT_EQ(board_piece[c.king_to], KING) << c.move;
        EXPECT_EQ(board_piece[c.rook_to], ROOK) << c.move;
        EXPECT_EQ(board_color[c.rook_from], EMPTY) << c.move;
        EXPECT_EQ(castle_rights, c.rights_after) << c.move;
        EXPECT_EQ(halfmove_clock, 1) << c.move;
        undo_move();
        EXPECT_TRUE(snapshot() == before) << c.move;
    }
}

TEST_F(MakeMoveTest, RightsClocksAndEnPassantSquare) {
    const struct {
        const char *fen, *move;
        int rights, ep, clock;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1", "h1h8", CASTLE_WHITE_LONG | CASTLE_BLACK_LONG, NO_SQUARE, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1", "e1e2", CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG, NO_SQUARE, 6},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1", "a1a2", 15 & ~CASTLE_WHITE_LONG, NO_SQUARE, 6},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1", "e1g1", CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG, NO_SQUARE, 6},
        {"r3k2r/8/8/8/8/8/4P3/R3K2R w KQkq - 5 1", "e2e4", 15, E3, 0},
        {"r3k2r/8/8/8/8/8/4P3/R3K2R w KQkq - 5 1", "e2e3", 15, NO_SQUARE, 0},
        {"r3k2r/4p3/8/8/8/8/8/R3K2R b KQkq - 5 1", "e7e5", 15, E6, 0},
    };
    for (const auto &c : cases) {
        set_position(c.fen);
        const Snapshot before = snapshot();
        ASSERT_EQ(do_move(move_from_text(c.move)), 1) << c.move;
        EXPECT_EQ(castle_rights, c.rights) << c.move;
        EXPECT_EQ(ep_square, c.ep) << c.move;
        EXPECT_EQ(halfmove_clock, c.clock) << c.move;
        undo_move();
        EXPECT_TRUE(snapshot() == before) << c.move;
    }
}

TEST_F(MakeMoveTest, PromotionLeavesThePieceAndUndoTheCapturedOne) {
    set_position("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    ASSERT_EQ(do_move(move_from_text("a7b8n")), 1);
    EXPECT_EQ(board_piece[B8], KNIGHT);
    EXPECT_EQ(board_color[B8], WHITE);
    undo_move();
    EXPECT_EQ(board_piece[A7], PAWN);
    EXPECT_EQ(board_piece[B8], ROOK);
    EXPECT_EQ(board_color[B8], BLACK);
}

// Every move made on a walk and taken back again leaves the position exactly as it was.
TEST_F(MakeMoveTest, UndoRestoresEveryPositionOfAWalk) {
    for (const PerftCase &c : perft_cases) {
        set_position(c.fen);
        int failures = 0;
        const uint64_t leaves = perft(3, [&] {
            const Snapshot here = snapshot();
            generate_moves();
            for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i) {
                if (do_move(move_stack[i].move)) undo_move();
                if (!(snapshot() == here)) ++failures;
            }
        });
        EXPECT_EQ(leaves, c.counts[2]) << c.fen;
        EXPECT_EQ(failures, 0) << c.fen;
    }
}

TEST_F(GameRecordTest, PlayingAndTakingBackMovesRestoresThePosition) {
    const Snapshot start = snapshot();
    play({"e2e4", "d7d5", "e4d5"});
    EXPECT_EQ(game_length, 3);
    EXPECT_EQ(search_ply, 0);
    EXPECT_EQ(game_record[2].captured_piece, PAWN);
    const Snapshot after_three = snapshot();
    play({"g8f6"});
    retract_last_move();
    generate_moves();
    EXPECT_TRUE(snapshot() == after_three);
    retract_last_move();
    retract_last_move();
    retract_last_move();
    EXPECT_EQ(game_length, 0);
    EXPECT_TRUE(snapshot() == start);
    EXPECT_FALSE(game_record_full());
    game_length = GAME_RECORD_CAPACITY;
    EXPECT_TRUE(game_record_full());
}

TEST_F(FenTest, RefusesWhatTheRulesCannotCarry) {
    const struct {
        const char *fen;
        bool valid;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", true},  // clocks are optional
        {"4k3/8/8/8/8/8/8/4K3 b - - 12 40", true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", false},  // a short rank
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1", false},  // a long rank
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", false},            // seven ranks
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},   // unknown letter
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq - 0 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra", false},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", false},                 // no white king
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", false},              // two white kings
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", false},              // a pawn on the last rank
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", false},              // a pawn on the first rank
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", false},       // nine pawns
        {"qqqqkqqq/qqqqqqqq/q7/8/8/8/8/4K3 w - - 0 1", false},  // seventeen men
        {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", false},             // the side not to move in check
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", true},              // the side to move may be in check
    };
    for (const auto &c : cases) {
        reset_position();
        const Snapshot before = snapshot();
        const char *error = load_fen(c.fen);
        EXPECT_EQ(error == nullptr, c.valid) << c.fen << (error ? std::string(": ") + error : "");
        if (!c.valid) {
            EXPECT_TRUE(snapshot() == before) << c.fen;
        }
    }
}

TEST_F(FenTest, DropsRightsWithoutTheirPiecesAndEnPassantWithoutItsPawn) {
    const struct {
        const char *fen;
        int rights, ep;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 15, NO_SQUARE},
        {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", CASTLE_WHITE_SHORT | CASTLE_BLACK_LONG, NO_SQUARE},
        {"r2k3r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", CASTLE_WHITE_SHORT | CASTLE_WHITE_LONG, NO_SQUARE},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", 0, E3},
        {"4k3/8/8/8/8/8/8/4K3 b - e3 0 1", 0, NO_SQUARE},    // no pawn passed e3
        {"4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", 0, NO_SQUARE},  // White would be moving again
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0, D6},
        {"4k3/8/3p4/3pP3/8/8/8/4K3 w - d6 0 1", 0, NO_SQUARE},  // d6 is not empty
    };
    for (const auto &c : cases) {
        ASSERT_EQ(load_fen(c.fen), nullptr) << c.fen;
        EXPECT_EQ(castle_rights, c.rights) << c.fen;
        EXPECT_EQ(ep_square, c.ep) << c.fen;
    }
    ASSERT_EQ(load_fen("4k3/8/8/8/8/8/8/4K3 b - - 37 60"), nullptr);
    EXPECT_EQ(halfmove_clock, 37);
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(side_waiting, WHITE);
}

TEST_F(MoveTextTest, PrintsCoordinatesAndLowerCasePromotions) {
    const struct {
        Move move;
        const char *text;
    } cases[] = {
        {{E2, E4, 0, MOVE_PAWN | MOVE_DOUBLE_PUSH}, "e2e4"},
        {{E2, E4, QUEEN, MOVE_PROMOTION}, "e2e4q"},
        {{E7, E8, KNIGHT, MOVE_PAWN | MOVE_PROMOTION}, "e7e8n"},
        {{E7, E8, BISHOP, MOVE_PAWN | MOVE_PROMOTION}, "e7e8b"},
        {{E7, E8, ROOK, MOVE_PAWN | MOVE_PROMOTION}, "e7e8r"},
        {{E7, E8, KING, MOVE_PAWN | MOVE_PROMOTION}, "e7e8q"},
        {{A1, H8, 0, 0}, "a1h8"},
    };
    for (const auto &c : cases) {
        testing::internal::CaptureStdout();
        print_move(c.move);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
}

// A promotion's letter names its piece in either case, and no letter a queen; any other fifth
// character names no move, so that a mistyped letter is never taken for a queen. A move that is no
// promotion does not look past its squares.
TEST_F(MoveTextTest, MatchesOnlyRealSquaresAndPicksThePromotionPiece) {
    set_position("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    const struct {
        const char *text;
        int piece;  // -1: no match
    } cases[] = {
        {"e7e8", QUEEN},   {"e7e8q", QUEEN}, {"e7e8Q", QUEEN}, {"e7e8n", KNIGHT},  {"e7e8N", KNIGHT}, {"e7e8b", BISHOP},
        {"e7e8B", BISHOP}, {"e7e8r", ROOK},  {"e7e8R", ROOK},  {"e7e8nx", KNIGHT}, {"e7e8x", -1},     {"e7e8k", -1},
        {"e7e8p", -1},     {"e7e8 ", -1},    {"e7e8\x80", -1}, {"e7e", -1},        {"e8e7", -1},      {"e1e2extra", 0},
        {"e1e2q", 0},      {"i2a3", -1},     {"e0e1", -1},     {"E1E2", -1},
    };
    for (const auto &c : cases) {
        int index = match_move_text(c.text);
        if (c.piece < 0) {
            EXPECT_EQ(index, -1) << c.text;
        } else {
            ASSERT_GE(index, 0) << c.text;
            EXPECT_EQ(move_stack[index].move.promotion_piece, c.piece) << c.text;
        }
    }
    // The letter still picks the piece once the list has been reordered.
    std::swap(move_stack[ply_start[0]], move_stack[ply_start[0] + 3]);
    int index = match_move_text("e7e8N");
    ASSERT_GE(index, 0);
    EXPECT_EQ(move_stack[index].move.promotion_piece, KNIGHT);
}

}  // namespace
