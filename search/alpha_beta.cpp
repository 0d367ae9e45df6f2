#include "eval/evaluate.h"
#include "position/attack.h"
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
#include "search/table_use.h"
#include "search/trace.h"

// Each step that a trace shows is an event of the tracer (search/trace.h); the endings hand on the
// score that the node returns.
template <class Trace>
int alpha_beta(int alpha, int beta, int depth) {
    const int incoming_alpha = alpha;
    uint16_t hash_move = NO_HASH_MOVE, best_move = NO_HASH_MOVE;

    // 1. Leaves go to the capture search, which counts them.
    if (depth == 0) return capture_search<Trace>(alpha, beta);
    count_node();
    Trace::entered(alpha, beta, depth);
    pv_length[search_ply] = search_ply;

    // A position that occurred before is a draw, when the search plays to win (UCI).
    if (draw_by_repetition()) return Trace::repetition(0);

    // 2. A stored result deep enough ends the node, except at the root, which must always leave a move
    //    to play; otherwise the stored move is tried first.
    if (const TtEntry *entry = tt_probe(current_key())) {
        Trace::found_in_table(*entry);
        if (search_ply > 0 && entry->depth >= depth && entry_settles(*entry, alpha, beta))
            return Trace::table_score(stored_score(*entry));
        hash_move = entry->move;
    }

    // 3. No node lies deeper than the ply limit.
    if (search_ply >= MAX_PLY) return Trace::ply_limit(search_evaluation());

    // 4. Check extension: a side in check is searched one ply deeper.
    const KingSafety safety = king_safety();
    const int in_check = safety.in_check;
    if (in_check) {
        ++depth;
        Trace::extended();
    }

    // 5. The moves, best first; illegal ones are refused by do_move and skipped. A root limited to some
    //    moves has only those.
    generate_moves();
    if (search_ply == 0) keep_root_moves();
    Trace::listed(ply_end[search_ply] - ply_start[search_ply]);
    if (pv_follow) boost_pv_move();
    int legal_moves = 0;
    MoveWalk walk = start_move_walk(hash_move, safety);
    for (Move move; make_next_move(walk, move);) {
        ++legal_moves;
        // A child of depth 0 is a leaf, which goes straight to the capture search.
        const int x = depth > 1 ? -alpha_beta<Trace>(-beta, -alpha, depth - 1) : -capture_search<Trace>(-beta, -alpha);
        undo_move();
        if (x <= alpha) continue;

        // 6. A move that raises alpha earns history, the one that cuts off included.
        history_score[move.from_square][move.to_square] += depth;
        best_move = hash_move_of(move);
        if (x >= beta) {
            // The root writes its line even when it cuts off (on a stored mate score), so that the
            // move is there to be played.
            if (search_ply == 0) update_root_line(move, x);
            return Trace::cut_off(beta_cutoff(x, beta, best_move, depth));
        }
        alpha = x;
        if (search_ply == 0)
            update_root_line(move, x);
        else
            update_pv(move);
    }

    // 7. Mate, stalemate and the fifty-move rule. A mate on the move that completes the fifty moves
    //    stands, as the rules have it: the rule draws only a side that still has a move.
    const int result = legal_moves ? alpha : in_check ? search_ply - MATE_SCORE : 0;
    if (legal_moves && halfmove_clock >= FIFTY_MOVE_PLIES) return Trace::fifty_move_rule(0);
    // A root limited to some of its moves has not found the position's value: it is not stored.
    if (search_ply > 0 || !root_moves_limited()) store_result(result, incoming_alpha, beta, best_move, depth);
    return legal_moves ? Trace::all_moves(result) : in_check ? Trace::mate(result) : Trace::stalemate(result);
}

template int alpha_beta<NoTrace>(int alpha, int beta, int depth);
template int alpha_beta<SearchTrace>(int alpha, int beta, int depth);
