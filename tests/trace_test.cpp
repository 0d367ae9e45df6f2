// The trace: a traced search is the search itself. On 100 positions (those of the perft counts and
// the set-ups of the other tests) at depths 1 to 4 it gives the nodes, the score and the line of the
// search that plays, and what it recorded holds together: every node's window and score follow from
// its parent's and its children's, cut-offs reach beta, the table's cut-offs come from entries deep
// enough, the root's best move is the move played, and the marked path is the thinking line. A trace
// stopped by its cap keeps what it holds.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "frontend/trace_report.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/trace.h"
#include "search/tt.h"
#include "test_support.h"

// Shared with the lab's tests (tests/test_support.h).
const char *const trace_positions[100] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "7k/8/6K1/8/8/8/8/R7 w - - 99 80",
    "8/8/3k4/8/8/3K4/8/R7 w - - 98 80",
    "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
    "2k5/p1p5/1p6/8/8/8/PPP5/RNBQKBNR w - - 0 1",
    "2k5/p1p5/8/1p6/1P6/8/P7/RNBQKBNR w - - 0 1",
    "2k5/p1p5/8/1p6/8/8/PPP5/RNBQKBNR w - - 0 1",
    "2k5/ppp5/8/1P6/8/8/8/RNBQKBNR w - - 0 1",
    "2k5/ppp5/8/8/1P6/8/8/RNBQKBNR w - - 0 1",
    "2k5/ppp5/8/8/8/1P6/8/RNBQKBNR w - - 0 1",
    "2k5/ppp5/8/8/8/8/PPP5/RNBQKBNR w - - 0 1",
    "2kr3r/8/8/8/8/8/8/R4RK1 b - - 5 10",
    "4K3/8/8/8/8/8/p6k/1R6 b - - 0 1",
    "4k2n/8/8/8/8/8/8/4K3 w - - 0 1",
    "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
    "4k3/4p3/8/8/8/8/3Q4/4K3 w - - 0 1",
    "4k3/4r3/8/8/4N3/8/4B3/4K3 w - - 0 1",
    "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1",
    "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1",
    "4k3/7p/8/8/8/8/8/4K3 w - - 0 1",
    "4k3/8/3p4/3pP3/8/8/8/4K3 w - d6 0 1",
    "4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 2",
    "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1",
    "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1",
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    "4k3/8/8/3q4/4P3/2N5/8/4K3 w - - 0 1",
    "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1",
    "4k3/8/8/7b/8/8/4B3/3K4 w - - 0 1",
    "4k3/8/8/8/1P6/P7/8/4K3 w - - 0 1",
    "4k3/8/8/8/2P1P3/3P4/8/4K3 w - - 0 1",
    "4k3/8/8/8/2pPp3/8/8/4K3 b - d3 0 2",
    "4k3/8/8/8/3b4/8/8/4K3 w - - 0 1",
    "4k3/8/8/8/4P3/8/8/4K3 b - - 30 1",
    "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1",
    "4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1",
    "4k3/8/8/8/4r3/8/8/R3K2R w KQ - 0 1",
    "4k3/8/8/8/8/1r6/8/R3K3 w Q - 0 1",
    "4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1",
    "4k3/8/8/8/8/2r5/8/R3K3 w Q - 0 1",
    "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1",
    "4k3/8/8/8/8/5r2/8/4K2R w K - 0 1",
    "4k3/8/8/8/8/6r1/8/4K2R w K - 0 1",
    "4k3/8/8/8/8/7r/8/4K2R w K - 0 1",
    "4k3/8/8/8/8/8/1p6/4K3 b - - 0 1",
    "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1",
    "4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/3r4/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/7P/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/4K2R b K - 0 1",
    "4k3/8/8/8/8/8/8/4K2R w K -",
    "4k3/8/8/8/8/8/8/4K3 b - - 12 40",
    "4k3/8/8/8/8/8/8/4K3 b - e3 0 1",
    "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/5RK1 b - - 1 1",
    "4k3/8/8/8/8/8/8/N3K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/Q3K3 b - - 0 1",
    "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1",
    "4k3/8/8/8/8/8/8/R3K3 b - - 0 1",
    "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1",
    "4k3/8/8/8/8/8/8/r3K3 w - - 0 1",
    "4k3/8/8/8/8/8/P7/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/r6P/4K3 b - - 0 1",
    "4k3/8/8/8/8/8/r7/4K3 b - - 0 1",
    "4k3/8/8/8/8/P7/P7/4K3 w - - 0 1",
    "4k3/8/8/8/P7/8/8/R3K3 w - - 0 1",
    "4k3/8/8/8/p7/8/8/R3K3 w - - 0 1",
    "4k3/8/8/KPp4r/8/8/8/8 w - c6 0 1",
    "4k3/R7/8/8/8/8/8/4K3 w - - 0 1",
    "4k3/p7/8/8/8/8/8/4K3 w - - 0 1",
    "4k3/p7/8/8/8/8/r7/4K3 b - - 0 1",
    "4k3/p7/p7/8/8/8/8/4K3 b - - 0 1",
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
    "6k1/8/1N6/8/8/8/8/6K1 b - - 2 2",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "8/1P4k1/8/8/8/8/6K1/8 w - - 0 1",
    "8/2q1P1k1/8/8/8/8/8/K7 w - - 0 1",
    "8/6k1/8/8/8/8/1p4K1/8 b - - 0 1",
    "8/6k1/8/8/8/8/6K1/1r6 w - - 0 2",
    "8/8/3k4/2b5/3n4/4B3/8/4K3 w - - 0 1",
    "8/8/3k4/8/4p3/3K4/8/n7 w - - 0 1",
    "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",
    "k7/4P3/8/8/8/8/8/4K3 w - - 0 1",
    "k7/8/1K6/8/8/8/8/7R b - - 0 1",
    "k7/8/2K5/8/8/8/8/7R w - - 0 1",
    "k7/8/8/8/8/8/2Q1p1K1/8 b - - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r2k3r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "r3k2r/4p3/8/8/8/8/8/R3K2R b KQkq - 5 1",
    "r3k2r/8/1R6/8/8/8/8/R3K2R b KQkq - 0 1",
    "r3k2r/8/8/8/8/1r6/8/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/8/8/4P3/R3K2R w KQkq - 5 1",
};
static_assert(sizeof trace_positions / sizeof *trace_positions == 100, "a hundred positions");

namespace {

using TraceTest = EngineTest;

struct Outcome {
    long long nodes;
    int score;
    std::vector<std::string> line;
};

// The rules a search runs under: the console's, or UCI's, which play to win (a repeated position is a
// draw, a mate keeps its distance in the table).
enum Rules { CONSOLE, UCI };

// Searches the position, after the game's moves, from a fresh engine (an empty table) to `depth`,
// with the trace or without.
Outcome search_to(const char *fen, std::initializer_list<const char *> moves, Rules rules, int depth, bool traced) {
    reset_engine();
    set_position(fen);
    play(moves);
    play_to_win = rules == UCI;
    SearchLimits limits;
    limits.depth = depth;
    if (traced) {
        trace_start();
        iterate_search<SearchTrace>({limits, LevelSearch{}}, 1);
        trace_finish(search_aborted != 0);
    } else {
        iterate_search({limits, LevelSearch{}}, 1);
    }
    Outcome outcome{node_count, search_progress.finished_score, {}};
    for (int j = 0; j < pv_length[0]; ++j) outcome.line.push_back(text_of(pv_moves[0][j]));
    return outcome;
}

std::string move_text_of(uint16_t traced) { return text_of(traced_move(traced)); }

// The children of every node, in the order they were searched.
std::vector<std::vector<int>> children_of_nodes() {
    std::vector<std::vector<int>> children(trace_length);
    int path[PLY_LIMIT];
    for (int i = 0; i < trace_length; ++i) {
        const int ply = trace_nodes[i].ply;
        if (ply > 0) children[path[ply - 1]].push_back(i);
        path[ply] = i;
    }
    return children;
}

// What a full trace of a finished search must satisfy; `where` names the case in failures.
void check_trace(const Outcome &search, const std::string &where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(trace_stop, TRACE_COMPLETE);
    ASSERT_EQ(trace_length, search.nodes);
    ASSERT_GT(trace_length, 0);
    const std::vector<std::vector<int>> children = children_of_nodes();
    int iterations = 0;
    for (int i = 0; i < trace_length; ++i) {
        const TraceNode &node = trace_nodes[i];
        SCOPED_TRACE("node " + std::to_string(i));
        ASSERT_NE(node.end, TRACE_OPEN);
        ASSERT_LE(node.ply, i == 0 ? 0 : trace_nodes[i - 1].ply + 1);
        if (node.ply == 0) {
            EXPECT_EQ(node.depth, ++iterations);
            EXPECT_EQ(node.alpha, -MATE_SCORE);
            EXPECT_EQ(node.beta, MATE_SCORE);
        }
        EXPECT_LT(node.alpha, node.beta);
        EXPECT_EQ(int(children[i].size()), node.searched);
        EXPECT_LE(node.searched, node.listed);
        const bool capture_search = node.depth == 0;
        if (!capture_search) {
            EXPECT_NE(node.end, TRACE_STAND_PAT);
        }
        if (capture_search) {
            EXPECT_FALSE(node.flags & TRACE_IN_CHECK);
        }
        // The children's windows and scores, replayed as the node saw them. In the capture search the
        // stand-pat score may have raised alpha before the first capture.
        int alpha = node.alpha;
        if (capture_search && !children[i].empty()) {
            alpha = -trace_nodes[children[i][0]].beta;
            EXPECT_GE(alpha, node.alpha);
        }
        const int child_depth = capture_search ? 0 : node.depth + (node.flags & TRACE_IN_CHECK ? 1 : 0) - 1;
        for (size_t k = 0; k < children[i].size(); ++k) {
            const TraceNode &child = trace_nodes[children[i][k]];
            EXPECT_EQ(child.depth, child_depth);
            EXPECT_EQ(child.alpha, -node.beta);
            EXPECT_EQ(child.beta, -alpha);
            const int x = -child.score;
            if (x >= node.beta) {
                EXPECT_EQ(k + 1, children[i].size()) << "a move that reaches beta is the last one searched";
                EXPECT_EQ(node.end, TRACE_CUT_OFF);
                EXPECT_EQ(node.score, OXEL_TT ? x : node.beta);
            } else if (x > alpha) {
                alpha = x;
            }
        }
        switch (node.end) {
        case TRACE_CUT_OFF:
        case TRACE_STAND_PAT: EXPECT_GE(node.score, node.beta); break;
        case TRACE_ALL_MOVES:
            // An exact score is the one that the best move proved inside the window.
            if (capture_search && children[i].empty())
                EXPECT_GE(node.score, node.alpha);
            else
                EXPECT_EQ(node.score, alpha);
            EXPECT_LT(node.score, node.beta);
            if (!capture_search) {
                EXPECT_GT(node.searched, 0);
            }
            break;
        case TRACE_MATE:
        case TRACE_STALEMATE:
            EXPECT_EQ(node.searched, 0);
            EXPECT_EQ(node.score, node.end == TRACE_MATE ? node.ply - MATE_SCORE : 0);
            EXPECT_EQ(!!(node.flags & TRACE_IN_CHECK), node.end == TRACE_MATE);
            break;
        case TRACE_TABLE: {
            // A stored score ends a node only from an entry deep enough whose bound settles it.
            ASSERT_TRUE(node.flags & TRACE_TABLE_HIT);
            EXPECT_TRUE(OXEL_TT);
            EXPECT_GT(node.ply, 0);
            if (!capture_search) {
                EXPECT_GE(node.table_depth, node.depth);
            }
            EXPECT_EQ(node.score, node.table_score);
            const int bound = node.flags >> TRACE_BOUND_SHIFT & 3;
            EXPECT_TRUE(bound == TT_EXACT || (bound == TT_LOWER && node.score >= node.beta) ||
                        (bound == TT_UPPER && node.score <= node.alpha));
            EXPECT_EQ(node.listed, 0);
            break;
        }
        case TRACE_FIFTY_MOVES: EXPECT_EQ(node.score, 0); break;
        case TRACE_PLY_LIMIT: EXPECT_EQ(node.ply, MAX_PLY); break;
        case TRACE_REPETITION:
            EXPECT_TRUE(play_to_win);
            EXPECT_GT(node.ply, 0);
            EXPECT_EQ(node.score, 0);
            EXPECT_EQ(node.listed, 0);
            EXPECT_FALSE(node.flags & TRACE_TABLE_HIT);
            break;
        default: ADD_FAILURE() << "end " << int(node.end);
        }
        if (!OXEL_TT) {
            EXPECT_FALSE(node.flags & TRACE_TABLE_HIT);
        }
    }
    ASSERT_EQ(iterations, trace_iteration_count);

    // The last iteration: the root's best move is the move played, with the search's score, and the
    // marked path is its line.
    const TraceIteration &last = trace_iterations[trace_iteration_count - 1];
    ASSERT_TRUE(last.done);
    const TraceNode &root = trace_nodes[last.root];
    EXPECT_EQ(root.score, search.score);
    EXPECT_EQ(last.score, search.score);
    int alpha = root.alpha;
    std::string best;
    for (int child : children[last.root]) {
        if (-trace_nodes[child].score > alpha) {
            alpha = -trace_nodes[child].score;
            best = move_text_of(trace_nodes[child].move);
        }
    }
    EXPECT_EQ(best, search.line.empty() ? "" : search.line[0]);
    std::vector<std::string> marked;
    int previous = last.root;
    for (int i = last.root + 1; i < trace_length; ++i) {
        if (!(trace_nodes[i].flags & TRACE_ON_PV)) continue;
        EXPECT_EQ(trace_nodes[i].ply, trace_nodes[previous].ply + 1);
        marked.push_back(move_text_of(trace_nodes[i].move));
        previous = i;
    }
    EXPECT_EQ(marked, search.line);
}

// The traced search against the untraced one, and the trace's record checked.
void compare(const char *fen, std::initializer_list<const char *> moves, Rules rules, int depth, int *repetitions) {
    const std::string where = std::string(fen) +
                              (moves.size() ? " after " + std::to_string(moves.size()) + " moves" : "") +
                              (rules == UCI ? " under UCI's rules" : "") + " depth " + std::to_string(depth);
    const Outcome plain = search_to(fen, moves, rules, depth, false);
    const Outcome traced = search_to(fen, moves, rules, depth, true);
    ASSERT_EQ(traced.nodes, plain.nodes) << where;
    ASSERT_EQ(traced.score, plain.score) << where;
    ASSERT_EQ(traced.line, plain.line) << where;
    check_trace(traced, where);
    for (int i = 0; i < trace_length; ++i) *repetitions += trace_nodes[i].end == TRACE_REPETITION;
}

TEST_F(TraceTest, TheTracedSearchIsTheSearchNodeForNode) {
    int repetitions = 0;
    for (Rules rules : {CONSOLE, UCI}) {
        for (const char *fen : trace_positions) {
            for (int depth = 1; depth <= 4; ++depth) {
                compare(fen, {}, rules, depth, &repetitions);
                if (HasFatalFailure()) return;
            }
        }
        if (rules == CONSOLE) {
            EXPECT_EQ(repetitions, 0) << "the console's search scores no repetition";
        }
    }
    // Games whose record holds positions that the search meets again.
    compare(START_FEN, {"g1f3", "g8f6", "f3g1", "f6g8"}, UCI, 3, &repetitions);
    compare(trace_positions[1], {"c3b1", "b6c8", "b1c3", "c8b6"}, UCI, 4, &repetitions);
    compare(trace_positions[2], {"b4c4", "h5h6", "c4b4", "h6h5"}, UCI, 4, &repetitions);
    EXPECT_GT(repetitions, 0) << "no repetition was scored under UCI's rules";
}

// At its cap the search stops: what the trace holds is whole, and only the nodes on the path to the
// last one are unfinished.
TEST_F(TraceTest, TheCapStopsTheSearchAndKeepsWhatItHolds) {
    set_position(trace_positions[1]);
    trace_capacity = 500;
    testing::internal::CaptureStdout();
    trace_command(" 4 ");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace_stop, TRACE_FULL);
    ASSERT_EQ(trace_length, 500);
    EXPECT_EQ(node_count, 501);  // the node that found the trace full was counted, not recorded
    EXPECT_EQ(search_ply, 0);
    int open_ply = -1;
    for (int i = 0; i < trace_length; ++i) {
        if (trace_nodes[i].end != TRACE_OPEN) continue;
        EXPECT_EQ(trace_nodes[i].ply, open_ply + 1) << "open nodes form the path to the last";
        open_ply = trace_nodes[i].ply;
    }
    EXPECT_GE(open_ply, 1);
    const size_t last_lines = out.rfind("\ntrace stopped: the search needs more than 500 nodes");
    ASSERT_NE(last_lines, std::string::npos) << out.substr(out.size() > 300 ? out.size() - 300 : 0);
    EXPECT_EQ(out.substr(out.size() - 11), "\nnodes 500\n");
    int lines = 0;
    for (char c : out) lines += c == '\n';
    EXPECT_EQ(lines, 1 + 500 + 2);
    // The front end's limits are as they were, and the next search runs in full.
    EXPECT_EQ(depth_limit, START_DEPTH_LIMIT);
    trace_capacity = TRACE_CAPACITY;
    testing::internal::CaptureStdout();
    trace_command("1 compact");
    const std::string full = testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace_stop, TRACE_COMPLETE);
    EXPECT_EQ(full.rfind("nodes " + std::to_string(node_count) + "\n"),
              full.size() - 7 - std::to_string(node_count).size());
}

}  // namespace
