// Attack tests on the current board.
#pragma once

// 1 when some piece of by_colour attacks `square`, else 0. What stands on `square` plays no part;
// pawns attack by their diagonal captures only.
int square_attacked(int square, int by_colour);

// 1 when the king of `colour` is attacked, and also when `colour` has no king on the board.
int side_in_check(int colour);
