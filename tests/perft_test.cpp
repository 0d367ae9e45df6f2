// Move counts of public positions: the rules of movement, castling, en passant and promotion, and the
// legality test of do_move, all at once. The hashing build also checks that the incrementally updated
// key always equals a fresh computation.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

class PerftTest : public testing::TestWithParam<int> {};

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
TEST(KeyTest, IncrementalKeyEqualsAFreshComputationThroughoutAWalk) {
    for (const PerftCase &c : perft_cases) {
        set_position(c.fen);
        int mismatches = 0;
        perft(3, [&] {
            uint64_t key = position_key;
            compute_position_key();
            if (key != position_key) ++mismatches;
            position_key = key;
        });
        EXPECT_EQ(mismatches, 0) << c.fen;
    }
}
#endif

}  // namespace
