// Attack tests on the current board.
#pragma once

#include <cstdint>

// 1 when some piece of by_colour attacks `square`, else 0. What stands on `square` plays no part;
// pawns attack by their diagonal captures only.
int square_attacked(int square, int by_colour);

// 1 when the king of `colour` is attacked, and also when `colour` has no king on the board.
int side_in_check(int colour);

// What the side to move must know about its own king to tell which of its moves are legal: whether it
// is in check (as side_in_check says), and which of its pieces are pinned, each the one piece between
// the king and an enemy slider that moves along their line.
struct KingSafety {
    int in_check;
    uint64_t pinned;
};
KingSafety king_safety();
