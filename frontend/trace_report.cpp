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

// The move's text, the null move's "0000" among them.
const char *node_move_label(const TraceNode &node, char text[6], const char *none) {
    if (node.how & TRACE_NULL_CHILD) return "0000";
    return move_label(node.move, text, none);
}

// How the lab entered a node, after its line in the tree; nothing for the specified search.
void print_how(const TraceNode &node) {
    if (node.how & TRACE_NULL_CHILD) std::printf("; null move, reduced by %d", node.reduction);
    if (node.how & TRACE_ASPIRATION)
        std::printf(node.how & TRACE_WIDER_WINDOW ? "; aspiration failed: searched again in a wider window"
                                                  : "; aspiration window");
    if (node.how & TRACE_REDUCED) std::printf("; reduced by %d", node.reduction);
    if ((node.how & TRACE_RE_SEARCH) && node.ply > 0)
        std::printf(node.how & TRACE_ZERO_WINDOW ? "; re-search at full depth" : "; re-search with the full window");
    if ((node.how & TRACE_ZERO_WINDOW) && !(node.how & TRACE_NULL_CHILD)) std::printf("; zero window");
}

const char *const prune_names[TRACE_PRUNE_REASONS] = {"futility", "late-move", "losing-capture", "reverse-futility"};

// A line that is no node: a move the lab did not search, or the note of a reverse-futility cut.
void print_pruned(const TracePruned &line, bool compact) {
    char text[6];
    if (compact) {
        std::printf("x %d %s %s %d %d %d\n", line.ply, move_label(line.move, text, "-"), prune_names[line.reason],
                    line.a, line.b, line.c);
        return;
    }
    std::printf("%*sx %s ", 2 * line.ply, "", move_label(line.move, text, "-"));
    switch (line.reason) {
    case TRACE_FUTILITY:
        std::printf("pruned: futility, static %d + margin %d <= alpha %d\n", line.a, line.b, line.c);
        break;
    case TRACE_LATE_MOVE:
        std::printf("pruned: late move, quiet move %d at depth %d, beyond %d\n", line.a, line.b, line.c);
        break;
    case TRACE_LOSING_CAPTURE: std::printf("pruned: losing capture, exchange %d\n", line.a); break;
    default:
        std::printf("not searched: reverse futility, static %d - margin %d >= beta %d\n", line.a, line.b, line.c);
        break;
    }
}

// One node of the tree: its move, depth, window, score and kind, and why it ended.
void print_tree_node(const TraceNode &node) {
    char text[6];
    std::printf("%*s%c %s ", 2 * node.ply, "", node.flags & TRACE_ON_PV ? '*' : '-',
                node_move_label(node, text, "root"));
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
        case TRACE_NULL_CUT: std::printf("null-move cut-off"); break;
        case TRACE_STATIC_CUT: std::printf("reverse futility"); break;
        }
    }
    if ((node.flags & TRACE_TABLE_HIT) && node.end != TRACE_TABLE)
        std::printf("; table: %s %d at depth %d, move %s", bound_name(bound_of(node)), node.table_score,
                    node.table_depth, move_label(node.table_move, text, "none"));
    print_how(node);
    std::printf("\n");
}

const char end_letters[TRACE_END_KINDS + 1] = "oactsmnflrzv";  // by TraceEnd
const char bound_letters[] = "ule";                            // by bound: TT_UPPER, TT_LOWER, TT_EXACT

// One node in the compact form: ply, move, depth, check extension, window, score, end, moves listed,
// and the table's entry when the table held the position.
void print_compact_node(const TraceNode &node) {
    char text[6];
    std::printf("%d %s %d %d %d %d %d %c %d", node.ply, node_move_label(node, text, "-"), node.depth,
                node.flags & TRACE_IN_CHECK ? 1 : 0, node.alpha, node.beta, node.end == TRACE_OPEN ? 0 : node.score,
                end_letters[node.end], node.listed);
    if (node.flags & TRACE_TABLE_HIT)
        std::printf(" %c%d:%d:%s", bound_letters[bound_of(node)], node.table_depth, node.table_score,
                    move_label(node.table_move, text, "-"));
    if (node.how & TRACE_NULL_CHILD) std::printf(" +null:%d", node.reduction);
    if (node.how & TRACE_ASPIRATION) std::printf(node.how & TRACE_WIDER_WINDOW ? " +wider" : " +aspiration");
    if (node.how & TRACE_REDUCED) std::printf(" +reduced:%d", node.reduction);
    if ((node.how & TRACE_RE_SEARCH) && node.ply > 0) std::printf(" +research");
    if ((node.how & TRACE_ZERO_WINDOW) && !(node.how & TRACE_NULL_CHILD)) std::printf(" +zero");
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

void print_trace(int depth, bool compact, bool lab) {
    if (compact)
        std::printf("trace %d compact %d %s %s%s\n", depth, TRACE_FORMAT_VERSION, PROGRAM_NAME,
                    side_to_move == WHITE ? "w" : "b", lab ? " lab" : "");
    else
        std::printf(
            "trace %d: %s searches for %s to depth %d%s, a line a node, indented by ply; * marks the "
            "principal variation\n",
            depth, PROGRAM_NAME, side_to_move == WHITE ? "White" : "Black", depth,
            lab ? " with the lab's techniques (x marks a move not searched, which is no node)" : "");
    int iteration = 0, pruned = 0;
    for (int i = 0; i < trace_length; ++i) {
        for (; pruned < trace_pruned_length && trace_pruned[pruned].before <= i; ++pruned)
            print_pruned(trace_pruned[pruned], compact);
        if (compact && i > 0 && trace_nodes[i].ply == 0 && !(trace_nodes[i].how & TRACE_WIDER_WINDOW)) {
            if (trace_iterations[iteration].done) print_compact_line(trace_iterations[iteration], iteration + 1);
            ++iteration;
        }
        if (compact)
            print_compact_node(trace_nodes[i]);
        else
            print_tree_node(trace_nodes[i]);
    }
    for (; pruned < trace_pruned_length; ++pruned) print_pruned(trace_pruned[pruned], compact);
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

// "N", "N compact", each optionally followed by "lab" or "specified": the depth, digits alone, the
// form and the search (lab 1, specified 0, or -1 when the word is not there); false for anything else.
bool read_trace_args(const char *s, int *depth, bool *compact, int *lab) {
    while (is_space(*s)) ++s;
    if (!is_digit(*s)) return false;
    long long value = 0;
    for (; is_digit(*s); ++s) value = append_digit(value, *s);
    if (*s && !is_space(*s)) return false;
    while (is_space(*s)) ++s;
    *compact = !std::strncmp(s, "compact", 7) && (s[7] == '\0' || is_space(s[7]));
    if (*compact) s += 7;
    while (is_space(*s)) ++s;
    *lab = -1;
    if (!std::strncmp(s, "lab", 3) && (s[3] == '\0' || is_space(s[3])))
        *lab = 1, s += 3;
    else if (!std::strncmp(s, "specified", 9) && (s[9] == '\0' || is_space(s[9])))
        *lab = 0, s += 9;
    while (is_space(*s)) ++s;
    if (*s || value < 1 || value > MAX_PLY) return false;
    *depth = int(value);
    return true;
}

}  // namespace

void trace_command(const char *args, const LabSettings *lab_settings) {
    int depth, lab;
    bool compact;
    if (!read_trace_args(args, &depth, &compact, &lab)) {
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
    if (!trace_start(lab == 1)) {
        std::printf("trace needs %d MB of memory, which is not to be had.\n",
                    int(trace_memory_bytes(lab == 1) / 1000000));
        std::fflush(stdout);
        return;
    }
    SearchSettings settings{limits, LevelSearch{}};
    settings.lab = lab == 1;
    settings.lab_switches = lab_settings ? *lab_settings : LAB_DEFAULTS;
    iterate_search<SearchTrace>(settings, 1);
    trace_finish(search_aborted != 0);
    print_trace(depth, compact, settings.lab);
}
