// Static exchange evaluation: what a capture wins or loses in material when both sides go on
// capturing on its square, each with its least valuable piece, and each may stop when going on would
// lose. Pieces behind a capturer on the same line join in as it leaves (x-rays); pins are not seen.
#pragma once

#include "position/types.h"

// The material the side to move gains by the move (a capture, en passant or a promotion, or a quiet
// move, which may lose the piece it moves), in the evaluation's piece values, from the current
// position. The king is worth more than all the rest: it never captures onto a defended square.
int static_exchange(Move move);
