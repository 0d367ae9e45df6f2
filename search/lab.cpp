// The lab's searchers: search/alpha_beta.cpp and search/capture_search.cpp step for step, with each
// technique where it acts and only when its switch is on. Every step that a technique adds is an event
// of the tracer (search/trace.h), so that a trace shows it.
#include "search/lab.h"

#include <cmath>
#include <cstdlib>

#include "eval/evaluate.h"
#include "position/attack.h"
#include "position/bitboards.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/draws.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/root_moves.h"
#include "search/search.h"
#include "search/see.h"
#include "search/table_use.h"
#include "search/trace.h"

namespace {

// The lab's order among the moves below the table's move and the good captures: the killers, the
// counter-move, the losing captures, then the quiet moves by history (held below them all).
constexpr int KILLER_ORDER = CAPTURE_ORDER_BASE - 1000;
constexpr int COUNTER_ORDER = KILLER_ORDER - 2;
constexpr int LOSING_CAPTURE_ORDER = KILLER_ORDER - 100;  // plus the capture's own order among captures
constexpr int QUIET_ORDER_CEILING = KILLER_ORDER - 200;

// Aspiration: the first window's half-width, from this depth on.
constexpr int ASPIRATION_DELTA = 30;
constexpr int ASPIRATION_DEPTH = 4;

// The depths at which each technique acts.
constexpr int NULL_MOVE_DEPTH = 2;
constexpr int LMR_DEPTH = 3;
constexpr int LMR_FIRST_MOVE = 4;  // moves before this one (in the order searched) are never reduced
constexpr int REVERSE_FUTILITY_DEPTH = 6;
constexpr int FUTILITY_DEPTH = 3;
constexpr int LATE_MOVE_DEPTH = 3;  // and the deepest of the two prunings
static_assert(FUTILITY_DEPTH <= LATE_MOVE_DEPTH, "the pruning test covers both depths");

bool is_quiet(Move m) { return !(m.flags & (MOVE_CAPTURE | MOVE_PROMOTION)); }

bool has_pieces(int colour) {
    return piece_set[colour][KNIGHT] | piece_set[colour][BISHOP] | piece_set[colour][ROOK] | piece_set[colour][QUEEN];
}

// What a node returns when a bound reaches beta without a move: as beta_cutoff would, but unstored.
int reached_beta([[maybe_unused]] int score, [[maybe_unused]] int beta) {
#if OXEL_TT
    return score;
#else
    return beta;
#endif
}

// The lab's scores for the list just generated: good captures keep theirs, losing ones go after the
// killers and the counter-move, and the quiet moves keep their history below them.
void order_moves(const LabSearch &lab, bool in_capture_search) {
    const int ply = search_ply;
    Move killer0{}, killer1{}, counter{};
    if (lab.on.killers && !in_capture_search) {
        killer0 = lab.killers[ply][0];
        killer1 = lab.killers[ply][1];
        if (ply > 0) {
            const Move previous = undo_stack[ply - 1].move;
            if (move_word(previous) != 0) counter = lab.counter_moves[previous.from_square][previous.to_square];
        }
    }
    for (int i = ply_start[ply]; i < ply_end[ply]; ++i) {
        ScoredMove &entry = move_stack[i];
        const Move m = entry.move;
        if ((m.flags & MOVE_CAPTURE) && board_color[m.to_square] != EMPTY && !(m.flags & MOVE_PROMOTION)) {
            if (lab.on.see && !in_capture_search && static_exchange(m) < 0)
                entry.order_score = LOSING_CAPTURE_ORDER + (entry.order_score - CAPTURE_ORDER_BASE);
        } else if (!(m.flags & MOVE_PROMOTION) && lab.on.killers && !in_capture_search) {
            if (m == killer0)
                entry.order_score = KILLER_ORDER;
            else if (m == killer1)
                entry.order_score = KILLER_ORDER - 1;
            else if (m == counter)
                entry.order_score = COUNTER_ORDER;
            else if (entry.order_score > QUIET_ORDER_CEILING)
                entry.order_score = QUIET_ORDER_CEILING;
        }
    }
}

void remember_cut(LabSearch &lab, Move m) {
    if (!lab.on.killers || !is_quiet(m)) return;
    Move *k = lab.killers[search_ply];
    if (k[0] != m) {
        k[1] = k[0];
        k[0] = m;
    }
    if (search_ply > 0) {
        const Move previous = undo_stack[search_ply - 1].move;
        if (move_word(previous) != 0) lab.counter_moves[previous.from_square][previous.to_square] = m;
    }
}

// The late-move reductions, log(depth) * log(move number) / 2.25, made once.
struct ReductionTable {
    int8_t at[PLY_LIMIT + 2][64];
};
const ReductionTable &reductions() {
    static const ReductionTable table = [] {
        ReductionTable t{};
        for (int d = 1; d < PLY_LIMIT + 2; ++d)
            for (int n = 1; n < 64; ++n) t.at[d][n] = int8_t(0.75 + std::log(double(d)) * std::log(double(n)) / 2.25);
        return t;
    }();
    return table;
}

// A child of depth 0 or less is a leaf, for the capture search.
template <class Trace>
int search_child(LabSearch &lab, int alpha, int beta, int depth, bool after_null) {
    return depth > 0 ? -lab_alpha_beta<Trace>(lab, -beta, -alpha, depth, after_null)
                     : -lab_capture_search<Trace>(lab, -beta, -alpha);
}

}  // namespace

int lab_reduction(int depth, int move_number) {
    return reductions().at[depth < PLY_LIMIT + 1 ? depth : PLY_LIMIT + 1][move_number < 63 ? move_number : 63];
}
int null_move_reduction(int depth) { return 2 + depth / 4; }
int reverse_futility_margin(int depth) { return 80 * depth; }
int futility_margin(int depth) { return 100 + 100 * depth; }
int late_move_limit(int depth) { return 3 + depth * depth; }

template <class Trace>
int lab_alpha_beta(LabSearch &lab, int alpha, int beta, int depth, bool after_null) {
    const int incoming_alpha = alpha;
    uint16_t hash_move = NO_HASH_MOVE, best_move = NO_HASH_MOVE;

    if (depth == 0) return lab_capture_search<Trace>(lab, alpha, beta);
    count_node();
    Trace::entered(alpha, beta, depth);
    // A root searched again after its aspiration window failed high keeps the line it wrote until a
    // move writes another.
    if (search_ply > 0 || !search_progress.root_line_written) pv_length[search_ply] = search_ply;

    if (draw_by_repetition()) return Trace::repetition(0);

    if (const TtEntry *entry = tt_probe(current_key())) {
        Trace::found_in_table(*entry);
        if (search_ply > 0 && entry->depth >= depth && entry_settles(*entry, alpha, beta))
            return Trace::table_score(stored_score(*entry));
        hash_move = entry->move;
    }

    if (search_ply >= MAX_PLY) return Trace::ply_limit(search_evaluation());

    const KingSafety safety = king_safety();
    const int in_check = safety.in_check;
    if (in_check) {
        ++depth;
        Trace::extended();
    }

    // The static score, for the techniques that look at it (never in check, never at the root).
    const bool may_prune = !in_check && search_ply > 0;
    const bool wants_static = may_prune && (lab.on.futility || lab.on.lmp || lab.on.null_move);
    const int static_score = wants_static ? search_evaluation() : 0;
    const bool beta_is_no_mate = std::abs(beta) < MATE_BOUND, alpha_is_no_mate = std::abs(alpha) < MATE_BOUND;

    // Reverse futility: so far above beta that no quiet move of the few plies left will come back.
    if (lab.on.futility && may_prune && depth <= REVERSE_FUTILITY_DEPTH && beta_is_no_mate &&
        static_score - reverse_futility_margin(depth) >= beta) {
        Trace::pruned(Move{}, TRACE_REVERSE_FUTILITY, static_score, reverse_futility_margin(depth), beta);
        return Trace::static_cut_off(reached_beta(static_score, beta));
    }

    // Null move: the side passes and the rest is searched shallower; when even that reaches beta, a move
    // will. Not after a pass, and not with king and pawns alone, where passing may be the best move
    // (zugzwang).
    if (lab.on.null_move && may_prune && !after_null && depth >= NULL_MOVE_DEPTH && beta_is_no_mate &&
        static_score >= beta && has_pieces(side_to_move)) {
        const int r = null_move_reduction(depth);
        const int following = pv_follow;  // the pass is on no line
        pv_follow = 0;
        ply_start[search_ply + 1] = ply_start[search_ply];  // this node has no list yet: the child's starts here
        do_null_move();
        Trace::next_child(TRACE_NULL_CHILD | TRACE_ZERO_WINDOW, r);
        int x = search_child<Trace>(lab, beta - 1, beta, depth - 1 - r, true);
        undo_null_move();
        pv_follow = following;
        if (x >= beta) {
            if (x >= MATE_BOUND) x = beta;  // a pass proves no mate
            tt_store(current_key(), score_for_table(x), NO_HASH_MOVE, uint8_t(depth), TT_LOWER);
            return Trace::null_cut_off(reached_beta(x, beta));
        }
    }

    generate_moves();
    if (search_ply == 0) keep_root_moves();
    Trace::listed(ply_end[search_ply] - ply_start[search_ply]);
    if (lab.on.killers || lab.on.see) order_moves(lab, false);
    if (pv_follow) boost_pv_move();
    int legal_moves = 0, quiet_moves = 0;
    MoveWalk walk = start_move_walk(hash_move, safety);
    for (Move move; make_next_move(walk, move);) {
        ++legal_moves;
        const bool quiet = is_quiet(move);
        if (quiet) ++quiet_moves;
        // A quiet move late in the list, or one that cannot raise the static score to alpha, near the
        // leaves is not searched (never one that gives check, and never the first).
        const bool prunable = (lab.on.lmp || lab.on.futility) && may_prune && quiet && legal_moves > 1 &&
                              alpha_is_no_mate && depth <= LATE_MOVE_DEPTH;
        const bool reducible = lab.on.lmr && quiet && !in_check && depth >= LMR_DEPTH && legal_moves >= LMR_FIRST_MOVE;
        const bool gives_check = (prunable || reducible) && side_in_check(side_to_move);
        if (prunable && !gives_check) {
            if (lab.on.lmp && depth <= LATE_MOVE_DEPTH && quiet_moves > late_move_limit(depth)) {
                undo_move();
                Trace::pruned(move, TRACE_LATE_MOVE, quiet_moves, depth, late_move_limit(depth));
                continue;
            }
            if (lab.on.futility && depth <= FUTILITY_DEPTH && static_score + futility_margin(depth) <= alpha) {
                undo_move();
                Trace::pruned(move, TRACE_FUTILITY, static_score, futility_margin(depth), alpha);
                continue;
            }
        }

        // The first move with the full window; with PVS the rest with a window of one, and again with
        // the full one when they land inside it; with LMR late quiet moves shallower, and again at full
        // depth when they beat alpha.
        const bool zero_window = lab.on.pvs && legal_moves > 1 && beta - alpha > 1;
        const int window_beta = zero_window ? alpha + 1 : beta;
        int reduction = 0;
        if (reducible && !gives_check) {
            reduction = lab_reduction(depth, legal_moves) - (beta - alpha > 1 ? 1 : 0);
            if (reduction > depth - 2) reduction = depth - 2;
            if (reduction < 0) reduction = 0;
        }
        const int window_how = zero_window || window_beta - alpha == 1 ? TRACE_ZERO_WINDOW : 0;
        int x;
        if (reduction > 0) {
            Trace::next_child(TRACE_REDUCED | window_how, reduction);
            x = search_child<Trace>(lab, alpha, window_beta, depth - 1 - reduction, false);
            if (x > alpha) {
                Trace::next_child(TRACE_RE_SEARCH | window_how, 0);
                x = search_child<Trace>(lab, alpha, window_beta, depth - 1, false);
            }
        } else {
            Trace::next_child(window_how, 0);
            x = search_child<Trace>(lab, alpha, window_beta, depth - 1, false);
        }
        if (zero_window && x > alpha && x < beta) {
            Trace::next_child(TRACE_RE_SEARCH, 0);
            x = search_child<Trace>(lab, alpha, beta, depth - 1, false);
        }
        undo_move();
        if (x <= alpha) continue;

        history_score[move.from_square][move.to_square] += depth;
        best_move = hash_move_of(move);
        if (x >= beta) {
            if (search_ply == 0) update_root_line(move, x);
            remember_cut(lab, move);
            return Trace::cut_off(beta_cutoff(x, beta, best_move, depth));
        }
        alpha = x;
        if (search_ply == 0)
            update_root_line(move, x);
        else
            update_pv(move);
    }

    const int result = legal_moves ? alpha : in_check ? search_ply - MATE_SCORE : 0;
    if (legal_moves && halfmove_clock >= FIFTY_MOVE_PLIES) return Trace::fifty_move_rule(0);
    if (search_ply > 0 || !root_moves_limited()) store_result(result, incoming_alpha, beta, best_move, depth);
    return legal_moves ? Trace::all_moves(result) : in_check ? Trace::mate(result) : Trace::stalemate(result);
}

template <class Trace>
int lab_capture_search(LabSearch &lab, int alpha, int beta) {
    const int incoming_alpha = alpha;
    uint16_t hash_move = NO_HASH_MOVE, best_move = NO_HASH_MOVE;
    const TtEntry *entry = tt_probe(current_key());
    count_node();
    Trace::entered(alpha, beta, 0);
    pv_length[search_ply] = search_ply;
    if (draw_by_repetition()) return Trace::repetition(0);
    if (entry) {
        Trace::found_in_table(*entry);
        if (entry_settles(*entry, alpha, beta)) return Trace::table_score(stored_score(*entry));
        hash_move = entry->move;
    }
    if (search_ply >= MAX_PLY) return Trace::ply_limit(search_evaluation());

    const int stand_pat = search_evaluation();
    if (stand_pat >= beta) return Trace::stand_pat(beta_cutoff(stand_pat, beta, NO_HASH_MOVE, 0));
    if (stand_pat > alpha) alpha = stand_pat;

    generate_captures();
    Trace::listed(ply_end[search_ply] - ply_start[search_ply]);
    if (pv_follow) boost_pv_move();
    const bool has_captures = ply_start[search_ply] < ply_end[search_ply];
    MoveWalk walk = start_move_walk(hash_move, has_captures ? king_safety() : KingSafety{0, 0});
    // The walk of make_next_move, with a look at each capture before it is made.
    while (walk.index < walk.end) {
        const int i = walk.index++;
        select_next_move(i, walk.hash_move);
        walk.hash_move = NO_HASH_MOVE;
        const Move move = move_stack[i].move;
        if (lab.on.see && !(move.flags & MOVE_PROMOTION)) {
            const int exchange = static_exchange(move);
            if (exchange < 0) {
                if (do_move(move, key_after(move), walk.safety)) {  // only a legal move is a line
                    undo_move();
                    Trace::pruned(move, TRACE_LOSING_CAPTURE, exchange, 0, 0);
                }
                continue;
            }
        }
        if (!do_move(move, key_after(move), walk.safety)) continue;
        Trace::next_child(0, 0);
        const int x = -lab_capture_search<Trace>(lab, -beta, -alpha);
        undo_move();
        if (x <= alpha) continue;
        best_move = hash_move_of(move);
        if (x >= beta) return Trace::cut_off(beta_cutoff(x, beta, best_move, 0));
        alpha = x;
        update_pv(move);
    }
    store_result(alpha, incoming_alpha, beta, best_move, 0);
    return Trace::all_moves(alpha);
}

template <class Trace>
int lab_root_search(LabSearch &lab, int depth, int previous) {
    if (!lab.on.aspiration || depth < ASPIRATION_DEPTH || std::abs(previous) >= MATE_BOUND)
        return lab_alpha_beta<Trace>(lab, -MATE_SCORE, MATE_SCORE, depth, false);
    int delta = ASPIRATION_DELTA;
    int alpha = previous - delta, beta = previous + delta;
    int how = TRACE_ASPIRATION;
    for (;;) {
        Trace::next_child(how, 0);
        const int score = lab_alpha_beta<Trace>(lab, alpha, beta, depth, false);
        if (score <= alpha && alpha > -MATE_SCORE) {
            alpha = alpha - delta > -MATE_SCORE ? alpha - delta : -MATE_SCORE;
        } else if (score >= beta && beta < MATE_SCORE) {
            beta = beta + delta < MATE_SCORE ? beta + delta : MATE_SCORE;
        } else {
            return score;
        }
        delta *= 2;
        how = TRACE_ASPIRATION | TRACE_WIDER_WINDOW;
        pv_follow = 1;
    }
}

template int lab_alpha_beta<NoTrace>(LabSearch &, int, int, int, bool);
template int lab_alpha_beta<SearchTrace>(LabSearch &, int, int, int, bool);
template int lab_capture_search<NoTrace>(LabSearch &, int, int);
template int lab_capture_search<SearchTrace>(LabSearch &, int, int);
template int lab_root_search<NoTrace>(LabSearch &, int, int);
template int lab_root_search<SearchTrace>(LabSearch &, int, int);
