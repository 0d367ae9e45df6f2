// The position and its rules: state after reset, generation order and scores, attack tests, making
// and unmaking moves, the game record and the position set-up from FEN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/movetext.h"
#include "position/attack.h"
#include "position/bitboards.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

struct Listed {
    std::string text;
    int flags, score;
};

// The list of the current ply as text, flags and score.
std::vector<Listed> listed_moves() {
    std::vector<Listed> out;
    for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i) {
        const Move m = move_stack[i].move;
        std::string text{char('a' + (m.from_square & 7)), char('8' - (m.from_square >> 3)),
                         char('a' + (m.to_square & 7)), char('8' - (m.to_square >> 3))};
        if (m.flags & MOVE_PROMOTION) text += "?nbrq"[m.promotion_piece];
        out.push_back({text, m.flags, move_stack[i].order_score});
    }
    return out;
}

std::string texts(const std::vector<Listed> &moves) {
    std::string s;
    for (const Listed &m : moves) s += (s.empty() ? "" : " ") + m.text;
    return s;
}

class PositionTest : public testing::Test {
  protected:
    void SetUp() override {
        std::memset(history_score, 0, sizeof history_score);
        reset_position();
        generate_moves();
    }
};

TEST_F(PositionTest, ResetGivesTheStartingPositionAndAnEmptyGame) {
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(board_piece[s], initial_piece[s]);
        EXPECT_EQ(board_color[s], initial_color[s]);
    }
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(side_waiting, BLACK);
    EXPECT_EQ(castle_rights, 15);
    EXPECT_EQ(ep_square, NO_SQUARE);
    EXPECT_EQ(halfmove_clock, 0);
    EXPECT_EQ(search_ply, 0);
    EXPECT_EQ(game_length, 0);
    EXPECT_EQ(board_piece[4], KING);
    EXPECT_EQ(board_piece[60], KING);
#if OXEL_TT
    uint64_t key = position_key;
    compute_position_key();
    EXPECT_EQ(position_key, key);
    EXPECT_EQ(tt_probe(position_key), nullptr);
#endif
}

TEST_F(PositionTest, StartingMovesAreListedInBoardOrderWithCastlingLast) {
    std::vector<Listed> moves = listed_moves();
    EXPECT_EQ(texts(moves),
              "a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 "
              "b1a3 b1c3 g1f3 g1h3 e1g1 e1c1");
    ASSERT_EQ(moves.size(), 22u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(moves[i].flags, i % 2 ? 24 : 16) << moves[i].text;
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
    history_score[52][36] = 77;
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

TEST_F(PositionTest, PromotionsComeInFourWithPromotionScores) {
    set_position("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    std::vector<Listed> moves = listed_moves();
    ASSERT_GE(moves.size(), 8u);
    // The capture onto b8 first, then the advance, each as knight, bishop, rook, queen.
    EXPECT_EQ(texts({moves.begin(), moves.begin() + 8}), "a7b8n a7b8b a7b8r a7b8q a7a8n a7a8b a7a8r a7a8q");
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(moves[k].flags, k < 4 ? 49 : 48);
        EXPECT_EQ(moves[k].score, 1000000 + 10 * (k % 4 + 1));
    }
    const Move knight = move_stack[ply_start[0]].move, bishop = move_stack[ply_start[0] + 1].move;
    EXPECT_NE(knight, bishop);
    EXPECT_EQ(knight.from_square, bishop.from_square);
    EXPECT_EQ(knight.to_square, bishop.to_square);
    EXPECT_EQ(knight.flags, bishop.flags);
    // The capture search lists promotions by advance too, but no other quiet move.
    generate_captures();
    EXPECT_EQ(listed_moves().size(), 8u);
}

TEST_F(PositionTest, NonPromotionsCarryZeroPromotionPiece) {
    for (const Listed &m : listed_moves()) EXPECT_EQ(m.text.size(), 4u);
    for (int i = ply_start[0]; i < ply_end[0]; ++i) EXPECT_EQ(move_stack[i].move.promotion_piece, 0);
}

TEST_F(PositionTest, EnPassantIsListedLeftPawnFirstAndScoredAsQuiet) {
    set_position("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 2");
    std::vector<Listed> moves = listed_moves();
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[moves.size() - 2].text, "c5d6");
    EXPECT_EQ(moves.back().text, "e5d6");
    EXPECT_EQ(moves.back().flags, 21);
    EXPECT_EQ(moves.back().score, 0);

    Snapshot before = snapshot();
    ASSERT_EQ(do_move(move_from_text("e5d6")), 1);
    EXPECT_EQ(board_color[27], EMPTY);  // the d5 pawn is gone
    EXPECT_EQ(board_piece[19], PAWN);
    undo_move();
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(board_color[27], BLACK);
    EXPECT_EQ(board_color[19], EMPTY);
}

TEST_F(PositionTest, BlockedPawnHasNoAdvances) {
    set_position("4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1");
    for (const Listed &m : listed_moves()) EXPECT_NE(m.text.substr(0, 2), "e2");
}

struct AttackCase {
    const char *fen;
    const char *square;
    int by;
    int expected;
};

TEST(AttackTest, SquaresAttackedByEachKindOfPiece) {
    const AttackCase cases[] = {
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "b3", WHITE, 1},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "h3", WHITE, 0},  // no wrap from the a-file
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "a3", WHITE, 0},  // the advance attacks nothing
        {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", "g3", WHITE, 1},
        {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", "a4", WHITE, 0},
        {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", "b6", BLACK, 1},
        {"4k3/7p/8/8/8/8/8/4K3 w - - 0 1", "g6", BLACK, 1},
        {"4k3/7p/8/8/8/8/8/4K3 w - - 0 1", "a5", BLACK, 0},
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "b3", WHITE, 1},
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "c2", WHITE, 1},
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "h2", WHITE, 0},
        {"4k2n/8/8/8/8/8/8/4K3 w - - 0 1", "g6", BLACK, 1},
        {"4k2n/8/8/8/8/8/8/4K3 w - - 0 1", "f7", BLACK, 1},
        {"4k2n/8/8/8/8/8/8/4K3 w - - 0 1", "a1", BLACK, 0},
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", "a4", WHITE, 1},
        {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", "a4", WHITE, 1},  // own piece, still attacked
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", "a5", WHITE, 0},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "d1", WHITE, 1},  // the king attacks too
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "b8", WHITE, 0},
        {"4k3/8/8/8/3b4/8/8/4K3 w - - 0 1", "a1", BLACK, 1},
        {"4k3/8/8/8/3b4/8/8/4K3 w - - 0 1", "h8", BLACK, 1},
        {"4k3/8/8/8/3b4/8/8/4K3 w - - 0 1", "d5", BLACK, 0},  // straight ahead of a bishop
    };
    for (const AttackCase &c : cases) {
        set_position(c.fen);
        int square = (c.square[0] - 'a') + 8 * ('8' - c.square[1]);
        EXPECT_EQ(square_attacked(square, c.by), c.expected) << c.fen << " " << c.square;
    }
}

TEST(AttackTest, SideWithoutKingCountsAsInCheck) {
    set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(side_in_check(WHITE), 0);
    board_color[60] = board_piece[60] = EMPTY;
    sync_piece_sets();
    EXPECT_EQ(side_in_check(WHITE), 1);
}

struct MoveCase {
    const char *fen;
    const char *move;
    int accepted;
};

TEST(MakeMoveTest, CastlingAndLegalityRefusals) {
    const MoveCase cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 1},
        {"4k3/8/8/8/8/5r2/8/4K2R w K - 0 1", "e1g1", 0},   // f1 attacked
        {"4k3/8/8/8/8/6r1/8/4K2R w K - 0 1", "e1g1", 0},   // g1 attacked
        {"4k3/8/8/8/8/7r/8/4K2R w K - 0 1", "e1g1", 1},    // only the rook's square attacked
        {"4k3/8/8/8/4r3/8/8/R3K2R w KQ - 0 1", "e1g1", 0},  // in check
        {"4k3/8/8/8/4r3/8/8/R3K2R w KQ - 0 1", "e1c1", 0},
        {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", "e1g1", 0},  // g1 occupied
        {"4k3/8/8/8/8/1r6/8/R3K3 w Q - 0 1", "e1c1", 1},   // b1 attacked but only crossed by the rook
        {"4k3/8/8/8/8/2r5/8/R3K3 w Q - 0 1", "e1c1", 0},   // c1 attacked
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "e1c1", 0},    // b1 occupied
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8", 1},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", 1},
        {"r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", "e8c8", 0},  // d8 attacked
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1f1", 1},
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1d2", 0},    // d2 attacked
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1e2", 1},
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", 0},  // pinned
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1e2", 0},    // into check
    };
    for (const MoveCase &c : cases) {
        set_position(c.fen);
        Snapshot before = snapshot();
        int result = do_move(move_from_text(c.move));
        EXPECT_EQ(result, c.accepted) << c.fen << " " << c.move;
        if (result) {
            EXPECT_EQ(search_ply, 1);
            undo_move();
        }
        EXPECT_TRUE(snapshot() == before) << c.fen << " " << c.move;
    }
}

TEST(MakeMoveTest, QueenSideCastlingMovesTheRookAndBack) {
    set_position("4k3/8/8/8/8/1r6/8/R3K3 w Q - 0 1");
    ASSERT_EQ(do_move(move_from_text("e1c1")), 1);
    EXPECT_EQ(board_piece[59], ROOK);
    EXPECT_EQ(board_color[56], EMPTY);
    EXPECT_EQ(board_piece[58], KING);
    EXPECT_EQ(castle_rights, 0);
    EXPECT_EQ(halfmove_clock, 1);
    undo_move();
    EXPECT_EQ(board_piece[56], ROOK);
    EXPECT_EQ(board_color[59], EMPTY);
    EXPECT_EQ(castle_rights, CASTLE_WHITE_LONG);
}

TEST(MakeMoveTest, RightsClocksAndEnPassantSquare) {
    struct Case {
        const char *fen, *move;
        int rights, ep, clock;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1", "h1h8", 2 | 8, NO_SQUARE, 0},  // rook takes rook
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1", "e1e2", 4 | 8, NO_SQUARE, 6},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1", "a1a2", 1 | 4 | 8, NO_SQUARE, 6},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1", "e1g1", 4 | 8, NO_SQUARE, 6},
        {"r3k2r/8/8/8/8/8/4P3/R3K2R w KQkq - 5 1", "e2e4", 15, 44, 0},
        {"r3k2r/8/8/8/8/8/4P3/R3K2R w KQkq - 5 1", "e2e3", 15, NO_SQUARE, 0},
        {"r3k2r/4p3/8/8/8/8/8/R3K2R b KQkq - 5 1", "e7e5", 15, 20, 0},
    };
    for (const Case &c : cases) {
        set_position(c.fen);
        Snapshot before = snapshot();
        ASSERT_EQ(do_move(move_from_text(c.move)), 1) << c.move;
        EXPECT_EQ(castle_rights, c.rights) << c.move;
        EXPECT_EQ(ep_square, c.ep) << c.move;
        EXPECT_EQ(halfmove_clock, c.clock) << c.move;
        undo_move();
        EXPECT_TRUE(snapshot() == before) << c.move;
    }
}

TEST(MakeMoveTest, PromotionLeavesThePieceAndUndoTheCapturedOne) {
    set_position("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    ASSERT_EQ(do_move(move_from_text("a7b8n")), 1);
    EXPECT_EQ(board_piece[1], KNIGHT);
    EXPECT_EQ(board_color[1], WHITE);
    undo_move();
    EXPECT_EQ(board_piece[8], PAWN);
    EXPECT_EQ(board_piece[1], ROOK);
    EXPECT_EQ(board_color[1], BLACK);
}

TEST(GameRecordTest, PlayingAndTakingBackMovesRestoresThePosition) {
    reset_position();
    generate_moves();
    Snapshot start = snapshot();
    play({"e2e4", "d7d5", "e4d5"});
    EXPECT_EQ(game_length, 3);
    EXPECT_EQ(search_ply, 0);
    EXPECT_EQ(game_record[2].captured_piece, PAWN);
    Snapshot after_two = snapshot();
    play({"g8f6"});
    retract_last_move();
    generate_moves();
    EXPECT_TRUE(snapshot() == after_two);
    retract_last_move();
    retract_last_move();
    retract_last_move();
    EXPECT_EQ(game_length, 0);
    EXPECT_TRUE(snapshot() == start);
    EXPECT_FALSE(game_record_full());
    game_length = GAME_RECORD_CAPACITY;
    EXPECT_TRUE(game_record_full());
    game_length = 0;
}

// A perft walk restores every position exactly on undo.
TEST(MakeMoveTest, UndoRestoresEveryPositionOfAWalk) {
    for (const PerftCase &c : perft_cases) {
        set_position(c.fen);
        std::vector<Snapshot> stack{snapshot()};
        std::function<void()> check;
        int failures = 0;
        // perft's visit runs after each accepted move; compare the parent on the way back instead.
        std::function<uint64_t(int)> walk = [&](int depth) -> uint64_t {
            if (depth == 0) return 1;
            generate_moves();
            Snapshot here = snapshot();
            uint64_t n = 0;
            for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i) {
                if (do_move(move_stack[i].move)) {
                    n += walk(depth - 1);
                    undo_move();
                }
                if (!(snapshot() == here)) ++failures;
            }
            return n;
        };
        EXPECT_EQ(walk(3), c.counts[2]) << c.fen;
        EXPECT_EQ(failures, 0) << c.fen;
    }
}

struct FenCase {
    const char *fen;
    bool valid;
};

TEST(FenTest, RefusesWhatTheRulesCannotCarry) {
    const FenCase cases[] = {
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
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", false},           // no white king
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", false},        // two white kings
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", false},        // a pawn on the last rank
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", false},        // a pawn on the first rank
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", false},  // nine pawns
        {"qqqqkqqq/qqqqqqqq/q7/8/8/8/8/4K3 w - - 0 1", false},  // seventeen men
        {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", false},       // the side not to move in check
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", true},        // the side to move may be in check
    };
    for (const FenCase &c : cases) {
        reset_position();
        Snapshot before = snapshot();
        const char *error = load_fen(c.fen);
        EXPECT_EQ(error == nullptr, c.valid) << c.fen << (error ? std::string(": ") + error : "");
        if (!c.valid) {
            EXPECT_TRUE(snapshot() == before) << c.fen;
        }
    }
}

TEST(FenTest, DropsRightsWithoutTheirPiecesAndEnPassantWithoutItsPawn) {
    struct Case {
        const char *fen;
        int rights, ep;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 15, NO_SQUARE},
        {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", CASTLE_WHITE_SHORT | CASTLE_BLACK_LONG, NO_SQUARE},
        {"r2k3r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 3, NO_SQUARE},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", 0, 44},
        {"4k3/8/8/8/8/8/8/4K3 b - e3 0 1", 0, NO_SQUARE},            // no pawn passed e3
        {"4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", 0, NO_SQUARE},          // White would be moving again
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0, 19},
        {"4k3/8/3p4/3pP3/8/8/8/4K3 w - d6 0 1", 0, NO_SQUARE},       // d6 is not empty
    };
    for (const Case &c : cases) {
        ASSERT_EQ(load_fen(c.fen), nullptr) << c.fen;
        EXPECT_EQ(castle_rights, c.rights) << c.fen;
        EXPECT_EQ(ep_square, c.ep) << c.fen;
    }
    ASSERT_EQ(load_fen("4k3/8/8/8/8/8/8/4K3 b - - 37 60"), nullptr);
    EXPECT_EQ(halfmove_clock, 37);
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(side_waiting, WHITE);
}

TEST(MoveTextTest, PrintsCoordinatesAndLowerCasePromotions) {
    struct Case {
        Move move;
        const char *text;
    } cases[] = {
        {{52, 36, 0, 24}, "e2e4"},
        {{52, 36, QUEEN, 32}, "e2e4q"},
        {{12, 4, KNIGHT, 48}, "e7e8n"},
        {{12, 4, BISHOP, 48}, "e7e8b"},
        {{12, 4, ROOK, 48}, "e7e8r"},
        {{12, 4, KING, 48}, "e7e8q"},
        {{56, 7, 0, 0}, "a1h8"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        print_move(c.move);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
}

TEST(MoveTextTest, MatchesOnlyRealSquaresAndPicksThePromotionPiece) {
    set_position("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    struct Case {
        const char *text;
        char knight, bishop, rook;
        int piece;  // -1: no match
    } cases[] = {
        {"e7e8Q", 'N', 'B', 'R', QUEEN}, {"e7e8", 'N', 'B', 'R', QUEEN},  {"e7e8x", 'N', 'B', 'R', QUEEN},
        {"e7e8N", 'N', 'B', 'R', KNIGHT}, {"e7e8n", 'N', 'B', 'R', QUEEN}, {"e7e8B", 'N', 'B', 'R', BISHOP},
        {"e7e8R", 'N', 'B', 'R', ROOK},  {"e7e8n", 'n', 'b', 'r', KNIGHT}, {"e7e8N", 'n', 'b', 'r', QUEEN},
        {"e7e", 'N', 'B', 'R', -1},      {"e8e7", 'N', 'B', 'R', -1},     {"e1e2extra", 'N', 'B', 'R', 0},
        {"i2a3", 'N', 'B', 'R', -1},     {"e0e1", 'N', 'B', 'R', -1},     {"E1E2", 'N', 'B', 'R', -1},
    };
    for (const Case &c : cases) {
        int index = match_move_text(c.text, c.knight, c.bishop, c.rook);
        if (c.piece < 0) {
            EXPECT_EQ(index, -1) << c.text;
        } else {
            ASSERT_GE(index, 0) << c.text;
            EXPECT_EQ(move_stack[index].move.promotion_piece, c.piece) << c.text;
        }
    }
    // The letter still picks the piece once the list has been reordered.
    std::swap(move_stack[ply_start[0]], move_stack[ply_start[0] + 3]);
    int index = match_move_text("e7e8N", 'N', 'B', 'R');
    ASSERT_GE(index, 0);
    EXPECT_EQ(move_stack[index].move.promotion_piece, KNIGHT);
}

TEST(MoveTextTest, BoardDiagram) {
    reset_position();
    board_piece[20] = KING;  // a square whose colour is EMPTY prints "." whatever its piece
    testing::internal::CaptureStdout();
    show_board();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n8  r n b q k b n r\n7  p p p p p p p p\n6  . . . . . . . .\n5  . . . . . . . .\n"
              "4  . . . . . . . .\n3  . . . . . . . .\n2  P P P P P P P P\n1  R N B Q K B N R\n\n"
              "   a b c d e f g h\n\n");
}

}  // namespace
