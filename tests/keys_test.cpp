// Position keys of the hashing build: the key table and how moves change the key.
#include <gtest/gtest.h>

#include <set>

#include "test_support.h"
#include "tests/reference/literal.h"

#if OXEL_TT

namespace {

using KeyTableTest = EngineTest;
using KeyTest = EngineTest;

// The generator that makes the table (see position/keys.cpp).
uint64_t splitmix64(uint64_t &state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

TEST_F(KeyTableTest, ReproducibleDistinctAndNonZeroWithTheFixedEntries) {
    EXPECT_EQ(key_entry(0, 7), 0x3FDD4CE299A99A73ull);
    EXPECT_EQ(key_entry(0, 15), 0x7FF12288554BCE2Bull);
    EXPECT_EQ(key_entry(15, 7), 0x6E8A25E229DF9475ull);
    uint64_t state = 0x6F78656C;
    std::set<uint64_t> seen;
    for (int n = 0; n < 1024; ++n) {
        uint64_t generated = splitmix64(state), entry = key_entry(n / 16, n % 16);
        if (n != 7 && n != 15 && n != 15 * 16 + 7) {
            EXPECT_EQ(entry, generated) << "entry " << n;
        }
        EXPECT_NE(entry, 0u);
        seen.insert(entry);
    }
    EXPECT_EQ(seen.size(), 1024u);
}

// The table made at compile time is the one the engine kept written out: every key, and so every slot
// a search reads, is what it was.
TEST_F(KeyTableTest, TheGeneratedTableIsTheOneWrittenOut) {
    for (int n = 0; n < 1024; ++n) {
        const uint64_t written = uint64_t(literal::key_words[2 * n]) | uint64_t(literal::key_words[2 * n + 1]) << 32;
        ASSERT_EQ(key_entry(n / 16, n % 16), written) << "entry " << n;
    }
}

// The key is of the position, whatever the moves that led to it: the en-passant square and the move
// clocks are no part of it.
TEST_F(KeyTest, TranspositionsShareAKey) {
    const uint64_t start = position_key;
    play({"g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_EQ(position_key, start);
    play({"e2e4", "e7e5", "g1f3"});
    const uint64_t one_way = position_key;
    reset_position();
    generate_moves();
    play({"g1f3", "e7e5", "e2e4"});  // ends with a double push: an en-passant square, and another clock
    EXPECT_EQ(position_key, one_way);
    EXPECT_NE(position_key, start);
}

TEST_F(KeyTest, SpecialMovesKeepTheKeyExact) {
    struct Case {
        const char *fen, *move;
    } cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},    {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8"}, {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1"}, {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8"},
    };
    for (const Case &c : cases) {
        set_position(c.fen);
        const uint64_t before = position_key;
        ASSERT_EQ(do_move(move_from_text(c.move)), 1) << c.move;
        uint64_t incremental = position_key;
        compute_position_key();
        EXPECT_EQ(incremental, position_key) << c.move;
        undo_move();
        EXPECT_EQ(position_key, before) << c.move;
    }
    set_position("4k3/8/8/8/8/5r2/8/4K2R w K - 0 1");
    const uint64_t before = position_key;
    EXPECT_EQ(do_move(move_from_text("e1g1")), 0);
    EXPECT_EQ(position_key, before);
}

TEST_F(KeyTest, EnPassantSquareAndClockAreNotPartOfTheKey) {
    set_position("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
    const uint64_t with_ep = position_key;
    set_position("4k3/8/8/8/4P3/8/8/4K3 b - - 30 1");
    EXPECT_EQ(position_key, with_ep);
}

}  // namespace

#endif
