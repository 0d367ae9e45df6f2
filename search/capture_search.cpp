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
#include "search/search.h"
#include "search/table_use.h"
#include "search/trace.h"

// The side to move stands on its static score or tries a capture. There is no mate, stalemate or
// fifty-move rule here: a side in check may still stand pat (but for a level's mate sight). The tracer's events are
// those of alpha_beta (search/trace.h).
template <class Trace>
int capture_search(int alpha, int beta) {
    const int incoming_alpha = alpha;
    uint16_t hash_move = NO_HASH_MOVE, best_move = NO_HASH_MOVE;
    const TtEntry *entry = tt_probe(current_key());  // probed before the node is counted
    count_node();
    Trace::entered(alpha, beta, 0);
    pv_length[search_ply] = search_ply;
    if (draw_by_repetition()) return Trace::repetition(0);  // a position that occurred before, when playing to win
    if (entry) {
        Trace::found_in_table(*entry);
        if (entry_settles(*entry, alpha, beta))
            return Trace::table_score(stored_score(*entry));  // any stored depth serves
        hash_move = entry->move;
    }
    if (search_ply >= MAX_PLY) return Trace::ply_limit(search_evaluation());
    // A level sees a mate at its horizon (the engine's own search stands pat in check, as specified).
    if (level_mate_sight && level_sees_mate_here()) return Trace::mate(search_ply - MATE_SCORE);

    const int stand_pat = search_evaluation();
    if (stand_pat >= beta) return Trace::stand_pat(beta_cutoff(stand_pat, beta, NO_HASH_MOVE, 0));
    if (stand_pat > alpha) alpha = stand_pat;

    generate_captures();
    Trace::listed(ply_end[search_ply] - ply_start[search_ply]);
    if (pv_follow) boost_pv_move();
    // Making a move asks about the side to move's king; a node without captures never does.
    const bool has_captures = ply_start[search_ply] < ply_end[search_ply];
    MoveWalk walk = start_move_walk(hash_move, has_captures ? king_safety() : KingSafety{0, 0});
    for (Move move; make_next_move(walk, move);) {
        if (level_far_blindness && level_overlooks_last_capture(move)) {
            undo_move();
            continue;
        }
        const int x = -capture_search<Trace>(-beta, -alpha);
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

template int capture_search<NoTrace>(int alpha, int beta);
template int capture_search<SearchTrace>(int alpha, int beta);
