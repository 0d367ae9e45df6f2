// Checks of the engine's state, shared by the unit tests, the soak test and the fuzz targets. They
// use no test framework: a check returns nullptr when all is well, else a line saying what is wrong.
#pragma once

#include <cstdint>

#include "position/types.h"

// Everything that makes up the position, for comparing before and after.
struct Snapshot {
    int color[64], piece[64];
    int side_to_move, side_waiting, castle_rights, ep_square, halfmove_clock, search_ply;
    uint64_t key;  // 0 in the plain build, which keeps none
    bool operator==(const Snapshot &o) const;
};
Snapshot snapshot();

// What must hold whenever a loop waits for input: the board arrays agree on the empty squares and hold
// only real colours and pieces, the piece sets, counts and square sums are those of the board arrays,
// side_waiting is side_to_move ^ 1 and its king (it has one) is not attacked, search_ply is 0,
// game_length is within the record, the hashing build's key is the key of the position, and the ply-0
// list holds the moves that generating them afresh gives (in any order). Leaves the engine exactly as
// it was.
const char *state_fault();

// Takes back every recorded move: that must give `base`, the position at which the record was last
// emptied. Then plays the moves again, each of which must be in the list generated where it was
// played and be accepted, which must give back the position and the record as they were. Leaves the
// engine exactly as it was.
const char *take_back_fault(const Snapshot &base);

// The faster attack tests, generators, make and unmake and evaluation of the engine give exactly what
// the versions first written give (tests/reference) on the current position: the same answers, the
// same lists in the same order with the same scores, the same positions after every move, the same
// value. Leaves the engine as it was.
const char *reference_fault();
