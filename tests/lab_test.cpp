// The lab (search/lab.h): with every technique off it is the specified search node for node; traced
// it is the lab node for node, and its trace holds together with null moves, reductions, re-searches
// and pruned lines; each technique keeps its guards; the exchange values of a table of captures; the
// null move as a position operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position/bitboards.h"
#include "search/lab.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/see.h"
#include "search/trace.h"
#include "test_support.h"

namespace {

using LabTest = EngineTest;

struct Outcome {
    long long nodes;
    int score;
    std::vector<std::string> line;
    bool operator==(const Outcome &o) const { return nodes == o.nodes && score == o.score && line == o.line; }
};

std::string describe(const Outcome &o) {
    std::string s = std::to_string(o.nodes) + " nodes, score " + std::to_string(o.score) + ",";
    for (const std::string &m : o.line) s += " " + m;
    return s;
}

enum Searcher { SPECIFIED, LAB, LAB_TRACED };

// A search of the position from a fresh engine to `depth`: the specified one, or the lab's with the
// settings, traced or not. `uci` plays to win, as UCI does.
Outcome search_to(const char *fen, Searcher searcher, const LabSettings &settings, int depth, bool uci) {
    reset_engine();
    set_position(fen);
    play_to_win = uci;
    SearchLimits limits;
    limits.depth = depth;
    SearchSettings search{limits, LevelSearch{}};
    search.lab = searcher != SPECIFIED;
    search.lab_switches = settings;
    if (searcher == LAB_TRACED) {
        trace_start(true);
        iterate_search<SearchTrace>(search, 1);
        trace_finish(search_aborted != 0);
    } else {
        iterate_search(search, 1);
    }
    Outcome outcome{node_count, search_progress.finished_score, {}};
    for (int j = 0; j < pv_length[0]; ++j) outcome.line.push_back(text_of(pv_moves[0][j]));
    return outcome;
}

TEST_F(LabTest, WithEveryTechniqueOffTheLabIsTheSpecifiedSearch) {
    for (bool uci : {false, true}) {
        for (const char *fen : trace_positions) {
            const Outcome specified = search_to(fen, SPECIFIED, LAB_ALL_OFF, 5, uci);
            const Outcome lab = search_to(fen, LAB, LAB_ALL_OFF, 5, uci);
            ASSERT_EQ(describe(lab), describe(specified)) << fen << (uci ? " under UCI's rules" : "");
        }
    }
}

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

// The node a pruned line stands under: the last node of the parent's ply entered before it.
int parent_of(const TracePruned &line) {
    for (int i = line.before - 1; i >= 0; --i)
        if (trace_nodes[i].ply == line.ply - 1) return i;
    return -1;
}

struct Seen {
    int null_children = 0, null_cuts = 0, reduced = 0, reduced_re_searched = 0, zero_windows = 0, widened = 0,
        futile = 0, late = 0, losing = 0, reverse = 0;
};

// What a lab trace of a finished search must satisfy.
void check_lab_trace(const Outcome &search, Seen &seen) {
    ASSERT_EQ(trace_stop, TRACE_COMPLETE);
    ASSERT_EQ(trace_length, search.nodes);
    const std::vector<std::vector<int>> children = children_of_nodes();
    int iterations = 0, last_root = 0;
    for (int i = 0; i < trace_length; ++i) {
        const TraceNode &node = trace_nodes[i];
        SCOPED_TRACE("node " + std::to_string(i));
        ASSERT_NE(node.end, TRACE_OPEN);
        EXPECT_LT(node.alpha, node.beta);
        EXPECT_EQ(int(children[i].size()), node.searched);
        int moves_searched = 0;  // each once: a re-search and a pass are no other move
        for (int child : children[i])
            moves_searched += !(trace_nodes[child].how & (TRACE_RE_SEARCH | TRACE_NULL_CHILD));
        EXPECT_LE(moves_searched, node.listed);
        if (node.ply == 0) {
            if (node.how & TRACE_WIDER_WINDOW) {
                ++seen.widened;
                const TraceNode &failed = trace_nodes[last_root];
                EXPECT_EQ(node.depth, iterations);
                EXPECT_TRUE(failed.score <= failed.alpha || failed.score >= failed.beta) << "the window failed";
                EXPECT_TRUE((node.alpha < failed.alpha && node.beta == failed.beta) ||
                            (node.beta > failed.beta && node.alpha == failed.alpha))
                    << "the window widens on the side that failed";
            } else {
                EXPECT_EQ(node.depth, ++iterations);
            }
            last_root = i;
        }
        if (node.how & TRACE_ZERO_WINDOW) {
            EXPECT_EQ(node.beta - node.alpha, 1);
            ++seen.zero_windows;
        }
        const int depth = node.depth + (node.flags & TRACE_IN_CHECK ? 1 : 0);
        bool after_null = false;
        for (size_t k = 0; k < children[i].size(); ++k) {
            const TraceNode &child = trace_nodes[children[i][k]];
            EXPECT_GE(-child.beta, node.alpha);
            EXPECT_LE(-child.alpha, node.beta);
            if (child.how & TRACE_NULL_CHILD) {
                // A pass: first, never at the root, in check or after a pass (nor with king and pawns
                // alone: NoPassWithKingAndPawns).
                ++seen.null_children;
                EXPECT_EQ(k, 0u);
                EXPECT_EQ(child.move, TRACE_NULL_MOVE);
                EXPECT_GT(node.ply, 0);
                EXPECT_FALSE(node.flags & TRACE_IN_CHECK);
                EXPECT_FALSE(node.how & TRACE_NULL_CHILD) << "a pass after a pass";
                EXPECT_EQ(child.reduction, null_move_reduction(depth));
                const int null_depth = depth - 1 - child.reduction;
                EXPECT_EQ(child.depth, null_depth > 0 ? null_depth : 0);
                EXPECT_EQ(child.alpha, -node.beta);
                EXPECT_EQ(child.beta, -node.beta + 1);
                after_null = true;
                if (-child.score >= node.beta) {
                    EXPECT_EQ(node.end, TRACE_NULL_CUT);
                    EXPECT_EQ(children[i].size(), 1u);
                }
                continue;
            }
            EXPECT_NE(child.move, TRACE_NULL_MOVE);
            if (child.how & TRACE_REDUCED) {
                ++seen.reduced;
                EXPECT_EQ(child.depth, depth - 1 - child.reduction);
                EXPECT_GT(child.reduction, 0);
                // A reduced move that beats alpha (the child's -beta) is searched again at full depth, at once.
                if (-child.score > -child.beta) {
                    ASSERT_LT(k + 1, children[i].size()) << "no re-search after a reduced move beat alpha";
                    const TraceNode &again = trace_nodes[children[i][k + 1]];
                    EXPECT_TRUE(again.how & TRACE_RE_SEARCH);
                    EXPECT_EQ(again.move, child.move);
                    EXPECT_EQ(again.depth, depth - 1);
                    ++seen.reduced_re_searched;
                }
            }
            if (child.how & TRACE_RE_SEARCH) {
                ASSERT_GT(k, after_null ? 1u : 0u);
                EXPECT_EQ(trace_nodes[children[i][k - 1]].move, child.move)
                    << "a re-search is of the move just searched";
            }
        }
        if (node.end == TRACE_NULL_CUT) {
            ++seen.null_cuts;
            EXPECT_GE(node.score, node.beta);
        }
        if (node.end == TRACE_CUT_OFF || node.end == TRACE_STAND_PAT) {
            EXPECT_GE(node.score, node.beta);
        }
        if (node.end == TRACE_ALL_MOVES) {
            EXPECT_LT(node.score, node.beta);
        }
    }
    ASSERT_EQ(iterations, trace_iteration_count);

    for (int p = 0; p < trace_pruned_length; ++p) {
        const TracePruned &line = trace_pruned[p];
        SCOPED_TRACE("pruned line " + std::to_string(p));
        const int parent = parent_of(line);
        ASSERT_GE(parent, 0);
        const TraceNode &node = trace_nodes[parent];
        EXPECT_EQ(line.ply, node.ply + 1);
        EXPECT_FALSE(node.flags & TRACE_IN_CHECK);
        switch (line.reason) {
        case TRACE_FUTILITY:
            ++seen.futile;
            EXPECT_LE(line.a + line.b, line.c);
            EXPECT_EQ(line.b, futility_margin(node.depth));
            break;
        case TRACE_LATE_MOVE:
            ++seen.late;
            EXPECT_GT(line.a, line.c);
            EXPECT_EQ(line.c, late_move_limit(node.depth));
            break;
        case TRACE_LOSING_CAPTURE:
            ++seen.losing;
            EXPECT_LT(line.a, 0);
            EXPECT_EQ(node.depth, 0);
            break;
        case TRACE_REVERSE_FUTILITY:
            ++seen.reverse;
            EXPECT_EQ(line.move, TRACE_NO_MOVE);
            EXPECT_GE(line.a - line.b, line.c);
            EXPECT_EQ(node.end, TRACE_STATIC_CUT);
            EXPECT_EQ(node.searched, 0);
            EXPECT_EQ(line.before, parent + 1);
            break;
        default: ADD_FAILURE() << "reason " << int(line.reason);
        }
        if (line.reason == TRACE_FUTILITY || line.reason == TRACE_LATE_MOVE) {
            EXPECT_GT(node.ply, 0);
        }
    }

    // The last iteration's root scores the search's score, and the marked path is its line.
    const TraceIteration &last = trace_iterations[trace_iteration_count - 1];
    ASSERT_TRUE(last.done);
    EXPECT_EQ(trace_nodes[last.root].score, search.score);
    std::vector<std::string> marked;
    for (int i = last.root + 1; i < trace_length; ++i)
        if (trace_nodes[i].flags & TRACE_ON_PV) marked.push_back(text_of(traced_move(trace_nodes[i].move)));
    EXPECT_EQ(marked, search.line);
}

TEST_F(LabTest, TheTracedLabIsTheLabNodeForNodeAndItsTraceHoldsTogether) {
    Seen seen;
    for (bool uci : {false, true}) {
        for (const char *fen : trace_positions) {
            for (int depth = 1; depth <= 5; ++depth) {
                const std::string where = std::string(fen) + " depth " + std::to_string(depth) + (uci ? " UCI" : "");
                const Outcome lab = search_to(fen, LAB, LAB_ALL_ON, depth, uci);
                const Outcome traced = search_to(fen, LAB_TRACED, LAB_ALL_ON, depth, uci);
                ASSERT_EQ(describe(traced), describe(lab)) << where;
                SCOPED_TRACE(where);
                check_lab_trace(traced, seen);
                if (HasFatalFailure()) return;
            }
        }
    }
    // The checks above saw every kind of step.
    EXPECT_GT(seen.null_children, 0);
    EXPECT_GT(seen.null_cuts, 0);
    EXPECT_GT(seen.reduced, 0);
    EXPECT_GT(seen.reduced_re_searched, 0);
    EXPECT_GT(seen.zero_windows, 0);
    EXPECT_GT(seen.futile, 0);
    EXPECT_GT(seen.late, 0);
    EXPECT_GT(seen.losing, 0);
    EXPECT_GT(seen.reverse, 0);
}

// Deeper, on the bench's position, where the aspiration window fails and widens.
TEST_F(LabTest, AnAspirationFailWidensTheWindowOfTheSameIteration) {
    Seen seen;
    const char *fen = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1";
    const Outcome lab = search_to(fen, LAB, LAB_ALL_ON, 9, true);
    const Outcome traced = search_to(fen, LAB_TRACED, LAB_ALL_ON, 9, true);
    ASSERT_EQ(describe(traced), describe(lab));
    check_lab_trace(traced, seen);
    EXPECT_GT(seen.widened, 0);
}

// Null move and zugzwang. With king and pawns alone the lab never passes: in these blocked endings,
// where whoever must move gives way, the lab with null move on is the specified search node for node.
// In the last, Black to move must let the white king in and loses a pawn; a pass would be Black's best
// move, and a search that passed would not see the loss. The lab, every technique on, sees it.
TEST_F(LabTest, NoPassWithKingAndPawnsSoAZugzwangIsSeen) {
    LabSettings only_null = LAB_ALL_OFF;
    only_null.null_move = true;
    for (const char *fen : {"8/8/1p6/1Pk5/8/2K5/8/8 b - - 0 1", "8/8/2k5/3p4/3P4/2K5/8/8 w - - 0 1",
                            "8/5k2/8/2p1p3/2P1P3/8/5K2/8 w - - 0 1"}) {
        const Outcome specified = search_to(fen, SPECIFIED, LAB_ALL_OFF, 9, true);
        const Outcome traced = search_to(fen, LAB_TRACED, only_null, 9, true);
        EXPECT_EQ(describe(traced), describe(specified)) << fen << ": the guard left the search as it was";
        for (int i = 0; i < trace_length; ++i) EXPECT_FALSE(trace_nodes[i].how & TRACE_NULL_CHILD) << fen;
    }
    const char *zugzwang = "8/8/8/2k5/1pP5/1P6/2K5/8 b - - 0 1";
    const Outcome specified = search_to(zugzwang, SPECIFIED, LAB_ALL_OFF, 12, true);
    const Outcome lab = search_to(zugzwang, LAB, LAB_ALL_ON, 12, true);
    EXPECT_LT(specified.score, -150);
    EXPECT_LT(lab.score, -150) << describe(lab);
    EXPECT_LT(lab.nodes, specified.nodes);
}

// The exchanges on a square: captures, defended or not, x-rays behind the first capturer, en passant,
// promotions, a king that may not capture onto a defended square and a quiet move onto an attacked
// square.
TEST_F(LabTest, ExchangeValues) {
    struct Case {
        const char *fen, *move;
        int value;
    };
    const Case cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100},       // an undefended pawn
        {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},       // pawn for pawn
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -800},     // the queen for a pawn
        {"4k3/8/2p5/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", 0},       // knight for bishop
        {"4k3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},    // the rook behind wins it back
        {"4k3/3r4/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", -400},     // without it the rook is lost
        {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -400},  // two against two: the pawn costs a rook
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},       // en passant
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 800},        // a promotion
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", -100},      // onto a defended square
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 1300},      // capturing the rook
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 100},         // the king takes what is undefended
        {"4k3/8/8/8/8/2b5/3p4/4K3 w - - 0 1", "e1d2", -19900},    // but not what is defended
        {"4k3/8/8/8/2p5/8/3N4/4K3 w - - 0 1", "d2b3", -300},      // a quiet move onto an attacked square
    };
    for (const Case &c : cases) {
        set_position(c.fen);
        EXPECT_EQ(static_exchange(move_from_text(c.move)), c.value) << c.fen << " " << c.move;
    }
}

// A pass changes the side, clears the en-passant square, advances the ply and, in the hashing build,
// gives the key of the same board with the other side to move; taking it back restores everything.
TEST_F(LabTest, TheNullMoveIsAPositionOperation) {
    set_position("4k3/8/8/3pP3/8/8/8/4K3 w - d6 3 40");
    const uint64_t key = current_key();
    do_null_move();
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(side_waiting, WHITE);
    EXPECT_EQ(ep_square, NO_SQUARE);
    EXPECT_EQ(search_ply, 1);
    EXPECT_EQ(halfmove_clock, 0) << "no repetition is looked for across a pass";
    if (OXEL_TT) {
        EXPECT_EQ(current_key(), key_from_scratch());
        EXPECT_NE(current_key(), key);
    }
    undo_null_move();
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(ep_square, D6);
    EXPECT_EQ(halfmove_clock, 3);
    EXPECT_EQ(search_ply, 0);
    EXPECT_EQ(current_key(), key);
}

}  // namespace
