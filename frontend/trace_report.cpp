// The trace's two text forms (docs/trace-format.md). The search is the one the computer would run at
// this moment, with the front end's rules in force, to the given depth and without a time limit; its
// nodes are printed once it has ended, as the tree needs each node's result on its line.
#include "frontend/trace_report.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "frontend/program_name.h"
#include "position/position.h"
#include "position/text.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/trace.h"
#include "search/tt.h"

namespace {

constexpr int TRACE_FORMAT_VERSION = 1;

// The move's coordinate text, or `none` for no move.
const char *move_label(uint16_t traced, char text[6], const char *none) {
    if (traced == TRACE_NO_MOVE) return none;
    move_text(traced_move(traced), text);
    return text;
}

int bound_of(const TraceNode &node) { return node.flags >> TRACE_BOUND_SHIFT & 3; }

// What a score proves within the node's window.
const char *kind_of(const TraceNode &node) {
    return node.score >= node.beta ? "at least" : node.score <= node.alpha ? "at most" : "exact";
}

const char *bound_name(int bound) { return bound == TT_EXACT ? "exact" : bound == TT_LOWER ? "at least" : "at most"; }

// One node of the tree: its move, depth, window, score and kind, and why it ended.
void print_tree_node(const TraceNode &node) {
    char text[6];
    std::printf("%*s%c %s ", 2 * node.ply, "", node.flags & TRACE_ON_PV ? '*' : '-',
                move_label(node.move, text, "root"));
    if (node.depth == 0)
        std::printf("qs");
    else
        std::printf(node.flags & TRACE_IN_CHECK ? "d%d+1" : "d%d", node.depth);
    std::printf(" [%d %d] ", node.alpha, node.beta);
    if (node.end == TRACE_OPEN) {
        std::printf("unfinished: the search stopped here");
    } else {
        std::printf("%d %s: ", node.score, kind_of(node));
        switch (node.end) {
        case TRACE_ALL_MOVES:
            if (node.depth > 0)
                std::printf("all %d moves searched", node.searched);
            else if (node.searched == 0)
                std::printf("no captures");
            else
                std::printf("all %d captures searched", node.searched);
            break;
        case TRACE_CUT_OFF: std::printf("cut-off by move %d of %d", node.searched, node.listed); break;
        case TRACE_TABLE:
            std::printf("table score, stored %s at depth %d", bound_name(bound_of(node)), node.table_depth);
            break;
        case TRACE_STAND_PAT: std::printf("stand pat"); break;
        case TRACE_MATE: std::printf("mate"); break;
        case TRACE_STALEMATE: std::printf("stalemate"); break;
        case TRACE_FIFTY_MOVES: std::printf("fifty-move rule"); break;
        case TRACE_PLY_LIMIT: std::printf("ply limit"); break;
        case TRACE_REPETITION: std::printf("repetition"); break;
        }
    }
    if ((node.flags & TRACE_TABLE_HIT) && node.end != TRACE_TABLE)
        std::printf("; table: %s %d at depth %d, move %s", bound_name(bound_of(node)), node.table_score,
                    node.table_depth, move_label(node.table_move, text, "none"));
    std::printf("\n");
}

const char end_letters[TRACE_END_KINDS + 1] = "oactsmnflr";  // by TraceEnd
const char bound_letters[] = "ule";                          // by bound: TT_UPPER, TT_LOWER, TT_EXACT

// One node in the compact form: ply, move, depth, check extension, window, score, end, moves listed,
// and the table's entry when the table held the position.
void print_compact_node(const TraceNode &node) {
    char text[6];
    std::printf("%d %s %d %d %d %d %d %c %d", node.ply, move_label(node.move, text, "-"), node.depth,
                node.flags & TRACE_IN_CHECK ? 1 : 0, node.alpha, node.beta, node.end == TRACE_OPEN ? 0 : node.score,
                end_letters[node.end], node.listed);
    if (node.flags & TRACE_TABLE_HIT)
        std::printf(" %c%d:%d:%s", bound_letters[bound_of(node)], node.table_depth, node.table_score,
                    move_label(node.table_move, text, "-"));
    std::printf("\n");
}

void print_compact_line(const TraceIteration &iteration, int depth) {
    std::printf("pv %d %d", depth, iteration.score);
    for (int j = 0; j < iteration.pv_length; ++j) {
        std::printf(" ");
        print_move(iteration.pv[j]);
    }
    std::printf("\n");
}

void print_trace(int depth, bool compact) {
    if (compact)
        std::printf("trace %d compact %d %s %s\n", depth, TRACE_FORMAT_VERSION, PROGRAM_NAME,
                    side_to_move == WHITE ? "w" : "b");
    else
        std::printf(
            "trace %d: %s searches for %s to depth %d, a line a node, indented by ply; * marks the "
            "principal variation\n",
            depth, PROGRAM_NAME, side_to_move == WHITE ? "White" : "Black", depth);
    int iteration = 0;
    for (int i = 0; i < trace_length; ++i) {
        if (compact && i > 0 && trace_nodes[i].ply == 0) {
            if (trace_iterations[iteration].done) print_compact_line(trace_iterations[iteration], iteration + 1);
            ++iteration;
        }
        if (compact)
            print_compact_node(trace_nodes[i]);
        else
            print_tree_node(trace_nodes[i]);
    }
    if (compact && iteration < trace_iteration_count && trace_iterations[iteration].done)
        print_compact_line(trace_iterations[iteration], iteration + 1);
    switch (trace_stop) {
    case TRACE_COMPLETE: break;
    case TRACE_FULL:
        std::printf(compact ? "stopped cap %d\n"
                            : "trace stopped: the search needs more than %d nodes, the most a trace holds; "
                              "those above are the first it searched\n",
                    trace_capacity);
        break;
    case TRACE_OUT_OF_RANGE:
        std::printf(compact ? "stopped range\n"
                            : "trace stopped: a score or depth beyond what a trace holds; those above are the "
                              "nodes searched until then\n");
        break;
    case TRACE_STOPPED:
        std::printf(compact ? "stopped stop\n"
                            : "trace stopped: the search was stopped; those above are the nodes searched until "
                              "then\n");
        break;
    }
    std::printf("nodes %d\n", trace_length);
    std::fflush(stdout);
}

// "N" or "N compact": the depth, digits alone, and the form; false for anything else.
bool read_trace_args(const char *s, int *depth, bool *compact) {
    while (is_space(*s)) ++s;
    if (!is_digit(*s)) return false;
    long long value = 0;
    for (; is_digit(*s); ++s) value = append_digit(value, *s);
    if (*s && !is_space(*s)) return false;
    while (is_space(*s)) ++s;
    *compact = !std::strncmp(s, "compact", 7) && (s[7] == '\0' || is_space(s[7]));
    if (*compact) s += 7;
    while (is_space(*s)) ++s;
    if (*s || value < 1 || value > MAX_PLY) return false;
    *depth = int(value);
    return true;
}

}  // namespace

void trace_command(const char *args) {
    int depth;
    bool compact;
    if (!read_trace_args(args, &depth, &compact)) {
        std::printf(
            "trace needs a depth from 1 to %d: trace N prints the search as a tree, trace N compact in "
            "the compact form.\n",
            MAX_PLY);
        std::fflush(stdout);
        return;
    }
    // The depth alone limits a traced search (and the cap on its nodes).
    SearchLimits limits;
    limits.depth = depth;
    if (!trace_start()) {
        std::printf("trace needs %d MB of memory, which is not to be had.\n",
                    int(sizeof(TraceNode) * TRACE_CAPACITY / 1000000));
        std::fflush(stdout);
        return;
    }
    iterate_search<SearchTrace>({limits, LevelSearch{}}, 1);
    trace_finish(search_aborted != 0);
    print_trace(depth, compact);
}
