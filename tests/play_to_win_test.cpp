// What the search sees when it plays to win (over UCI): a position that occurred before, in the game
// record or on the search path, and mate scores kept in the table counted from the node.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "position/repetition.h"
#include "search/draws.h"
#include "search/search.h"
#include "search/table_use.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

using RepetitionTest = EngineTest;
using MateDistanceTest = EngineTest;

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
    play({"g1f3", "g8f6", "f3g1"});
    ASSERT_EQ(do_move(move_from_text("f6g8")), 1);
    ASSERT_TRUE(repeats_earlier_position());
    EXPECT_FALSE(draw_by_repetition());  // the console's search
    play_to_win = true;
    EXPECT_TRUE(draw_by_repetition());
    undo_move();
    play({"f6g8"});
    EXPECT_TRUE(repeats_earlier_position());
    EXPECT_FALSE(draw_by_repetition());  // the root: it must find a move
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

}  // namespace
