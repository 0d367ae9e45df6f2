// The UCI options that change what a search reports or keeps: MultiPV's several lines, and (below)
// the table's size and emptying. Each loop runs here on text held in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/input.h"
#include "frontend/uci.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

using MultiPvTest = EngineTest;
using TableOptionTest = EngineTest;

std::string run_uci(const std::string &script) {
    // The specified search, whose MultiPV lines and moves searched alone these tests compare (UCI's own
    // search is the lab, which MultiPV does not use).
    const std::string text = "setoption name Search value specified\n" + script;
    input_use_memory(text.data(), text.size());
    testing::internal::CaptureStdout();
    uci_loop();
    std::string out = testing::internal::GetCapturedStdout();
    input_use_memory(nullptr, 0);
    thinking_format = THINKING_LINES;
    search_listener = nullptr;
    return out;
}

std::vector<std::string> lines_of(const std::string &out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What an "info" line with a score says: its depth, line number (0 without one), score (mates as
// MATE_SCORE less their plies, near enough for comparing) and first move.
struct InfoLine {
    int depth = 0, multipv = 0, score = 0;
    std::string first_move;
};

bool read_info(const std::string &line, InfoLine &info) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word != "info") return false;
    bool scored = false;
    while (in >> word) {
        if (word == "depth") in >> info.depth;
        if (word == "multipv") in >> info.multipv;
        if (word == "score") {
            std::string kind;
            int n;
            in >> kind >> n;
            info.score = kind == "cp" ? n : n > 0 ? MATE_SCORE - 2 * n : -MATE_SCORE - 2 * n;
            scored = true;
        }
        if (word == "pv") in >> info.first_move;
    }
    return scored;
}

// The lines of the deepest iteration printed, in their order, and the move given.
struct Report {
    std::vector<InfoLine> last;
    std::string best;
};

Report report_of(const std::string &out) {
    Report r;
    int deepest = 0;
    for (const std::string &line : lines_of(out)) {
        InfoLine info;
        if (read_info(line, info) && info.depth >= deepest) {
            if (info.depth > deepest || info.multipv <= 1) r.last.clear();
            deepest = info.depth;
            r.last.push_back(info);
        }
        if (line.rfind("bestmove ", 0) == 0) r.best = line.substr(9, line.find(' ', 9) - 9);
    }
    return r;
}

const char *const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",  // mate on f7 or lesser moves
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/8/8/3k4/8/8/3P4/3K4 w - - 0 1",
};

// MultiPV 3 gives three lines of the deepest iteration, numbered 1 to 3, of three different moves, by
// score from the best; the move given is the first line's.
TEST_F(MultiPvTest, ThreeLinesOfDifferentMovesBestFirst) {
    for (const char *fen : positions) {
        const Report r =
            report_of(run_uci(std::string("setoption name MultiPV value 3\nposition fen ") + fen + "\ngo depth 4\n"));
        ASSERT_EQ(r.last.size(), 3u) << fen;
        std::set<std::string> moves;
        for (size_t i = 0; i < r.last.size(); ++i) {
            EXPECT_EQ(r.last[i].multipv, int(i) + 1) << fen;
            moves.insert(r.last[i].first_move);
            if (i > 0) {
                EXPECT_LE(r.last[i].score, r.last[i - 1].score) << fen;
            }
        }
        EXPECT_EQ(moves.size(), 3u) << fen;
        EXPECT_EQ(r.best, r.last[0].first_move) << fen;
    }
}

// A root with fewer moves than lines asked for gives a line for each move; "searchmoves" limits the
// lines to its moves.
TEST_F(MultiPvTest, NoMoreLinesThanMovesAndSearchmovesLimitsThem) {
    const struct {
        const char *what, *script;
        std::set<std::string> allowed;
        size_t lines;
    } cases[] = {
        {"two legal moves",
         "setoption name MultiPV value 5\nposition fen 7k/8/8/8/8/8/8/K6R b - - 0 1\ngo depth 3\n",
         {"h8g7", "h8g8"},
         2},
        {"searchmoves of two",
         "setoption name MultiPV value 3\nposition startpos\ngo depth 3 searchmoves a2a3 h2h4\n",
         {"a2a3", "h2h4"},
         2},
        {"searchmoves of four",
         "setoption name MultiPV value 3\nposition startpos\ngo depth 3 searchmoves a2a3 h2h4 b1c3 g1f3\n",
         {"a2a3", "h2h4", "b1c3", "g1f3"},
         3},
    };
    for (const auto &c : cases) {
        const Report r = report_of(run_uci(c.script));
        std::set<std::string> moves;
        for (const InfoLine &l : r.last) {
            EXPECT_EQ(c.allowed.count(l.first_move), 1u) << c.what << ": " << l.first_move;
            moves.insert(l.first_move);
        }
        EXPECT_EQ(moves.size(), c.lines) << c.what;
        EXPECT_EQ(r.best, r.last.at(0).first_move) << c.what;
    }
}

// With one line, the default, the search prints no line numbers; going back to 1 after 3 searches as if
// MultiPV had never been set (the same lines, node for node).
TEST_F(MultiPvTest, OneLineIsTheSearchOfOneLine) {
    const std::string go =
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\ngo depth 4\n";
    const std::string plain = run_uci("ucinewgame\n" + go);
    EXPECT_EQ(plain.find("multipv"), std::string::npos);
    const std::string again =
        run_uci("setoption name MultiPV value 3\n" + go + "setoption name MultiPV value 1\nucinewgame\n" + go);
    const std::string tail = again.substr(again.find("bestmove") + 1);
    auto masked = [](std::string s) {  // times and speeds vary
        std::string out;
        std::istringstream in(s);
        for (std::string word; in >> word;) {
            out += word + " ";
            if (word == "time" || word == "nps") in >> word;
        }
        return out;
    };
    EXPECT_EQ(masked(tail.substr(tail.find("info depth 1 "))), masked(plain.substr(plain.find("info depth 1 "))));
}

#if !OXEL_TT
// In the plain build the search is exact: each line's score is its move's own value at that depth, as a
// fresh search of that move alone finds it, whatever order the lines were found in.
TEST_F(MultiPvTest, EachLineScoresAsItsMoveSearchedAlone) {
    for (const char *fen : positions) {
        for (int depth : {2, 3, 4}) {
            char go[64];
            std::snprintf(go, sizeof go, "go depth %d", depth);
            const Report r = report_of(
                run_uci(std::string("setoption name MultiPV value 3\nposition fen ") + fen + "\n" + go + "\n"));
            ASSERT_EQ(r.last.size(), 3u);
            for (const InfoLine &l : r.last) {
                const Report alone = report_of(
                    run_uci(std::string("position fen ") + fen + "\n" + go + " searchmoves " + l.first_move + "\n"));
                ASSERT_EQ(alone.last.size(), 1u);
                EXPECT_EQ(alone.last[0].score, l.score) << fen << " depth " << depth << " " << l.first_move;
            }
        }
    }
}
#endif

// A search's output with what varies from run to run (times, speeds) masked, from its first info line.
std::string masked(const std::string &out) {
    std::string kept;
    std::istringstream in(out.substr(out.find("info depth 1 ")));
    for (std::string word; in >> word;) {
        kept += word + " ";
        if (word == "time" || word == "nps") in >> word;
    }
    return kept;
}

// The output of the last search of a run.
std::string last_search(const std::string &out) {
    const size_t end = out.rfind("bestmove");
    const size_t before = out.rfind("bestmove", end - 1);
    return out.substr(before == std::string::npos ? 0 : before + 8);
}

// Hash takes a size in MB: the table gets the most entries, a power of two, that fit in it (the plain
// build has none and says so). A value out of range or not a number is refused, and the size stays.
TEST_F(TableOptionTest, HashSizesTheTableAndBadValuesLeaveIt) {
    const struct {
        const char *values;  // set one after another
        unsigned long long slots;
        const char *said;  // a part of the last info string, or "" for none
    } cases[] = {
        {"4", 262144, ""},
        {"8", 524288, ""},
        {"1", 65536, ""},
        {"3", 131072, "takes 2 MB (131072 entries)"},
        {"1023", 33554432, "takes 512 MB"},
        {"8 0", 524288, "from 1 to 1024; it stays 8"},
        {"8 -4", 524288, "it stays 8"},
        {"8 1025", 524288, "it stays 8"},
        {"8 eight", 524288, "it stays 8"},
        {"8 16x", 524288, "it stays 8"},
    };
    for (const auto &c : cases) {
        std::string script;
        std::istringstream values(c.values);
        for (std::string v; values >> v;) script += "setoption name Hash value " + v + "\n";
        const std::string out = run_uci(script + "position startpos\ngo depth 3\n");
        const size_t said = out.rfind("info string");
        const std::string last = said == std::string::npos ? "" : out.substr(said, out.find('\n', said) - said);
        EXPECT_NE(out.find("bestmove "), std::string::npos) << c.values;
#if OXEL_TT
        EXPECT_EQ(tt_slot_count(), c.slots) << c.values;
        if (*c.said)
            EXPECT_NE(last.find(c.said), std::string::npos) << c.values << ": " << last;
        else
            EXPECT_EQ(last, "") << c.values;
#else
        if (std::strstr(c.said, "stays"))
            EXPECT_NE(last.find(c.said), std::string::npos) << c.values << ": " << last;
        else
            EXPECT_NE(last.find("oxel has no table"), std::string::npos) << c.values << ": " << last;
#endif
    }
    // The default is the console's table, node for node; a run that starts later starts with it again.
    const std::string go =
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\ngo depth 5\n";
    const std::string fresh = run_uci(go);
    EXPECT_EQ(masked(run_uci("setoption name Hash value 4\n" + go)), masked(fresh));
    run_uci("setoption name Hash value 1\n");
    EXPECT_EQ(masked(run_uci(go)), masked(fresh));
}

TEST_F(TableOptionTest, ThreadsIsOneAndSaysSo) {
    const struct {
        const char *value;
        bool refused;
    } cases[] = {{"1", false}, {"2", true}, {"0", true}, {"many", true}};
    for (const auto &c : cases) {
        const std::string out = run_uci(std::string("setoption name Threads value ") + c.value + "\n");
        EXPECT_EQ(
            out.find("info string Threads takes a number of threads (it searches on one) from 1 to 1; it stays 1") !=
                std::string::npos,
            c.refused)
            << c.value << ": " << out;
    }
    EXPECT_NE(run_uci("").find("option name Threads type spin default 1 min 1 max 1\n"), std::string::npos);
}

// Clear Hash empties the table, and a change of an option that changes what the table's scores mean
// does too (the rules of repetition and mate distance, the level, the seed of its noise): the search
// after it is the search of a fresh program with those options, node for node. Without the emptying the
// stored mates of the rules that play to win, counted from the node, read one move short under the
// console's rules, which count them from the root ("score mate 0" for a mate in 1).
TEST_F(TableOptionTest, ClearHashAndAChangeOfWhatScoresMeanEmptyTheTable) {
    const std::string mate_in_2 = "position fen 8/8/8/4r3/8/5k2/7K/8 b - - 0 1\ngo depth 6\n";
    const std::string mate_in_1 = "position fen 8/8/8/4r3/8/5k2/7K/8 b - - 0 1 moves e5e1 h2h3\ngo depth 6\n";
    const std::string opening = "position startpos moves e2e4 e7e5 g1f3\ngo depth 5\n";
    const struct {
        const char *what;
        std::string before, change, after, options_of_fresh;
    } cases[] = {
        {"Clear Hash", opening, "setoption name Clear Hash\n", opening, ""},
        {"the rules that play to win off", mate_in_2, "setoption name Repetitions And Mate Distance value false\n",
         mate_in_1, "setoption name Repetitions And Mate Distance value false\n"},
        {"and on again", "setoption name Repetitions And Mate Distance value false\n" + mate_in_2,
         "setoption name Repetitions And Mate Distance value true\n", mate_in_1, ""},
        {"another level", "setoption name Seed value 7\n" + opening, "setoption name Skill Level value 3\n", opening,
         "setoption name Seed value 7\nsetoption name Skill Level value 3\n"},
        {"another seed", "setoption name Seed value 7\nsetoption name Skill Level value 3\n" + opening,
         "setoption name Seed value 8\n", opening, "setoption name Seed value 8\nsetoption name Skill Level value 3\n"},
    };
    for (const auto &c : cases) {
        const std::string got = last_search(run_uci(c.before + c.change + c.after));
        const std::string fresh = last_search(run_uci(c.options_of_fresh + c.after));
        EXPECT_EQ(masked(got), masked(fresh)) << c.what;
        EXPECT_EQ(got.find("score mate 0"), std::string::npos) << c.what;
    }
#if OXEL_TT
    // The same searches with the same options, and the table kept: the second search is not the fresh one.
    EXPECT_NE(masked(last_search(run_uci(opening + opening))), masked(last_search(run_uci(opening))));
#endif
}

}  // namespace
