// The recorder of a traced search (search/trace.h): each event writes its part of the entry of the
// node open at the current ply. The table is fixed; a search that would need more stops, as one stops
// on its clock, and leaves what it recorded whole.
#include "search/trace.h"

#include <cstdlib>
#include <cstring>

#include "position/position.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/table_use.h"

TraceNode *trace_nodes;
int trace_capacity = TRACE_CAPACITY;
int trace_length;
TraceIteration trace_iterations[PLY_LIMIT];
int trace_iteration_count;
TraceStop trace_stop;
TracePruned *trace_pruned;
int trace_pruned_length;

namespace {

int open_node[PLY_LIMIT];      // the node entered last at each ply: the path from the root to the node searched
int next_how, next_reduction;  // how the next node entered is searched (next_child)

TraceNode &current() { return trace_nodes[open_node[search_ply]]; }

[[noreturn]] void stop_trace(TraceStop why) {
    trace_stop = why;
    abandon_search();
}

int16_t short_score(int score) {
    if (score < INT16_MIN || score > INT16_MAX) stop_trace(TRACE_OUT_OF_RANGE);
    return int16_t(score);
}

int ended(int score, TraceEnd end) {
    TraceNode &node = current();
    node.score = short_score(score);
    node.end = end;
    return score;
}

// The move of a table entry (from_square * 256 + to_square, with the promotion piece in the two bits
// above the to square) read in the node's position, where a pawn going to the last row promotes.
uint16_t table_move_of(uint16_t stored) {
    if (stored == NO_HASH_MOVE) return TRACE_NO_MOVE;
    const int from = stored >> 8, to = stored & 63;
    if (from > 63) return TRACE_NO_MOVE;
    const bool promotes = board_piece[from] == PAWN && (to < 8 || to >= 56);
    const int promotion = promotes ? KNIGHT + (stored >> 6 & 3) : 0;
    return trace_move_of(Move{uint8_t(from), uint8_t(to), uint8_t(promotion), 0});
}

}  // namespace

void SearchTrace::entered(int alpha, int beta, int depth) {
    if (trace_length >= trace_capacity || trace_length >= TRACE_CAPACITY ||
        (search_ply == 0 && trace_iteration_count == PLY_LIMIT))
        stop_trace(TRACE_FULL);
    if (depth > UINT8_MAX) stop_trace(TRACE_OUT_OF_RANGE);
    const int index = trace_length++;
    TraceNode &node = trace_nodes[index];
    std::memset(&node, 0, sizeof node);
    node.alpha = short_score(alpha);
    node.beta = short_score(beta);
    node.move = search_ply > 0 ? trace_move_of(undo_stack[search_ply - 1].move) : TRACE_NO_MOVE;
    node.table_move = TRACE_NO_MOVE;
    node.ply = uint8_t(search_ply);
    node.depth = uint8_t(depth);
    node.end = TRACE_OPEN;
    open_node[search_ply] = index;
    node.how = uint8_t(next_how);
    node.reduction = uint8_t(next_reduction);
    next_how = next_reduction = 0;
    if (search_ply > 0) {
        ++trace_nodes[open_node[search_ply - 1]].searched;
    } else if (node.how & TRACE_WIDER_WINDOW) {
        trace_iterations[trace_iteration_count - 1].root = index;  // the same iteration, searched again
    } else {
        TraceIteration &iteration = trace_iterations[trace_iteration_count++];
        std::memset(&iteration, 0, sizeof iteration);
        iteration.root = index;
    }
}

void SearchTrace::found_in_table(const TtEntry &entry) {
    TraceNode &node = current();
    node.flags |= TRACE_TABLE_HIT | entry.bound << TRACE_BOUND_SHIFT;
    node.table_depth = entry.depth;
    node.table_score = short_score(stored_score(entry));  // as the node reads it: a mate from the root
    node.table_move = table_move_of(entry.move);
}

void SearchTrace::extended() { current().flags |= TRACE_IN_CHECK; }

void SearchTrace::listed(int moves) { current().listed = uint16_t(moves); }

int SearchTrace::table_score(int score) { return ended(score, TRACE_TABLE); }
int SearchTrace::ply_limit(int score) { return ended(score, TRACE_PLY_LIMIT); }
int SearchTrace::stand_pat(int score) { return ended(score, TRACE_STAND_PAT); }
int SearchTrace::cut_off(int score) { return ended(score, TRACE_CUT_OFF); }
int SearchTrace::all_moves(int score) { return ended(score, TRACE_ALL_MOVES); }
int SearchTrace::mate(int score) { return ended(score, TRACE_MATE); }
int SearchTrace::stalemate(int score) { return ended(score, TRACE_STALEMATE); }
int SearchTrace::fifty_move_rule(int score) { return ended(score, TRACE_FIFTY_MOVES); }
int SearchTrace::repetition(int score) { return ended(score, TRACE_REPETITION); }

void SearchTrace::next_child(int how, int reduction) {
    next_how = how;
    next_reduction = reduction;
}
int SearchTrace::null_cut_off(int score) { return ended(score, TRACE_NULL_CUT); }
int SearchTrace::static_cut_off(int score) { return ended(score, TRACE_STATIC_CUT); }

void SearchTrace::pruned(Move move, int reason, int a, int b, int c) {
    if (!trace_pruned || trace_pruned_length >= TRACE_PRUNED_CAPACITY) stop_trace(TRACE_FULL);
    TracePruned &line = trace_pruned[trace_pruned_length++];
    line.before = trace_length;
    line.a = short_score(a);
    line.b = short_score(b);
    line.c = short_score(c);
    line.move = move_word(move) == 0 ? TRACE_NO_MOVE : trace_move_of(move);
    line.ply = uint8_t(search_ply + 1);
    line.reason = uint8_t(reason);
}

void SearchTrace::iteration_done(int /*depth*/, int score) {
    TraceIteration &iteration = trace_iterations[trace_iteration_count - 1];
    iteration.done = true;
    iteration.score = score;
    iteration.pv_length = pv_length[0];
    for (int j = 0; j < pv_length[0]; ++j) iteration.pv[j] = pv_moves[0][j];
}

bool trace_start(bool lab) {
    if (!trace_nodes) trace_nodes = static_cast<TraceNode *>(std::malloc(sizeof(TraceNode) * TRACE_CAPACITY));
    if (!trace_nodes) return false;
    if (lab && !trace_pruned)
        trace_pruned = static_cast<TracePruned *>(std::malloc(sizeof(TracePruned) * TRACE_PRUNED_CAPACITY));
    if (lab && !trace_pruned) return false;
    trace_length = 0;
    trace_iteration_count = 0;
    trace_pruned_length = 0;
    next_how = next_reduction = 0;
    trace_stop = TRACE_COMPLETE;
    return true;
}

namespace {

// Marks the line from an iteration's root: at each node, the child that the line's next move leads
// to. A node's children follow it in the order they were searched, each with its own subtree, until
// a node no deeper than it; every scan starts where the last one stopped, so the walk reads each
// node of the iteration at most once. A move that the lab searched shallower or with a window of one
// and then again leads to its last search, the one that gave the line.
void mark_line(const TraceIteration &iteration) {
    int node = iteration.root;
    trace_nodes[node].flags |= TRACE_ON_PV;
    for (int j = 0; j < iteration.pv_length; ++j) {
        const uint16_t move = trace_move_of(iteration.pv[j]);
        const int ply = trace_nodes[node].ply;
        int child = -1;
        // The last child with the move: a move that the lab searched again gave the line by its last search.
        for (int i = node + 1; i < trace_length && trace_nodes[i].ply > ply; ++i) {
            if (trace_nodes[i].ply == ply + 1 && trace_nodes[i].move == move &&
                !(trace_nodes[i].how & TRACE_NULL_CHILD)) {
                child = i;
                if (!(trace_nodes[i].how & (TRACE_ZERO_WINDOW | TRACE_REDUCED))) break;
            }
        }
        if (child < 0) return;
        node = child;
        trace_nodes[node].flags |= TRACE_ON_PV;
    }
}

}  // namespace

void trace_finish(bool abandoned) {
    if (abandoned && trace_stop == TRACE_COMPLETE) trace_stop = TRACE_STOPPED;
    for (int k = 0; k < trace_iteration_count; ++k)
        if (trace_iterations[k].done) mark_line(trace_iterations[k]);
}
