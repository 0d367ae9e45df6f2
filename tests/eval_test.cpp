// The evaluation: whole-position values, single pawn and king terms, colour symmetry, and the breakdown
// of the value term by term.
#include <gtest/gtest.h>

#include "eval/breakdown.h"
#include "eval/evaluate.h"
#include "eval/king_safety.h"
#include "eval/pawns.h"
#include "eval/weights.h"
#include "position/bitboards.h"
#include "test_support.h"
#include "tests/reference/literal.h"

namespace {

using EvalTest = EngineTest;
using EvalBreakdownTest = EngineTest;

TEST_F(EvalTest, WholePositionValues) {
    const struct {
        const char *fen;
        int expected;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", -48},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 515},
        {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", -515},
        {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", 535},
        {"4k3/8/8/8/8/8/r7/4K3 b - - 0 1", 535},
        // Black's two rooks and knight (1300) keep White's king on king safety; White's queen and
        // bishop (exactly 1200) put Black's on the endgame table.
        {"rn1r2k1/5ppp/8/8/8/8/5PPP/2BQ2K1 w - - 0 1", -114},
        // Nine queens add up to 10017, past the mate score: the value is held at EVAL_BOUND.
        {"7k/6pp/8/8/Q7/QQQQ4/QQQQ4/KNBBRRN1 w - - 0 1", 9900},
        {"7k/6pp/8/8/Q7/QQQQ4/QQQQ4/KNBBRRN1 b - - 0 1", -9900},
    };
    for (const auto &c : cases) {
        set_position(c.fen);
        EXPECT_EQ(evaluate_position(), c.expected) << c.fen;
        EXPECT_EQ(literal::evaluate_position(), c.expected) << c.fen;
    }
}

// A promoted extra queen counts among the pieces: the opponent's king safety is scaled by six units
// of 600 instead of five.
TEST_F(EvalTest, AnExtraQueenRaisesTheOpponentsKingSafetyScale) {
    set_position("rnbq1rk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1");
    EXPECT_EQ(king_score(BLACK, G8, pawn_info(), material_in_pieces(WHITE)), (8 + 0) * 5);
    set_position("rnbq1rk1/pppppppp/8/8/8/8/PPPQPPPP/RNBQKBNR w KQ - 0 1");  // a second queen on d2
    EXPECT_EQ(king_score(BLACK, G8, pawn_info(), material_in_pieces(WHITE)), (8 + 0) * 6);
}

TEST_F(EvalTest, SinglePawnValues) {
    const struct {
        const char *fen;
        int pawn, expected;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", A2, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", D2, -40},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", E7, -40},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", H7, 0},
        {"4k3/8/8/8/2P1P3/3P4/8/4K3 w - - 0 1", C4, 66},
        {"4k3/8/8/8/2P1P3/3P4/8/4K3 w - - 0 1", E4, 68},
        {"4k3/8/8/8/2P1P3/3P4/8/4K3 w - - 0 1", D3, 22},
        {"4k3/8/8/8/8/P7/P7/4K3 w - - 0 1", A3, 11},
        {"4k3/8/8/8/8/P7/P7/4K3 w - - 0 1", A2, 0},
        {"4k3/8/8/8/1P6/P7/8/4K3 w - - 0 1", A3, 33},
        {"4k3/8/8/8/1P6/P7/8/4K3 w - - 0 1", B4, 64},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", E4, -12},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", D5, -12},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", E5, 72},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", D5, 48},
        {"4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", A2, 20},
        {"4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", B2, 20},
        {"4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", C2, 20},
    };
    for (const auto &c : cases) {
        set_position(c.fen);
        literal::evaluate_position();
        const int s = c.pawn;
        ASSERT_EQ(board_piece[s], PAWN) << c.fen << " " << c.pawn;
        int value = board_color[s] == WHITE ? literal::pawn_score_white(s) : literal::pawn_score_black(s);
        EXPECT_EQ(value, c.expected) << c.fen << " " << c.pawn;
        // The engine scores all of a colour's pawns at once: the sum of the single values.
        for (int colour = WHITE; colour <= BLACK; ++colour) {
            int sum = 0;
            for (int p = 0; p < 64; ++p)
                if (board_color[p] == colour && board_piece[p] == PAWN)
                    sum += colour == WHITE ? literal::pawn_score_white(p) : literal::pawn_score_black(p);
            EXPECT_EQ(pawn_structure_score(colour), sum) << c.fen;
        }
    }
}

// Unless a case says otherwise: the opponent has a full set of pieces (a scale of 5), the White king
// stands on g1, the f-, g- and h-pawns on f2, g2, h2 and f7, g7, h7.
TEST_F(EvalTest, KingSafetyScores) {
    const struct {
        const char *fen;
        int king, expected;
    } cases[] = {
        {"rnbqkbnr/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", G1, 40},
        {"rnbqkbnr/5ppp/8/8/8/6P1/5P1P/6K1 w - - 0 1", G1, 30},
        {"rnbqkbnr/5ppp/8/8/6P1/8/5P1P/6K1 w - - 0 1", G1, 20},
        {"rnbqkbnr/5p1p/8/8/8/8/5P1P/6K1 w - - 0 1", G1, 0},
        {"rnbqkbnr/5ppp/8/8/8/8/5P1P/6K1 w - - 0 1", G1, 40},
        {"rnbqkbnr/5ppp/8/8/8/5P2/6PP/6K1 w - - 0 1", G1, 35},
        {"rnbqkbnr/5ppp/8/8/5P2/8/6PP/6K1 w - - 0 1", G1, 25},
        {"rnbqkbnr/6pp/8/8/8/8/6PP/6K1 w - - 0 1", G1, 15},
        {"rnbqkbnr/5pp1/7p/8/8/8/5PPP/6K1 w - - 0 1", G1, 40},
        {"rnbqkbnr/5pp1/8/7p/8/8/5PPP/6K1 w - - 0 1", G1, 35},
        {"rnbqkbnr/5pp1/8/8/7p/8/5PPP/6K1 w - - 0 1", G1, 30},
        {"rnbqkbn1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", G1, 32},  // less a rook: a scale of 4
        // The quotient is taken before multiplying: v = 8 - 5 - 8 + 0 - 2 = -7, times 5.
        {"rnbqkbnr/8/8/8/7p/8/7P/6K1 w - - 0 1", G1, -35},
        {"rnbqkbnr/5p2/8/8/8/8/5P2/4K3 w - - 0 1", E1, -20},
        {"rnbqkbnr/2p2p2/8/8/8/8/2P2P2/3K4 w - - 0 1", D1, -40},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", E1, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", E8, 0},
        {"rnbqkbnr/5ppp/8/6K1/8/8/5PPP/8 w - - 0 1", G5, -40},  // pst_king -8, shield as on g1
        // A king on c1 looks at the a- to c-files only: the open d-file costs nothing.
        {"rnbqkbnr/ppp5/8/8/8/8/PPP5/2K5 w - - 0 1", C1, 40},
    };
    for (const auto &c : cases) {
        set_position(c.fen);
        const int s = c.king, colour = board_color[s];
        ASSERT_EQ(board_piece[s], KING) << c.fen << " " << c.king;
        EXPECT_EQ(king_score(colour, s, pawn_info(), material_in_pieces(colour ^ 1)), c.expected)
            << c.fen << " " << c.king;
        literal::evaluate_position();
        EXPECT_EQ(board_color[s] == WHITE ? literal::king_score_white(s) : literal::king_score_black(s), c.expected);
    }
}

// A Black king on c8 with its pawns on a7, b7 and c7: a White pawn on the b-file storms from b4 on;
// Black's own b-pawn moved weakens the shield.
TEST_F(EvalTest, StormAndShieldOfABlackKingOnC8) {
    const struct {
        const char *fen;
        int storm, shield;
    } cases[] = {
        {"2k5/ppp5/8/8/8/1P6/8/RNBQKBNR w - - 0 1", 0, 0},     {"2k5/ppp5/8/8/1P6/8/8/RNBQKBNR w - - 0 1", -1, 0},
        {"2k5/ppp5/8/1P6/8/8/8/RNBQKBNR w - - 0 1", -2, 0},    {"2k5/ppp5/8/8/8/8/PPP5/RNBQKBNR w - - 0 1", 0, 0},
        {"2k5/p1p5/1p6/8/8/8/PPP5/RNBQKBNR w - - 0 1", 0, -2}, {"2k5/p1p5/8/1p6/8/8/PPP5/RNBQKBNR w - - 0 1", 0, -4},
    };
    const int b_file = 2;
    for (const auto &c : cases) {
        set_position(c.fen);
        EXPECT_EQ(storm_score(BLACK, b_file), c.storm) << c.fen;
        EXPECT_EQ(shield_score(BLACK, b_file), c.shield) << c.fen;
        literal::evaluate_position();
        EXPECT_EQ(literal::storm_score_black(b_file), c.storm) << c.fen;
        EXPECT_EQ(literal::shield_score_black(b_file), c.shield) << c.fen;
    }
}

// The breakdown names each term for each colour; its totals are the colours' totals of the
// evaluation, so its value is evaluate_position()'s (checked on every position of the equivalence walks).
struct TermCase {
    const char *fen;
    int colour;
    EvalTerm term;
    int expected;
};

TEST_F(EvalBreakdownTest, NamesEachTermForEachColour) {
    const char *start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char *switch_at_1200 = "rn1r2k1/5ppp/8/8/8/8/5PPP/2BQ2K1 w - - 0 1";
    const char *chain = "4k3/8/8/8/2P1P3/3P4/8/4K3 w - - 0 1";         // c4, d3, e4
    const char *a_file_pair = "4k3/8/8/8/8/P7/P7/4K3 w - - 0 1";       // a2, a3
    const char *black_pair = "4k3/p7/p7/8/8/8/8/4K3 b - - 0 1";        // a7, a6: the mirror image
    const char *g1_h4 = "rnbqkbnr/8/8/8/7p/8/7P/6K1 w - - 0 1";        // v = 8 - 5 - 8 + 0 - 2 = -7
    const char *c8_b5 = "2k5/p1p5/8/1p6/1P6/8/P7/RNBQKBNR w - - 0 1";  // Black's b-pawn on b5, White's on b4
    const TermCase cases[] = {
        {start, WHITE, TERM_MATERIAL_PIECES, 3100},
        {start, BLACK, TERM_MATERIAL_PAWNS, 800},
        {start, BLACK, TERM_PAWN_TABLE, -80},
        {start, WHITE, TERM_KNIGHT_TABLE, -60},
        {start, BLACK, TERM_BISHOP_TABLE, -40},
        {start, WHITE, TERM_KING_SAFETY_OPEN_FILES, 0},
        {switch_at_1200, WHITE, TERM_BISHOP_TABLE, -20},
        {switch_at_1200, WHITE, TERM_KING_SAFETY_TABLE, 16},  // 8 times a scale of 2
        {switch_at_1200, WHITE, TERM_KING_ENDGAME_TABLE, 0},
        {switch_at_1200, BLACK, TERM_ROOK_FILES, 30},
        {switch_at_1200, BLACK, TERM_KNIGHT_TABLE, -30},
        {switch_at_1200, BLACK, TERM_KING_ENDGAME_TABLE, 10},
        {switch_at_1200, BLACK, TERM_KING_SAFETY_TABLE, 0},
        {chain, WHITE, TERM_PAWN_TABLE, 6 + 8 - 10},
        {chain, WHITE, TERM_BACKWARD_PAWNS, -8},
        {chain, WHITE, TERM_PASSED_PAWNS, 60 + 60 + 40},
        {chain, WHITE, TERM_ISOLATED_PAWNS, 0},
        {a_file_pair, WHITE, TERM_DOUBLED_PAWNS, -10},
        {a_file_pair, WHITE, TERM_ISOLATED_PAWNS, -40},
        {a_file_pair, WHITE, TERM_BACKWARD_PAWNS, 0},  // not applied to an isolated pawn
        {a_file_pair, WHITE, TERM_PASSED_PAWNS, 40 + 20},
        {black_pair, BLACK, TERM_DOUBLED_PAWNS, -10},
        {black_pair, BLACK, TERM_PASSED_PAWNS, 40 + 20},
        {black_pair, BLACK, TERM_PAWN_TABLE, 1},
        {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", WHITE, TERM_ROOK_FILES, 15},
        {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", WHITE, TERM_ROOK_SEVENTH_ROW, 20},
        {"4k3/p7/8/8/8/8/r7/4K3 b - - 0 1", BLACK, TERM_ROOK_FILES, 0},
        {"4k3/p7/8/8/8/8/r7/4K3 b - - 0 1", BLACK, TERM_ROOK_SEVENTH_ROW, 20},
        {"4k3/8/8/8/8/8/r6P/4K3 b - - 0 1", BLACK, TERM_ROOK_FILES, 15},
        {g1_h4, WHITE, TERM_KING_SAFETY_TABLE, 40},
        {g1_h4, WHITE, TERM_KING_SAFETY_SHIELD, -65},
        {g1_h4, WHITE, TERM_KING_SAFETY_STORM, -10},
        {"rnbqkbnr/5p2/8/8/8/8/5P2/4K3 w - - 0 1", WHITE, TERM_KING_SAFETY_OPEN_FILES, -20},
        {c8_b5, BLACK, TERM_KING_SAFETY_SHIELD, -20},  // b5 is two rows from b7: -4 times 5
        {c8_b5, BLACK, TERM_KING_SAFETY_STORM, -5},    // White's b4: -1 times 5
        {c8_b5, BLACK, TERM_KING_SAFETY_TABLE, 40},    // c8 reads c1 of the table: 8
    };
    for (const TermCase &c : cases) {
        set_position(c.fen);
        EvalBreakdown b;
        evaluate_breakdown(b);
        EXPECT_EQ(b.term[c.colour][c.term], c.expected) << c.fen << " " << eval_term_names[c.term];
        EXPECT_EQ(b.value, evaluate_position()) << c.fen;
    }
}

TEST_F(EvalBreakdownTest, KingSafetyScaleIsTheOpponentsPiecesInUnitsOf600) {
    set_position("rn1r2k1/5ppp/8/8/8/8/5PPP/2BQ2K1 w - - 0 1");
    EvalBreakdown b;
    evaluate_breakdown(b);
    EXPECT_EQ(b.king_scale[WHITE], 2);  // Black's 1300 in pieces
    EXPECT_EQ(b.king_scale[BLACK], 0);  // White's exactly 1200: the endgame table
    EXPECT_EQ(b.total[WHITE], 900 + 300 + 300 - 20 + 16);
    EXPECT_EQ(b.total[BLACK], 500 + 500 + 300 + 300 + 15 + 15 - 30 + 10);
    EXPECT_EQ(b.value, -114);
    EXPECT_EQ(b.difference, -114);
    // Past the bound the terms and the difference stay as they are; the value is held.
    set_position("7k/6pp/8/8/Q7/QQQQ4/QQQQ4/KNBBRRN1 b - - 0 1");
    evaluate_breakdown(b);
    EXPECT_EQ(b.total[WHITE] - b.total[BLACK], 10017);
    EXPECT_EQ(b.term[WHITE][TERM_MATERIAL_PIECES], 9 * 900 + 300 + 300 + 300 + 300 + 500 + 500);
    EXPECT_EQ(b.difference, -10017);
    EXPECT_EQ(b.value, -EVAL_BOUND);
}

// Every White term has an exact Black mirror image: a mistyped table entry or a one-sided term shows
// as a position whose value changes when the board is mirrored and the colours swapped.
TEST_F(EvalTest, ValueIsColourSymmetricThroughoutPerftWalks) {
    for (const PerftCase &c : perft_cases) {
        set_position(c.fen);
        int asymmetric = 0, positions = 0;
        perft(3, [&] {
            ++positions;
            int value = evaluate_position();
            flip_position();
            if (evaluate_position() != value) ++asymmetric;
            flip_position();
        });
        EXPECT_EQ(asymmetric, 0) << c.fen << " over " << positions << " positions";
    }
}

}  // namespace
