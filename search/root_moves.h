// The root moves of a search limited to some of them (UCI's "go searchmoves"): the root tries only the
// moves of the set, every iteration, and gives one of them. Below the root every move is searched.
// Besides, a search of several lines (MultiPV) takes out of the root the moves of the lines already
// found in the iteration, so that each next search finds the best of the moves left.
#pragma once

#include "position/types.h"

// Limits the root to these moves of the root position's list; a count of 0 lifts the limit.
void limit_root_moves(const Move *moves, int count);

extern int root_move_count;      // how many moves the set holds; 0 when the root is not limited
extern int excluded_root_count;  // how many moves the lines already found have taken out
inline bool root_moves_limited() { return root_move_count > 0 || excluded_root_count > 0; }

// Takes a move out of the root's moves, until the exclusions are cleared.
void exclude_root_move(Move m);
inline void clear_excluded_root_moves() { excluded_root_count = 0; }

// Takes out of the list of the current ply, which must be the root's and just generated, every move
// that is not in the set (when there is one) or that is taken out. Does nothing when the root is not
// limited.
void keep_only_root_moves();
inline void keep_root_moves() {
    if (root_moves_limited()) keep_only_root_moves();
}
