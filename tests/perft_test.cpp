// Move counts of public positions: the rules of movement, castling, en passant and promotion, and the
// legality test of do_move, all at once. The hashing build also checks that the incrementally updated
// key always equals a fresh computation, and the key the search foresees for a move before making it.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

class PerftTest : public EngineTest, public testing::WithParamInterface<int> {};

TEST_P(PerftTest, CountsMatchTheKnownFigures) {
    const PerftCase &c = perft_cases[GetParam()];
    for (int depth = 1; depth <= 5 && c.counts[depth - 1]; ++depth) {
        set_position(c.fen);
        EXPECT_EQ(perft(depth), c.counts[depth - 1]) << c.fen << " depth " << depth;
        EXPECT_EQ(search_ply, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, PerftTest, testing::Range(0, 5));

#if OXEL_TT
using KeyTest = EngineTest;

TEST_F(KeyTest, IncrementalKeyEqualsAFreshComputationThroughoutAWalk) {
    for (const PerftCase &c : perft_cases) {
        set_position(c.fen);
        int mismatches = 0, foreseen_wrong = 0;
        perft(3, [&] {
            const uint64_t key = position_key;
            compute_position_key();
            if (key != position_key) ++mismatches;
            position_key = key;
            // Every move listed here, legal or not: the key foreseen is the key the move gives.
            generate_moves();
            for (int i = ply_start[search_ply]; i < ply_end[search_ply]; ++i) {
                const Move m = move_stack[i].move;
                const uint64_t foreseen = key_after(m);
                if (!do_move(m)) continue;
                if (position_key != foreseen) ++foreseen_wrong;
                undo_move();
            }
        });
        EXPECT_EQ(mismatches, 0) << c.fen;
        EXPECT_EQ(foreseen_wrong, 0) << c.fen;
    }
}
#endif

}  // namespace
