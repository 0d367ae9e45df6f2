// What the search sees when it plays to win (over UCI): a position that occurred before, in the game
// record or on the search path, and mate scores kept in the table counted from the node.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "frontend/input.h"
#include "frontend/uci.h"
#include "position/repetition.h"
#include "search/draws.h"
#include "search/known_draws.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/table_use.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

using RepetitionTest = EngineTest;
using MateDistanceTest = EngineTest;
using KnownDrawTest = EngineTest;

// The move of the current ply's list that the text names (no promotions here).
Move listed_move(const std::string &text) {
    for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i)
        if (text_of(move_stack[i].move) == text) return move_stack[i].move;
    ADD_FAILURE() << "no move " << text;
    return Move{0, 0, 0, 0};
}

// Plays the moves of `game` (separated by blanks) into the game record, then those of `path` with
// do_move alone, as the search makes them, and says whether the position reached repeats an earlier
// one.
bool repeats_after(const char *fen, const char *game, const char *path) {
    set_position(fen);
    std::istringstream game_moves(game), path_moves(path);
    for (std::string text; game_moves >> text;) play({text.c_str()});
    for (std::string text; path_moves >> text;) {
        EXPECT_EQ(do_move(listed_move(text)), 1) << text;
        generate_moves();
    }
    return repeats_earlier_position();
}

const char *const start = START_FEN;
const char *const rook_takes_pawn = "7k/1R6/8/8/8/8/1p6/4K3 b - - 0 1";
const char *const may_castle = "4k3/8/8/8/8/8/8/4K2R w K - 0 1";
const char *const kings = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
const char *const clock_at_40 = "4k3/8/8/8/8/8/8/R3K3 w - - 40 60";

TEST_F(RepetitionTest, EarlierPositionsWithTheSameSideToMoveSinceTheLastCaptureOrPawnMove) {
    const struct {
        const char *what, *fen, *game, *path;
        bool repeats;
    } cases[] = {
        {"knights out and back", start, "g1f3 g8f6 f3g1 f6g8", "", true},
        {"three plies: the other side to move", start, "g1f3 g8f6 f3g1", "", false},
        {"the position after the first knight move, again", start, "g1f3 g8f6 f3g1 f6g8 g1f3", "", true},
        {"after pawn moves, back to the position they left", start, "e2e4 e7e5 g1f3 b8c6 f3g1 c6b8", "", true},
        {"half in the game, half on the search path", start, "g1f3 g8f6", "f3g1 f6g8", true},
        {"all on the search path", start, "", "g1f3 g8f6 f3g1 f6g8", true},
        {"the same squares, but a pawn taken between", rook_takes_pawn, "h8g8 b7b2 g8h8 b2b7", "", false},
        {"the same squares, but castling given up between", may_castle, "e1f1 e8d8 f1e1 d8e8", "", false},
        {"then once more: now a repetition", may_castle, "e1f1 e8d8 f1e1 d8e8 e1f1 e8d8 f1e1 d8e8", "", true},
        {"the same board after five plies, the other side to move", kings, "e1d1 e8d8 d1d2 d8e8 d2e1", "", false},
        {"a halfmove clock beyond the record: as far back as the record", clock_at_40, "a1a2 e8d8 a2a1", "", false},
        {"and it finds what the record holds", clock_at_40, "a1a2 e8d8 a2a1 d8e8", "", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(repeats_after(c.fen, c.game, c.path), c.repeats) << c.what;
        while (search_ply > 0) undo_move();
    }
}

TEST_F(RepetitionTest, OnlyTheSearchThatPlaysToWinScoresItAndNeverAtTheRoot) {
    set_position(start);
    play({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
    ASSERT_EQ(do_move(move_from_text("f6g8")), 1);  // the starting position for the third time
    ASSERT_TRUE(repetition_draw());
    EXPECT_FALSE(draw_by_repetition());  // the console's search
    play_to_win = true;
    EXPECT_TRUE(draw_by_repetition());
    undo_move();
    play({"f6g8"});
    EXPECT_TRUE(repetition_draw());
    EXPECT_FALSE(draw_by_repetition());  // the root: it must find a move
}

// Plays `game` into the record and `path` as the search makes its moves, and says whether the search
// that plays to win scores the position reached a draw by repetition.
bool drawn_after(const char *fen, const char *game, const char *path) {
    set_position(fen);
    std::istringstream game_moves(game), path_moves(path);
    for (std::string text; game_moves >> text;) play({text.c_str()});
    for (std::string text; path_moves >> text;) {
        EXPECT_EQ(do_move(listed_move(text)), 1) << text;
        generate_moves();
    }
    return repetition_draw();
}

// A position repeated on the search path after the root is a draw; one that occurred at the root or
// before it must have occurred there twice already. A board right after a double step, where the side
// to move could take en passant, is not the same position as that board later without the right.
TEST_F(RepetitionTest, ADrawOnTheSearchPathAtOnceAndWithTheGameTheThirdTime) {
    const char *const two_queens = "4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1";
    const char *const en_passant_open = "4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1";
    const char *const no_pawn_to_take = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    const struct {
        const char *what, *fen, *game, *path;
        bool occurred, drawn;
    } cases[] = {
        {"a position of the game once, on the search path again", two_queens, "a1a2 e8d8 a2a1", "d8e8", true, false},
        {"a position of the game twice: the third time", two_queens, "a1a2 e8d8 a2a1 d8e8 a1a2 e8d8 a2a1", "d8e8", true,
         true},
        {"the root once more on the search path", start, "", "g1f3 g8f6 f3g1 f6g8", true, false},
        {"the root, which the game had before", start, "g1f3 g8f6 f3g1 f6g8", "g1f3 g8f6 f3g1 f6g8", true, true},
        {"a position after the root, again on the search path", start, "", "g1f3 g8f6 f3g1 f6g8 g1f3", true, true},
        {"half in the game, half on the search path: once before the root", start, "g1f3 g8f6", "f3g1 f6g8", true,
         false},
        {"the board after a double step that could be taken en passant", en_passant_open, "e2e4 e8d8 e1d1 d8e8", "d1e1",
         false, false},
        {"and a double step that no pawn could take", no_pawn_to_take, "e2e4 e8d8 e1d1 d8e8", "d1e1", true, false},
        {"the third time, but the first could be taken en passant", en_passant_open,
         "e2e4 e8d8 e1d1 d8e8 d1e1 e8d8 e1d1 d8e8", "d1e1", true, false},
        {"the third time, a double step that no pawn could take", no_pawn_to_take,
         "e2e4 e8d8 e1d1 d8e8 d1e1 e8d8 e1d1 d8e8", "d1e1", true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(drawn_after(c.fen, c.game, c.path), c.drawn) << c.what;
        EXPECT_EQ(repeats_earlier_position(), c.occurred) << c.what;
        while (search_ply > 0) undo_move();
    }
}

// A mate found at ply 3, five plies from the root (two from the node), stored there and found again at
// ply 1 is a mate three plies from that root; off, the table holds the score as it came.
TEST_F(MateDistanceTest, MatesAreStoredFromTheNodeAndReadFromTheRoot) {
    const int mate_in_five_plies = MATE_SCORE - 5, mated_in_five_plies = 5 - MATE_SCORE;
    const struct {
        bool on;
        int score, stored, read_at_ply_1;
    } cases[] = {
        {true, mate_in_five_plies, MATE_SCORE - 2, MATE_SCORE - 3},
        {true, mated_in_five_plies, 2 - MATE_SCORE, 3 - MATE_SCORE},
        {true, MATE_BOUND, MATE_BOUND, MATE_BOUND},  // no mate
        {true, -250, -250, -250},
        {false, mate_in_five_plies, mate_in_five_plies, mate_in_five_plies},
    };
    for (const auto &c : cases) {
        play_to_win = c.on;
        search_ply = 3;
        EXPECT_EQ(score_for_table(c.score), c.stored) << c.score;
        TtEntry entry{};
        entry.score = c.stored;
        search_ply = 1;
        EXPECT_EQ(stored_score(entry), c.read_at_ply_1) << c.score;
    }
    search_ply = 0;
}

// A stored mate ends a node only where it is still one: within the fifty-move rule from this position's
// halfmove clock, and near enough to the root to read as a mate. Other scores are taken as stored.
TEST_F(MateDistanceTest, AStoredMateBeyondTheFiftyMoveRuleOrTheLongestMateIsNotTaken) {
    play_to_win = true;
    const struct {
        const char *what;
        int stored, clock, ply;
        bool holds;
    } cases[] = {
        {"a mate in 10 plies, clock 0", MATE_SCORE - 10, 0, 3, true},
        {"the same, clock 90: the tenth ply is the hundredth", MATE_SCORE - 10, 90, 3, true},
        {"the same, clock 91: drawn by the fifty-move rule first", MATE_SCORE - 10, 91, 3, false},
        {"mated in 10 plies, clock 91", 10 - MATE_SCORE, 91, 3, false},
        {"a mate in 80 plies at ply 19: 99 from the root", MATE_SCORE - 80, 0, 19, true},
        {"a mate in 80 plies at ply 20: beyond the longest mate", MATE_SCORE - 80, 0, 20, false},
        {"no mate, clock 99", 900, 99, 3, true},
    };
    for (const auto &c : cases) {
        TtEntry entry{};
        entry.score = c.stored;
        entry.bound = TT_EXACT;
        halfmove_clock = c.clock;
        search_ply = c.ply;
        EXPECT_EQ(stored_mate_holds(entry), c.holds) << c.what;
        EXPECT_EQ(entry_settles(entry, -MATE_SCORE, MATE_SCORE), c.holds) << c.what;
    }
    play_to_win = false;  // the console's search takes every stored score
    EXPECT_TRUE(stored_mate_holds(TtEntry{0, 0, MATE_SCORE - 10, 0, 0, TT_EXACT, 1}));
    search_ply = 0;
    halfmove_clock = 0;
}

std::string run_uci(const std::string &text) {
    input_use_memory(text.data(), text.size());
    testing::internal::CaptureStdout();
    uci_loop();
    std::string out = testing::internal::GetCapturedStdout();
    input_use_memory(nullptr, 0);
    thinking_format = THINKING_LINES;
    search_listener = nullptr;
    return out;
}

// g6-g5 mates (the pawn checks, h5 is White's own, the bishop holds h3); g7-g5 is the same board with
// White's capture h5xg6 en passant, which takes the checking pawn. The first search stores the mated
// board; the second must not find that mate for the board with the capture. The console's search,
// whose key leaves the en-passant square out, still does: the fixture shows the fault.
TEST_F(MateDistanceTest, AMateStoredForABoardIsNotFoundWhereAnEnPassantCaptureEscapesIt) {
    const std::string searches =
        "position fen 8/8/6pp/7P/5k1K/8/8/5b2 b - - 0 1\ngo depth 2\n"
        "position fen 8/6p1/7p/7P/5k1K/8/8/5b2 b - - 0 1\ngo depth 2\n";
    std::string out = run_uci(searches);
    const std::string second = out.substr(out.find("bestmove"));
    EXPECT_NE(out.find("score mate 1 "), std::string::npos) << out;  // g6g5 mates
    EXPECT_EQ(second.find("score mate"), std::string::npos) << second;
#if OXEL_TT
    out = run_uci("setoption name Repetitions And Mate Distance value false\n" + searches);
    EXPECT_NE(out.substr(out.find("bestmove")).find("score mate 1 "), std::string::npos) << out;
#endif
}

// The positions that no sequence of legal moves can win, and the wrong bishop with rook's pawns against
// a king in the corner; beside each, a near miss that can be won (or mated with help).
TEST_F(KnownDrawTest, TooLittleToMateAndTheWrongBishopAreDrawsTheirNearMissesAreNot) {
    const struct {
        const char *what, *fen;
        bool drawn;
    } cases[] = {
        {"kings alone", "8/8/8/4k3/8/8/8/K7 w - - 0 1", true},
        {"a knight", "8/8/8/4k3/8/8/8/KN6 b - - 0 1", true},
        {"a bishop", "8/8/8/4k3/8/8/8/KB6 w - - 0 1", true},
        {"Black's bishop", "8/8/3b4/4k3/8/8/8/K7 w - - 0 1", true},
        {"bishops on one colour, both sides", "8/8/2b5/4k3/8/8/8/KB1B4 w - - 0 1", true},
        {"bishops on both colours", "8/8/3b4/4k3/8/8/8/KB6 w - - 0 1", false},
        {"two knights, which can mate with help", "8/8/8/4k3/8/8/8/KNN5 w - - 0 1", false},
        {"a bishop against a knight", "8/8/8/4kn2/8/8/8/KB6 w - - 0 1", false},
        {"a pawn", "8/8/8/4k3/8/8/P7/K7 w - - 0 1", false},
        {"the wrong bishop, the king on the corner", "k7/8/1K6/P7/8/8/8/4B3 w - - 0 1", true},
        {"the wrong bishop, the king beside the corner", "1k6/8/8/P7/8/8/8/4B1K1 b - - 0 1", true},
        {"the wrong bishop, two pawns on the file", "k7/8/8/P7/P7/8/8/4B1K1 w - - 0 1", true},
        {"Black's wrong bishop on the h-file", "3b4/8/8/8/8/6kp/8/7K w - - 0 1", true},
        {"the right bishop", "k7/8/1K6/P7/8/8/8/3B4 w - - 0 1", false},
        {"the wrong bishop, the king two squares away", "2k5/8/8/P7/8/8/8/4B1K1 w - - 0 1", false},
        {"the wrong bishop, a pawn on the b-file too", "k7/8/8/P7/1P6/8/8/4B1K1 w - - 0 1", false},
        {"the wrong bishop, the king has a pawn", "k7/7p/8/P7/8/8/8/4B1K1 w - - 0 1", false},
    };
    for (const auto &c : cases) {
        set_position(c.fen);
        EXPECT_EQ(known_draw(), c.drawn) << c.what;
        play_to_win = evaluation_adjusted = true;  // as the driver sets them for the search that plays to win
        EXPECT_EQ(search_evaluation() == 0, c.drawn) << c.what;
        play_to_win = evaluation_adjusted = false;
        EXPECT_NE(search_evaluation(), 0) << c.what << ": the console's evaluation is the position's own";
    }
}

// Over UCI such a position scores 0; with the option off the evaluation's few pawns come back.
TEST_F(KnownDrawTest, TheSearchThatPlaysToWinScoresThemZero) {
    for (const char *fen : {"8/8/8/4k3/8/8/8/KB6 w - - 0 1", "k7/8/1K6/P7/8/8/8/4B3 w - - 0 1"}) {
        const std::string go = std::string("position fen ") + fen + "\ngo depth 4\n";
        std::string out = run_uci(go);
        EXPECT_NE(out.find("info depth 4 score cp 0 "), std::string::npos) << fen << out;
        out = run_uci("setoption name Repetitions And Mate Distance value false\n" + go);
        EXPECT_EQ(out.find("info depth 4 score cp 0 "), std::string::npos) << fen << out;
    }
}

}  // namespace
