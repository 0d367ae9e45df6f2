// Helpers shared by the unit tests: setting up positions, finding moves, walking the move tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "engine_checks.h"
#include "position/fen.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"

// The perft positions: each with its move counts from depth 1.
struct PerftCase {
    const char *fen;
    uint64_t counts[5];
};
extern const PerftCase perft_cases[5];

// Sets up the position (which must be valid) and generates its moves.
void set_position(const char *fen);

// The ply-0 move that the text names ("e2e4", "e7e8n"), which must exist.
Move move_from_text(const char *text);

// Plays moves given as coordinate text by the game-record protocol; each must be legal.
void play(std::initializer_list<const char *> moves);

// Counts the leaf nodes of the tree of legal moves to `depth`. `visit` (if given) runs at every
// position reached by an accepted move, before its subtree.
uint64_t perft(int depth, const std::function<void()> &visit = nullptr);

// Mirrors the position top to bottom with the colours swapped (the side to move too).
void flip_position();
