// The front ends' additions to the protocols: the position that the UCI "position" command sets up,
// all or nothing; perft and setboard at the console; eval at the console and in UCI. Each loop runs
// here on text held in memory.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "eval/breakdown.h"
#include "frontend/board_display.h"
#include "frontend/console.h"
#include "frontend/input.h"
#include "frontend/perft.h"
#include "frontend/uci.h"
#include "frontend/xboard.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

using UciPositionTest = EngineTest;
using UciInputTest = EngineTest;
using PerftCommandTest = EngineTest;
using SetboardTest = EngineTest;
using BoardDisplayTest = EngineTest;
using EvalCommandTest = EngineTest;
using TypedMoveTest = EngineTest;
using LongLineTest = EngineTest;

// Runs a loop on `text` as its input and returns what it printed. The UCI loop keeps its output form
// and clock listener for the rest of a run; here they are put back for what follows.
std::string run_on(void (*loop)(), const std::string &text) {
    input_use_memory(text.data(), text.size());
    testing::internal::CaptureStdout();
    loop();
    std::string out = testing::internal::GetCapturedStdout();
    input_use_memory(nullptr, 0);
    thinking_format = THINKING_LINES;
    search_listener = nullptr;
    return out;
}

// Runs the XBoard loop on `text` as the console's "xboard" starts it, from the position of `fen` (as if
// a GUI had set it up) or the starting position, and returns what it printed.
std::string run_xboard_on(const std::string &text, const char *fen = nullptr) {
    input_use_memory(text.data(), text.size());
    testing::internal::CaptureStdout();
    xboard_start();
    if (fen) set_position(fen);
    while (xboard_step()) {
    }
    std::string out = testing::internal::GetCapturedStdout();
    input_use_memory(nullptr, 0);
    return out;
}

// What the diagram of "d" shows on a square: a piece letter or '.'.
char shown_on(const std::string &diagram, int square) {
    const size_t row = diagram.find(std::string("\n") + char('8' - (square >> 3)) + "  ");
    return row == std::string::npos ? '?' : diagram.at(row + 4 + 2 * (square & 7));
}

std::string board_shown() {
    testing::internal::CaptureStdout();
    show_board();
    return testing::internal::GetCapturedStdout();
}

Snapshot snapshot_of(const char *fen) {
    set_position(fen);
    return snapshot();
}

TEST_F(UciPositionTest, SetsUpTheNamedPositionAndPlaysItsMoves) {
    const struct {
        const char *command;
        const char *fen;  // the position it must leave
        int moves;        // the moves it records
    } cases[] = {
        {"position startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1",
         "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4", 7},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 9 moves e8c8 e1g1", "2kr3r/8/8/8/8/8/8/R4RK1 b - - 5 10", 2},
        {"position fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3 moves e5f6",
         "rnbqkbnr/ppp1p1pp/5P2/3p4/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3", 1},
        {"position fen r6k/1P6/8/8/8/8/8/6K1 w - - 0 1 moves b7a8n h8g8 a8b6", "6k1/8/1N6/8/8/8/8/6K1 b - - 2 2", 3},
        {"position fen 8/6k1/8/8/8/8/1p4K1/8 b - - 0 1 moves b2b1r", "8/6k1/8/8/8/8/6K1/1r6 w - - 0 2", 1},
        {"position fen 8/1P4k1/8/8/8/8/6K1/8 w - - 0 1 moves b7b8N", "1N6/6k1/8/8/8/8/6K1/8 b - - 0 1", 1},
        {"position fen 8/6k1/8/8/8/8/1p4K1/8 b - - 0 1 moves b2b1B", "8/6k1/8/8/8/8/6K1/1b6 w - - 0 2", 1},
        {"  position   fen  4k3/8/8/8/8/8/8/4K2R w K -  moves \t e1g1\r", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1", 1},
        {"joho position startpos moves d2d4", "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1", 1},
    };
    for (const auto &c : cases) {
        run_on(uci_loop, std::string(c.command) + "\n");
        const Snapshot got = snapshot();
        EXPECT_EQ(game_length, c.moves) << c.command;
        EXPECT_TRUE(got == snapshot_of(c.fen)) << c.command;
    }
}

TEST_F(UciPositionTest, ARefusedCommandLeavesThePositionBeforeIt) {
    const char *const before = "position startpos moves e2e4 e7e5 g1f3";
    const char *const refused[] = {
        "position startpos moves e2e4 e7e5 e1g1",                    // the king cannot castle yet
        "position startpos moves e2e4 e7e5 g1f3 b8c6 xyz",           // not a move
        "position startpos moves e7e5",                              // the side not to move
        "position fen 8/1P4k1/8/8/8/8/6K1/8 w - - 0 1 moves b7b8",   // a promotion needs its letter
        "position fen 8/1P4k1/8/8/8/8/6K1/8 w - - 0 1 moves b7b8x",  // and one that names a piece
        "position fen 8/1P4k1/8/8/8/8/6K1/8 w - - 0 1 moves b7b8k",
        "position startpos moves e2e4n",  // and a move that is none takes none
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
        "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e3",
        "position fen",
        "position",
    };
    const Snapshot expected = snapshot_of("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    for (const char *command : refused) {
        std::string out = run_on(uci_loop, std::string(before) + "\n" + command + "\n");
        EXPECT_NE(out.find("info string"), std::string::npos) << command;
        EXPECT_TRUE(snapshot() == expected) << command;
        EXPECT_EQ(game_length, 3) << command;
    }
}

TEST_F(UciPositionTest, AGameLongerThanTheRecordIsRefusedWhole) {
    std::string moves;
    for (int i = 0; i < GAME_RECORD_CAPACITY / 4 + 1; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
    std::string out = run_on(uci_loop, "position startpos moves e2e4\nposition startpos moves" + moves + "\n");
    EXPECT_NE(out.find("info string too many moves"), std::string::npos);
    EXPECT_EQ(game_length, 1);
    // One move less than the record holds is accepted.
    moves.resize(moves.size() - 5 * 5);
    out = run_on(uci_loop, "position startpos moves" + moves + "\n");
    EXPECT_EQ(out.find("info string"), std::string::npos);
    EXPECT_EQ(game_length, GAME_RECORD_CAPACITY - 1);
}

TEST_F(UciPositionTest, ALineLongerThanTheBufferIsDroppedAndTheNextOneRead) {
    std::string huge = "position startpos moves" + std::string(200000, ' ') + "e2e4\n";
    std::string out = run_on(uci_loop, "position startpos moves d2d4\n" + huge + "isready\n");
    EXPECT_NE(out.find("info string line too long, ignored\nreadyok\n"), std::string::npos);
    EXPECT_EQ(game_length, 1);
    const Snapshot got = snapshot();
    EXPECT_TRUE(got == snapshot_of("rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1"));
}

TEST_F(UciInputTest, CommandsSentDuringASearchRunInOrderAfterItWhateverTheirAmount) {
    // More waiting commands than the queue holds: the rest of the input waits for the queue to be run.
    std::string shuffle;
    for (int i = 0; i < 500; ++i) shuffle += " g1f3 g8f6 f3g1 f6g8";
    // The specified search, whose depth 4 lasts long enough for "isready" to come during it.
    std::string text = "setoption name Search value specified\nposition startpos\ngo depth 4\nisready\n";
    for (int i = 0; i < 40; ++i) text += "position startpos moves" + shuffle + " e2e4\ngo nodes 1\n";
    text += "position startpos moves d2d4 d7d5\nisready\n";
    std::string out = run_on(uci_loop, text);
    EXPECT_EQ(out.find("info string"), std::string::npos);
    int answers = 0;
    for (size_t at = out.find("bestmove "); at != std::string::npos; at = out.find("bestmove ", at + 1)) {
        // After the first, every search ran after a "... e2e4": Black moves.
        if (answers++ > 0) {
            EXPECT_TRUE(out[at + 10] == '7' || out[at + 10] == '8') << out.substr(at, 14);
        }
    }
    EXPECT_EQ(answers, 41);
    EXPECT_LT(out.find("readyok"), out.find("bestmove "));  // answered during the first search
    EXPECT_GT(out.rfind("readyok"), out.rfind("bestmove "));
    EXPECT_EQ(game_length, 2);
    const Snapshot got = snapshot();
    EXPECT_TRUE(got == snapshot_of("rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq d6 0 2"));
}

TEST_F(UciInputTest, QuitDuringASearchEndsTheLoopAndALaterRunStartsAfresh) {
    // "quit" ends the search and the loop without a move, and what follows it is never read. The loop
    // returns to its caller, the program's main, rather than end the process itself, so that tests and
    // fuzzers can run it in theirs: here a child process must get past it.
    const char *quit_session = "position startpos\ngo infinite\nquit\nisready\n";
    EXPECT_EXIT(
        {
            run_on(uci_loop, quit_session);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
    if (HasFailure()) return;  // the run below would end this process too
    std::string out = run_on(uci_loop, quit_session);
    EXPECT_NE(out.find("uciok\n"), std::string::npos);
    EXPECT_EQ(out.find("bestmove"), std::string::npos) << out;
    EXPECT_EQ(out.find("readyok"), std::string::npos) << out;
    EXPECT_EQ(search_ply, 0);

    // A run that ended with its input during an infinite search leaves nothing to the next run: there
    // "isready" is answered during the search again, before the move.
    run_on(uci_loop, "go infinite\n");
    out = run_on(uci_loop, "go infinite\nisready\nstop\n");
    ASSERT_NE(out.find("bestmove "), std::string::npos) << out;
    EXPECT_LT(out.find("readyok"), out.find("bestmove ")) << out;
}

// "quit" behind commands that wait for a search runs in its turn, after them: sent at once, this script
// gets both moves, however short the first search (one too short to listen takes in the lines behind it
// when it ends). Nothing behind the "quit" runs.
TEST_F(UciInputTest, QuitBehindKeptCommandsRunsInItsTurn) {
    for (const char *first : {"go depth 5", "go depth 1", "go nodes 1"}) {
        const std::string script =
            std::string("position startpos\n") + first + "\nposition startpos moves e2e4\ngo depth 5\nquit\nisready\n";
        const std::string out = run_on(uci_loop, script);
        const size_t one = out.find("bestmove "), two = out.find("bestmove ", one + 1);
        ASSERT_NE(two, std::string::npos) << first << ": " << out;
        EXPECT_TRUE(out[two + 10] == '7' || out[two + 10] == '8') << out.substr(two);  // Black's move
        EXPECT_EQ(out.find("readyok"), std::string::npos) << first;
    }
    // A "quit" with nothing kept before it ends the search at once, without a move.
    const std::string out = run_on(uci_loop, "position startpos\ngo depth 20\nquit\nisready\n");
    EXPECT_EQ(out.find("bestmove"), std::string::npos) << out;
}

// The "Nodes:" figure of a perft report, and the sum and number of its per-move lines.
struct PerftReport {
    unsigned long long total = 0, sum = 0;
    int moves = 0;
};

PerftReport read_report(const std::string &out) {
    PerftReport r;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        std::string line = out.substr(at, end - at);
        at = end + 1;
        unsigned long long n;
        char move[8];
        if (std::sscanf(line.c_str(), "Nodes: %llu", &n) == 1) r.total = n;
        if (std::sscanf(line.c_str(), "%7[a-h1-8nbrq]: %llu", move, &n) == 2) r.sum += n, ++r.moves;
    }
    return r;
}

TEST_F(PerftCommandTest, MatchesTheKnownCountsAndLeavesThePosition) {
    for (const PerftCase &c : perft_cases) {
        int depth = 1;
        while (depth < 5 && c.counts[depth] && c.counts[depth] <= 500000) ++depth;
        set_position(c.fen);
        const Snapshot before = snapshot();
        testing::internal::CaptureStdout();
        run_perft(depth);
        PerftReport r = read_report(testing::internal::GetCapturedStdout());
        EXPECT_EQ(r.total, c.counts[depth - 1]) << c.fen << " depth " << depth;
        EXPECT_EQ(r.sum, r.total) << c.fen;
        EXPECT_EQ(r.moves, int(c.counts[0])) << c.fen;
        EXPECT_TRUE(snapshot() == before) << c.fen;
    }
}

TEST_F(PerftCommandTest, RefusesDepthsOutsideThePlyTables) {
    set_position(perft_cases[0].fen);
    for (int depth : {0, -1, PLY_LIMIT, INT_MAX}) {
        testing::internal::CaptureStdout();
        run_perft(depth);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "perft needs a depth from 1 to 31.\n") << depth;
    }
    // At the prompt the depth is the rest of the line: anything else there gets the one message.
    for (const char *text : {"x", "", "3 4", "-1", "+2", "99999999999999999999", "2x"}) {
        const std::string out = run_on(console_loop, std::string("perft ") + text + "\nbye\n");
        const std::string answer = "oxel> perft needs a depth from 1 to 31.\noxel> Share and enjoy!\n";
        EXPECT_EQ(out.substr(out.size() < answer.size() ? 0 : out.size() - answer.size()), answer) << text;
    }
}

TEST_F(SetboardTest, AGoodFenStartsAGameFromItABadOneChangesNothing) {
    const char *const fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
#if OXEL_TT
    // A search fills the table; setting up a position empties it, as "new" does.
    run_on(console_loop, "sd 2\non\noff\n");
    bool filled = false;
    for (uint64_t i = 0; i < tt_slot_count(); ++i) filled |= tt_entry_status(tt_table[i]) != ENTRY_EMPTY;
    EXPECT_TRUE(filled);
    run_on(console_loop, std::string("sd 2\non\noff\nsetboard ") + fen + "\n");
    for (uint64_t i = 0; i < tt_slot_count(); ++i) ASSERT_EQ(tt_entry_status(tt_table[i]), ENTRY_EMPTY);
#endif
    // Blanks around and between the fields are any blanks, however many.
    run_on(console_loop, std::string("e2e4\ne7e5\nsetboard   ") + fen + std::string(600, ' ') + "\n");
    const Snapshot got = snapshot();
    EXPECT_EQ(game_length, 0);
    EXPECT_TRUE(got == snapshot_of(fen));

    const Snapshot after_two = snapshot_of("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2");
    const struct {
        const char *text, *answer;
    } bad_cases[] = {
        {"8/8/8/8/8/8/8/8 w - - 0 1", "Bad FEN (not exactly one king a side); position unchanged.\n"},
        {"   ", "setboard needs a position in FEN, such as: setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"},
        {"4k3/8/8/8/8/8/8/4K3 w", "Bad FEN (the castling field is missing); position unchanged.\n"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 x",
         "Bad FEN (unexpected text after the position); position unchanged.\n"},
    };
    for (const auto &c : bad_cases) {
        const char *bad = c.text;
        std::string out = run_on(console_loop, std::string("e2e4\ne7e5\nsetboard ") + bad + "\n");
        EXPECT_NE(out.find(std::string("oxel> ") + c.answer), std::string::npos) << bad << ": " << out;
        EXPECT_TRUE(snapshot() == after_two) << bad;
        EXPECT_EQ(game_length, 2) << bad;
    }
}

TEST_F(BoardDisplayTest, Diagram) {
    board_piece[E6] = KING;  // a square whose colour is EMPTY prints "." whatever its piece
    testing::internal::CaptureStdout();
    show_board();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n8  r n b q k b n r\n7  p p p p p p p p\n6  . . . . . . . .\n5  . . . . . . . .\n"
              "4  . . . . . . . .\n3  . . . . . . . .\n2  P P P P P P P P\n1  R N B Q K B N R\n\n"
              "   a b c d e f g h\n\n");
}

// "eval" at the console and in UCI: the breakdown of the position that the loop holds; in UCI, sent
// during a search, it waits for the search's move.
TEST_F(EvalCommandTest, PrintsTheBreakdownOfThePositionOnTheBoard) {
    const char *const fen = "rn1r2k1/5ppp/8/8/8/8/5PPP/2BQ2K1 w - - 0 1";
    const struct {
        void (*loop)();
        std::string input;
        const char *last_line;  // of the breakdown
        const char *before;     // printed before it, or ""
    } cases[] = {
        {console_loop, "eval\n", "evaluation 0 (White to move)\n", ""},
        {console_loop, "e2e4\neval\n", "evaluation -48 (Black to move)\n", ""},
        {console_loop, std::string("setboard ") + fen + "\neval\n", "evaluation -114 (White to move)\n", ""},
        {uci_loop, std::string("position fen ") + fen + "\neval\n", "evaluation -114 (White to move)\n", ""},
        {uci_loop, "position startpos moves e2e4\ngo depth 3\neval\n", "evaluation -48 (Black to move)\n", "bestmove "},
        {console_loop, "setboard 7k/6pp/8/8/Q7/QQQQ4/QQQQ4/KNBBRRN1 w - - 0 1\neval\n",
         "evaluation 9900 (White to move; held from 10017)\n", ""},
    };
    for (const auto &c : cases) {
        const std::string out = run_on(c.loop, c.input);
        const size_t end = out.find(c.last_line);
        ASSERT_NE(end, std::string::npos) << c.input << out;
        const size_t start = out.rfind("term ", end);
        ASSERT_NE(start, std::string::npos) << c.input;
        EXPECT_LT(out.find(c.before), start) << c.input;
        // One line a term, between the heading and the total.
        const std::string table = out.substr(start, end - start);
        for (int k = 0; k < EVAL_TERM_COUNT; ++k)
            EXPECT_NE(table.find(std::string("\n") + eval_term_names[k] + " "), std::string::npos)
                << eval_term_names[k];
        EXPECT_NE(table.find("\ntotal "), std::string::npos);
        EXPECT_NE(table.find("\nking safety scale "), std::string::npos);
    }
    // The total line of the switch at 1200: Black's pieces keep White's king on king safety.
    const std::string out = run_on(uci_loop, std::string("position fen ") + fen + "\neval\n");
    EXPECT_NE(out.find("\ntotal                        1496   1610   -114\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nking safety scale               2      0\n"), std::string::npos) << out;
}

// A promotion's letter names its piece in either case at the console, in XBoard and in UCI (above),
// for either colour; no letter makes a queen; any other letter is refused as an illegal move and
// changes nothing, instead of making a queen.
TEST_F(TypedMoveTest, PromotionLettersInEitherCaseAndABadOneRefused) {
    const struct {
        const char *fen, *move;
        int from, to;
        bool white;
    } pawns[] = {
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8", B7, B8, true},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8", B7, A8, true},  // with a capture
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1", B2, B1, false},
    };
    const struct {
        const char *letter;
        char piece;  // as the diagram shows White's, or 0 when the move is refused
    } letters[] = {
        {"", 'Q'},  {"q", 'Q'}, {"Q", 'Q'}, {"n", 'N'}, {"N", 'N'}, {"b", 'B'}, {"B", 'B'},
        {"r", 'R'}, {"R", 'R'}, {"x", 0},   {"k", 0},   {"p", 0},   {"1", 0},
    };
    for (const auto &p : pawns) {
        for (const auto &l : letters) {
            const std::string move = std::string(p.move) + l.letter;
            const char pawn = p.white ? 'P' : 'p';
            const char piece = l.piece && !p.white ? char(l.piece + 32) : l.piece;
            const std::string before = (set_position(p.fen), board_shown());
            // The console: the board that "d" shows.
            std::string out = run_on(console_loop, std::string("setboard ") + p.fen + "\n" + move + "\nd\nbye\n");
            const std::string diagram = out.substr(out.rfind("\n8  ") == std::string::npos ? 0 : out.rfind("\n8  "));
            EXPECT_EQ(shown_on(diagram, p.to), piece ? piece : shown_on(before, p.to)) << p.fen << " " << move;
            EXPECT_EQ(shown_on(diagram, p.from), piece ? '.' : pawn) << p.fen << " " << move;
            EXPECT_EQ(out.find("Illegal move.") != std::string::npos, !piece) << p.fen << " " << move;
            // XBoard, in force mode: the board after the move.
            out = run_xboard_on("force\n" + move + "\nquit\n", p.fen);
            const std::string after = board_shown();
            EXPECT_EQ(shown_on(after, p.to), piece ? piece : shown_on(before, p.to))
                << "xboard " << p.fen << " " << move;
            EXPECT_EQ(shown_on(after, p.from), piece ? '.' : pawn) << "xboard " << p.fen << " " << move;
            EXPECT_EQ(game_length, piece ? 1 : 0) << "xboard " << move;
            // The plain build names a refused move; the hashing build ignores it.
            EXPECT_EQ(out, piece || OXEL_TT ? "\n" : "\nError (unknown command): " + move + "\n") << move;
        }
    }
}

// Blanks before and after a move or a command word change nothing: in XBoard the move is played and the
// command's number read, as at the console, whose words are apart from their blanks anyway.
TEST_F(TypedMoveTest, BlanksAroundAMoveOrACommand) {
    for (const char *line : {"e2e4", "  e2e4", "e2e4  ", "\t e2e4 \t", " e2e4\r", "   e2e4   \r"}) {
        std::string out = run_xboard_on(std::string("force\n") + line + "\nquit\n");
        EXPECT_EQ(out, "\n") << "[" << line << "]";
        EXPECT_EQ(game_length, 1) << "xboard [" << line << "]";
        out = run_on(console_loop, std::string(line) + "\nbye\n");
        EXPECT_EQ(out.find("Illegal move."), std::string::npos) << "console [" << line << "]";
        EXPECT_EQ(game_length, 1) << "console [" << line << "]";
    }
    run_xboard_on("  sd 3  \n\t st 7\t\n   sd   2  \r\n quit \n");
    EXPECT_EQ(depth_limit, 2);
    EXPECT_EQ(time_limit, LONG_TIME_LIMIT);
    run_xboard_on("  st 7  \nquit\n");
    EXPECT_EQ(time_limit, 7 * TIME_UNITS_PER_SECOND);
    EXPECT_EQ(depth_limit, DEPTH_WITHOUT_LIMIT);
#if OXEL_TT
    const std::string out = run_xboard_on("   time 5000   \nquit\n");
    EXPECT_EQ(out, "\nxdb m_t=100\n");
#endif
}

// A line longer than the buffer is read to its end and refused as one: XBoard names its first 40
// bytes once, the console (where the buffer holds a word) answers once as it does any word that is no
// command, and the tail never runs. A line of 255 characters still fits, and its carriage return is
// not counted.
TEST_F(LongLineTest, ALineLongerThanTheBufferIsRefusedWhole) {
    for (size_t length : {256, 257, 258, 259, 1000, 100000}) {
        for (const char *tail : {"quit", "bye", "e2e4", "g1f3"}) {
            const std::string line = std::string(length - std::strlen(tail), 'x') + tail;
            // XBoard: then a move, which must be played, so the loop went on and the tail was no move.
            std::string out = run_xboard_on(line + "\nd2d4\nquit\n");
            EXPECT_EQ(out, "\nError (line too long): " + line.substr(0, 40) + "\n") << length << " " << tail;
            EXPECT_EQ(game_length, 1) << length << " " << tail;
            EXPECT_EQ(board_piece[D4], PAWN) << length << " " << tail;
            // The console: one word.
            out = run_on(console_loop, line + "\nd2d4\nbye\n");
            const std::string answer = "oxel> Illegal move.\noxel> oxel> Share and enjoy!\n";
            EXPECT_EQ(out.substr(out.size() < answer.size() ? 0 : out.size() - answer.size()), answer)
                << length << tail;
            EXPECT_EQ(game_length, 1) << length << " " << tail;
            EXPECT_EQ(board_piece[D4], PAWN) << length << " " << tail;
        }
    }
    // At the limit, 255 characters: the move is played, with or without a carriage return.
    for (const char *end : {"\n", "\r\n"}) {
        const std::string out = run_xboard_on("force\ne2e4" + std::string(251, ' ') + end + "quit\n");
        EXPECT_EQ(out, "\n");
        EXPECT_EQ(game_length, 1);
    }
    // One more blank, 256 characters, is too long.
    std::string out = run_xboard_on("force\ne2e4" + std::string(252, ' ') + "\nquit\n");
    EXPECT_EQ(out, "\nError (line too long): e2e4" + std::string(36, ' ') + "\n");
    EXPECT_EQ(game_length, 0);
    // A word of 255 characters at the console is a word like any other.
    out = run_on(console_loop, std::string(251, 'x') + "e2e4\n");
    EXPECT_NE(out.find("oxel> Illegal move.\noxel> "), std::string::npos);
    EXPECT_EQ(out.find("Illegal move.", out.find("Illegal move.") + 1), std::string::npos);
}

}  // namespace
