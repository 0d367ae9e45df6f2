// The few places where the two builds' searchers differ, and how scores go into the table and come
// out. The hashing build ends a node on a stored score that settles it, returns the score itself at a
// beta cutoff and stores every result; the plain build has no table (its probe finds nothing and its
// store does nothing) and returns beta at a cutoff.
#pragma once

#include <cstdint>

#include "position/keys.h"
#include "position/position.h"
#include "position/types.h"
#include "search/search.h"
#include "search/tt.h"

// Mate scores count plies from the root. When the search keeps mate distance, the table holds them
// counted from the node that stores them and gives them back counted from the root of the node that
// finds them; otherwise it holds every score as the searcher returned it. The test is is_mate_score's
// (position/types.h) split by the sign, written out: the form the compiler makes fastest here.
inline int score_for_table(int score) {
    if (!play_to_win) return score;
    return score > MATE_BOUND ? score + search_ply : score < -MATE_BOUND ? score - search_ply : score;
}
inline int stored_score(const TtEntry &e) {
    if (!play_to_win) return e.score;
    return e.score > MATE_BOUND ? e.score - search_ply : e.score < -MATE_BOUND ? e.score + search_ply : e.score;
}

// Whether a stored mate, when the search plays to win, is one here: the key leaves out the halfmove
// clock, so a mate stored with the clock low may lie beyond the fifty-move rule now, which draws the
// first position of the line whose clock reaches 100 plies; and counted from this root it must still
// read as a mate. Any other score is taken as stored.
inline bool stored_mate_holds(const TtEntry &e) {
    if (!play_to_win || (e.score <= MATE_BOUND && e.score >= -MATE_BOUND)) return true;
    const int plies = MATE_SCORE - (e.score > 0 ? e.score : -e.score);  // from the node to the mate
    return plies <= FIFTY_MOVE_PLIES - halfmove_clock && search_ply + plies <= LONGEST_MATE_PLIES;
}

// Whether a stored score ends a node searched with the window alpha..beta.
inline bool entry_settles(const TtEntry &e, int alpha, int beta) {
    if (!stored_mate_holds(e)) return false;
    const int score = stored_score(e);
    return e.bound == TT_EXACT || (e.bound == TT_UPPER && score <= alpha) || (e.bound == TT_LOWER && score >= beta);
}

// What a node returns when a move's score (or the stand-pat score) reaches beta: the score itself in
// the hashing build (fail-soft), beta in the plain build (fail-hard).
inline int beta_cutoff(int score, [[maybe_unused]] int beta, uint16_t move, int depth) {
    tt_store(current_key(), score_for_table(score), move, uint8_t(depth), TT_LOWER);
#if OXEL_TT
    return score;
#else
    return beta;
#endif
}

// Stores a node's result with the bound it proves.
inline void store_result(int result, int incoming_alpha, int beta, uint16_t move, int depth) {
    const uint8_t bound = result >= beta ? TT_LOWER : result > incoming_alpha ? TT_EXACT : TT_UPPER;
    tt_store(current_key(), score_for_table(result), move, uint8_t(depth), bound);
}
