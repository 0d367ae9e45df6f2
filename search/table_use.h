// The few places where the two builds' searchers differ. The hashing build ends a node on a stored
// score that settles it, returns the score itself at a beta cutoff and stores every result; the plain
// build has no table and returns beta at a cutoff.
#pragma once

#include <cstdint>

#include "position/keys.h"
#include "position/types.h"
#include "search/tt.h"

#if OXEL_TT
// Whether a stored score ends a node searched with the window alpha..beta.
inline bool entry_settles(const TtEntry &e, int alpha, int beta) {
    return e.bound == TT_EXACT || (e.bound == TT_UPPER && e.score <= alpha) || (e.bound == TT_LOWER && e.score >= beta);
}
#endif

// What a node returns when a move's score (or the stand-pat score) reaches beta.
inline int beta_cutoff([[maybe_unused]] int score, [[maybe_unused]] int beta, [[maybe_unused]] uint16_t move,
                       [[maybe_unused]] int depth) {
#if OXEL_TT
    tt_store(position_key, score, move, uint8_t(depth), TT_LOWER);
    return score;
#else
    return beta;
#endif
}

// Stores a node's result with the bound it proves.
inline void store_result([[maybe_unused]] int result, [[maybe_unused]] int incoming_alpha, [[maybe_unused]] int beta,
                         [[maybe_unused]] uint16_t move, [[maybe_unused]] int depth) {
#if OXEL_TT
    uint8_t bound = result >= beta ? TT_LOWER : result > incoming_alpha ? TT_EXACT : TT_UPPER;
    tt_store(position_key, result, move, uint8_t(depth), bound);
#endif
}
