// Helpers shared by the unit tests: the fixture that gives every test a fresh engine, setting up
// positions, finding and playing moves, and the perft positions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine_checks.h"
#include "frontend/game.h"
#include "position/fen.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/perft.h"
#include "position/position.h"
#include "position/text.h"

// Every test starts and ends with the engine as a fresh program has it (reset_engine): tests change its
// globals freely, and the next test starts afresh.
class EngineTest : public testing::Test {
  protected:
    void SetUp() override { reset_engine(); }
    void TearDown() override { reset_engine(); }
};

// The perft positions: each with its move counts from depth 1.
struct PerftCase {
    const char *fen;
    uint64_t counts[5];
};
extern const PerftCase perft_cases[5];

// A hundred positions of every kind (those of the perft counts and the set-ups of the other tests), on
// which the traced searches are compared with the searches (tests/trace_test.cpp).
extern const char *const trace_positions[100];

// Sets up the position (which must be valid) and generates its moves.
void set_position(const char *fen);

// The ply-0 move that the text names ("e2e4", "e7e8n"), which must exist.
Move move_from_text(const char *text);

// A move's coordinate text, for assertions.
std::string text_of(Move m);

// Plays moves given as coordinate text by the game-record protocol; each must be legal.
void play(std::initializer_list<const char *> moves);

// Mirrors the position top to bottom with the colours swapped (the side to move too).
void flip_position();
