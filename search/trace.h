// Tracing the search. The searchers and the driver are templates on a tracer: a type whose static
// functions they call at each step of a node, one named event a step. NoTrace, the tracer of every
// search that plays, does nothing and compiles to nothing, so the search that plays is the search as
// written. SearchTrace records every node of the search it rides on into a fixed table: the search
// itself, node for node, which the "trace" command prints (frontend/trace_report.h). What a node
// records and the text forms of a trace are told in docs/trace-format.md.
#pragma once

#include <cstdint>

#include "position/types.h"
#include "search/tt.h"

// The searchers call the events in this order: `entered` once the node is counted; `repetition` when
// the position occurred before and the search plays to win (UCI), which ends the node; `found_in_table`
// when the table holds the position (hashing build); `extended` when the side to move is in check;
// `listed` once the moves are generated; then exactly one of the endings, each of which is handed
// the score that the node returns and gives it back. The driver calls `iteration_done` after each
// finished iteration.
struct NoTrace {
    static void entered(int /*alpha*/, int /*beta*/, int /*depth*/) {}
    static void found_in_table(const TtEntry &) {}
    static void extended() {}
    static void listed(int /*moves*/) {}

    static int table_score(int score) { return score; }      // a stored score settles the node
    static int ply_limit(int score) { return score; }        // too deep: the static score
    static int stand_pat(int score) { return score; }        // capture search: the static score reaches beta
    static int cut_off(int score) { return score; }          // a move's score reaches beta
    static int all_moves(int score) { return score; }        // every move searched (none in a quiet leaf)
    static int mate(int score) { return score; }             // no legal move, in check
    static int stalemate(int score) { return score; }        // no legal move, not in check
    static int fifty_move_rule(int score) { return score; }  // the draw by the fifty-move rule
    static int repetition(int score) { return score; }       // a position that occurred before (UCI)

    // The lab search's own (search/lab.h). `next_child` tells how the next node entered is searched
    // (TRACE_NULL_CHILD and the rest, and a reduction): it is that node's, and the one after gets its
    // own. A null-move search that reaches beta and a reverse-futility cut end the node; `pruned` records
    // a move left unsearched (or, with no move, the note of a reverse-futility cut) as a line that is no
    // node.
    static void next_child(int /*how*/, int /*reduction*/) {}
    static int null_cut_off(int score) { return score; }
    static int static_cut_off(int score) { return score; }
    static void pruned(Move /*move*/, int /*reason*/, int /*a*/, int /*b*/, int /*c*/) {}

    static void iteration_done(int /*depth*/, int /*score*/) {}
};

// The recorder: the same events, each writing its part of the node's entry.
struct SearchTrace {
    static void entered(int alpha, int beta, int depth);
    static void found_in_table(const TtEntry &entry);
    static void extended();
    static void listed(int moves);

    static int table_score(int score);
    static int ply_limit(int score);
    static int stand_pat(int score);
    static int cut_off(int score);
    static int all_moves(int score);
    static int mate(int score);
    static int stalemate(int score);
    static int fifty_move_rule(int score);
    static int repetition(int score);

    static void next_child(int how, int reduction);
    static int null_cut_off(int score);
    static int static_cut_off(int score);
    static void pruned(Move move, int reason, int a, int b, int c);

    static void iteration_done(int depth, int score);
};

// Why a node ended. TRACE_OPEN marks a node that the search left unfinished when it stopped.
enum TraceEnd : uint8_t {
    TRACE_OPEN,
    TRACE_ALL_MOVES,
    TRACE_CUT_OFF,
    TRACE_TABLE,
    TRACE_STAND_PAT,
    TRACE_MATE,
    TRACE_STALEMATE,
    TRACE_FIFTY_MOVES,
    TRACE_PLY_LIMIT,
    TRACE_REPETITION,
    TRACE_NULL_CUT,    // the lab: the null-move search reached beta
    TRACE_STATIC_CUT,  // the lab: reverse futility, the static score less a margin reached beta
    TRACE_END_KINDS
};

// The flags of a node.
constexpr uint8_t TRACE_IN_CHECK = 1;   // the check extension added a ply
constexpr uint8_t TRACE_TABLE_HIT = 2;  // the table held the position: table_* hold the entry
constexpr uint8_t TRACE_ON_PV = 4;      // on the principal variation of its iteration
constexpr int TRACE_BOUND_SHIFT = 4;    // the entry's bound (TT_UPPER, TT_LOWER, TT_EXACT), two bits

// How the lab search entered a node (TraceNode::how), bits that combine; 0 in the specified search.
constexpr uint8_t TRACE_NULL_CHILD = 1;     // the child of a null move (its move is TRACE_NULL_MOVE)
constexpr uint8_t TRACE_ZERO_WINDOW = 2;    // searched with a window of one, beta = alpha + 1
constexpr uint8_t TRACE_REDUCED = 4;        // searched shallower by TraceNode::reduction plies
constexpr uint8_t TRACE_RE_SEARCH = 8;      // the same move searched again, deeper or wider
constexpr uint8_t TRACE_ASPIRATION = 16;    // a root searched in a window around the last score
constexpr uint8_t TRACE_WIDER_WINDOW = 32;  // a root searched again after its window failed

// Why the lab search left a move unsearched (TracePruned::reason), with what the line shows as a, b, c.
enum TracePruneReason : uint8_t {
    TRACE_FUTILITY,          // static a + margin b <= alpha c
    TRACE_LATE_MOVE,         // the a-th quiet move at depth b, beyond the b-th's limit c
    TRACE_LOSING_CAPTURE,    // capture search: the exchange loses a
    TRACE_REVERSE_FUTILITY,  // no move: static a - margin b >= beta c ended the node
    TRACE_PRUNE_REASONS
};

// A move in fifteen bits: from square, to square and promotion piece; TRACE_NO_MOVE for none.
constexpr uint16_t TRACE_NO_MOVE = 0xffff;
inline uint16_t trace_move_of(Move m) { return uint16_t(m.from_square | m.to_square << 6 | m.promotion_piece << 12); }
// The null move's record (the empty move): no move has from and to on the same square.
constexpr uint16_t TRACE_NULL_MOVE = 0;
// The move back, with the flag that its text needs (the other flags are not kept).
inline Move traced_move(uint16_t traced) {
    const int promotion = traced >> 12;
    return Move{uint8_t(traced & 63), uint8_t(traced >> 6 & 63), uint8_t(promotion),
                uint8_t(promotion ? MOVE_PROMOTION : 0)};
}

// One node, twenty-four bytes. Scores fit sixteen bits: the window starts at the mate scores and no
// evaluation comes near 32767 (the recorder stops the trace if one ever did).
struct TraceNode {
    int16_t alpha, beta;  // the window on entry
    int16_t score;        // what the node returned
    int16_t table_score;  // the entry's, when TRACE_TABLE_HIT
    uint16_t move;        // the move that led here (trace_move_of); TRACE_NO_MOVE at the root
    uint16_t table_move;  // the entry's move, or TRACE_NO_MOVE
    uint16_t listed;      // the moves generated (0 when the node ended before generating any)
    uint16_t searched;    // the moves searched: the node's children
    uint8_t ply;
    uint8_t depth;        // as the node was called, before the check extension; 0 in the capture search
    uint8_t table_depth;  // the entry's
    uint8_t flags;
    uint8_t end;        // a TraceEnd
    uint8_t how;        // the lab's TRACE_NULL_CHILD and the rest; 0 in the specified search
    uint8_t reduction;  // plies, when TRACE_REDUCED (a null move's child: its reduction besides the ply)
    uint8_t spare;
};
static_assert(sizeof(TraceNode) == 24, "a traced node is twenty-four bytes");

// The cap: a search that enters more nodes than this stops, and the trace holds those entered before.
// trace_capacity is the cap in force, which the tests lower.
constexpr int TRACE_CAPACITY = 2000000;
extern int trace_capacity;

// The record, TRACE_CAPACITY nodes (48 MB), reserved by the first trace_start and kept for the
// next: no program carries it until it traces, and the search itself never allocates.
extern TraceNode *trace_nodes;
extern int trace_length;  // nodes recorded, in the order the search entered them

// A move the lab search did not search, or a note on a node that ended without its moves: a line of
// the trace that is no node. `before` is the index of the node entered next, where the line stands.
struct TracePruned {
    int before;
    int16_t a, b, c;
    uint16_t move;   // trace_move_of, or TRACE_NO_MOVE for a note
    uint8_t ply;     // of the move's node had it been searched (the parent's ply + 1)
    uint8_t reason;  // a TracePruneReason
};
// Room for TRACE_PRUNED_CAPACITY lines (16 MB), reserved by the first trace of the lab.
constexpr int TRACE_PRUNED_CAPACITY = 1 << 20;
extern TracePruned *trace_pruned;
extern int trace_pruned_length;

// An iteration of the driver: where its root stands in trace_nodes, and, once it has finished, its
// score and principal variation (the thinking line's).
struct TraceIteration {
    int root;
    bool done;
    int score;
    int pv_length;
    Move pv[PLY_LIMIT];
};
extern TraceIteration trace_iterations[PLY_LIMIT];
extern int trace_iteration_count;

// Why the trace ended.
enum TraceStop { TRACE_COMPLETE, TRACE_FULL, TRACE_OUT_OF_RANGE, TRACE_STOPPED };
extern TraceStop trace_stop;

// Empties the record before a traced search, reserving it first if no trace has run yet, and for a
// trace of the lab the lines of the moves it does not search. Returns false when the memory for it is
// not to be had: then nothing may be traced.
bool trace_start(bool lab = false);
// The memory that trace_start reserves.
constexpr long long trace_memory_bytes(bool lab) {
    return (long long)sizeof(TraceNode) * TRACE_CAPACITY +
           (lab ? (long long)sizeof(TracePruned) * TRACE_PRUNED_CAPACITY : 0);
}
// After it: `abandoned` when the search stopped early, which is then TRACE_STOPPED unless the
// recorder stopped it (full, or a value out of range); the nodes it left open stay TRACE_OPEN; each
// finished iteration's principal variation is marked.
void trace_finish(bool abandoned);
