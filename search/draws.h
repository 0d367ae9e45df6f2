// A draw that the search sees besides stalemate and the fifty-move rule, when the search plays to win
// (play_to_win, the UCI option): a repetition (position/repetition.h: one on the
// search path, or the third time with the game's). The root is never scored so: it must find a move.
#pragma once

#include "position/position.h"
#include "position/repetition.h"
#include "search/search.h"

inline bool draw_by_repetition() { return play_to_win && search_ply > 0 && repetition_draw(); }
