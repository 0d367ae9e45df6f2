// The search: scores of mate, stalemate and the fifty-move rule, cutoff values of each build, move
// ordering, the transposition table, the clock and an abandoned search.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "eval/evaluate.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

using SearchTest = EngineTest;
using OrderingTest = EngineTest;
using TableTest = EngineTest;
using ClockTest = EngineTest;
using DriverTest = EngineTest;

// A fresh engine at the position, prepared as the driver prepares an iteration, without the clock's
// jump target: the tests call the searchers directly with an allowance that never runs out.
void prepare_search(const char *fen) {
    reset_engine();
    set_position(fen);
    start_limits(SearchLimits{});
    pv_follow = 1;
}

const char *const mate_in_one = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";  // Ra8#

TEST_F(SearchTest, MateInOneScoresOneLessThanMateFromTheSecondIteration) {
    prepare_search(mate_in_one);
    int first = alpha_beta(-MATE_SCORE, MATE_SCORE, 1);
    EXPECT_LT(first, 9000);  // the replies are leaves, where mate goes unseen
    pv_follow = 1;
    EXPECT_EQ(alpha_beta(-MATE_SCORE, MATE_SCORE, 2), MATE_SCORE - 1);
    EXPECT_EQ(text_of(pv_moves[0][0]), "a1a8");
    EXPECT_EQ(pv_length[0], 1);
}

TEST_F(SearchTest, MatedAndStalematedRoots) {
    prepare_search("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    EXPECT_EQ(alpha_beta(-MATE_SCORE, MATE_SCORE, 1), -MATE_SCORE);
    EXPECT_EQ(pv_length[0], 0);
    prepare_search("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(alpha_beta(-MATE_SCORE, MATE_SCORE, 3), 0);
    EXPECT_EQ(pv_length[0], 0);
}

TEST_F(SearchTest, FiftyMoveRule) {
    // A node with moves scores 0 once the clock reaches 100, after searching them all.
    prepare_search("4k3/8/8/8/8/8/8/R3K3 w - - 100 80");
    EXPECT_EQ(alpha_beta(-MATE_SCORE, MATE_SCORE, 2), 0);
    EXPECT_GT(pv_length[0], 0);
    prepare_search("4k3/8/8/8/8/8/8/R3K3 w - - 98 80");
    EXPECT_GT(alpha_beta(-MATE_SCORE, MATE_SCORE, 2), 400);
    // A mated node: the mate score stands, in both builds.
    prepare_search("R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80");
    EXPECT_EQ(alpha_beta(-MATE_SCORE, MATE_SCORE, 1), -MATE_SCORE);
    // So the mate on the fiftieth move is played, and where there is none every move draws.
    prepare_search("k7/8/1K6/8/8/8/8/7R w - - 99 80");
    EXPECT_EQ(alpha_beta(-MATE_SCORE, MATE_SCORE, 4), MATE_SCORE - 1);
    EXPECT_EQ(text_of(pv_moves[0][0]), "h1h8");
    prepare_search("k7/8/2K5/8/8/8/8/7R w - - 99 80");  // Rh8+ Ka7
    EXPECT_EQ(alpha_beta(-MATE_SCORE, MATE_SCORE, 4), 0);
}

TEST_F(SearchTest, CutoffValueOfEachBuild) {
    // A mated child scores beyond any window, so the root's cutoff shows what each build returns.
    prepare_search(mate_in_one);
    int cut = alpha_beta(-100, 9000, 2);
    // The capture search standing pat at or above beta returns before it generates anything.
    set_position("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1");
    [[maybe_unused]] const int static_score = evaluate_position();
    const int saved_next_start = ply_start[search_ply + 1];
    ply_start[search_ply + 1] = -7;
#if OXEL_TT
    tt_clear();
    EXPECT_EQ(cut, MATE_SCORE - 1);
    EXPECT_EQ(capture_search(-100, 100), static_score);
#else
    EXPECT_EQ(cut, 9000);
    EXPECT_EQ(capture_search(-100, 100), 100);
#endif
    EXPECT_EQ(ply_start[search_ply + 1], -7);
    ply_start[search_ply + 1] = saved_next_start;
    // Without captures the capture search returns the larger of alpha and the static score.
    set_position("4k3/8/8/8/8/8/8/Q3K3 b - - 0 1");
    EXPECT_EQ(capture_search(-100, 100), -100);
    EXPECT_EQ(capture_search(-2000, 100), evaluate_position());
}

// Fills the list of ply 0 with moves a1b1, a1c1, ... and the given scores.
void fill_list(std::initializer_list<int> scores) {
    search_ply = 0;
    ply_start[0] = 0;
    ply_end[0] = 0;
    int to = B1;
    for (int score : scores) move_stack[ply_end[0]++] = ScoredMove{Move{A1, uint8_t(to++), 0, 0}, score};
    ply_start[1] = ply_end[0];
}

int picked_to(int index, uint16_t hash_move = NO_HASH_MOVE) {
    select_next_move(index, hash_move);
    return move_stack[index].move.to_square;
}

TEST_F(OrderingTest, PicksTheHighestScoreTheEarlierAmongEquals) {
    fill_list({5, 7, 7, 3});
    EXPECT_EQ(picked_to(0), C1);                  // the first of the two 7s
    EXPECT_EQ(move_stack[1].move.to_square, B1);  // the entries were exchanged
    EXPECT_EQ(picked_to(1), D1);
    fill_list({-1, -5, -1});
    EXPECT_EQ(picked_to(0), B1);  // nothing beats the starting -1
    EXPECT_EQ(picked_to(1), C1);
    fill_list({0, 9});
    EXPECT_EQ(picked_to(1), C1);  // the last entry with itself
}

TEST_F(OrderingTest, BoostRaisesOnlyTheFirstOccurrenceOfTheLineMove) {
    fill_list({1, 2, 3});
    move_stack[2].move = move_stack[0].move;
    std::memset(pv_moves, 0, sizeof pv_moves);
    pv_moves[0][0] = move_stack[0].move;
    boost_pv_move();
    EXPECT_EQ(pv_follow, 1);
    EXPECT_EQ(move_stack[0].order_score, 1 + PV_BOOST);
    EXPECT_EQ(move_stack[2].order_score, 3);
    pv_moves[0][0] = Move{A1, B1, 0, MOVE_CAPTURE};  // same squares, other flags: not the same move
    boost_pv_move();
    EXPECT_EQ(pv_follow, 0);
    EXPECT_EQ(move_stack[0].order_score, 1 + PV_BOOST);
}

#if OXEL_TT
TEST_F(OrderingTest, HashMoveComesFirstWhateverTheScores) {
    fill_list({100, 5, 2000000, 7});
    EXPECT_EQ(picked_to(0, A1 << 8 | C1), C1);
    fill_list({100, 5 + PV_BOOST, 7});
    EXPECT_EQ(picked_to(0, A1 << 8 | D1), D1);
    fill_list({100, 5, 7});
    EXPECT_EQ(picked_to(0, A8 << 8 | B8), B1);  // a hash move not in the list changes nothing
}

// The four promotions of one pawn move share their squares; the hash move names the piece, so it is
// that promotion that goes first, and the rest follow by score.
TEST_F(OrderingTest, HashMoveOfAPromotionNamesItsPiece) {
    const Move promotions[4] = {{A7, A8, KNIGHT, MOVE_PAWN | MOVE_PROMOTION},
                                {A7, A8, BISHOP, MOVE_PAWN | MOVE_PROMOTION},
                                {A7, A8, ROOK, MOVE_PAWN | MOVE_PROMOTION},
                                {A7, A8, QUEEN, MOVE_PAWN | MOVE_PROMOTION}};
    for (const Move &hashed : promotions) {
        fill_list({1000010, 1000020, 1000030, 1000040});
        for (int i = 0; i < 4; ++i) move_stack[i].move = promotions[i];
        select_next_move(0, hash_move_of(hashed));
        EXPECT_EQ(move_stack[0].move, hashed);
        select_next_move(1, hash_move_of(hashed));
        EXPECT_EQ(move_stack[1].move, hashed.promotion_piece == QUEEN ? promotions[2] : promotions[3]);
    }
    // A move that is no promotion keeps the value of its squares alone.
    EXPECT_EQ(hash_move_of(Move{E2, E4, 0, MOVE_PAWN | MOVE_DOUBLE_PUSH}), E2 << 8 | E4);
    EXPECT_EQ(hash_move_of(promotions[0]), A7 << 8 | A8);
    EXPECT_EQ(hash_move_of(promotions[3]), A7 << 8 | 3 << 6 | A8);
}

TEST_F(TableTest, ProbeAndReplacementRule) {
    const uint64_t a = 0x1234567800000005ull, b = 0x8765432100000005ull;  // the same slot
    tt_clear();
    EXPECT_EQ(tt_probe(a), nullptr);
    EXPECT_EQ(tt_store(a, 50, 0x3424, 5, TT_EXACT), 1);
    EXPECT_EQ(tt_probe(b), nullptr);  // another position in the slot
    EXPECT_EQ(tt_entry_status(tt_table[5]), ENTRY_CURRENT);
    EXPECT_EQ(tt_store(b, 1, 0, 4, TT_LOWER), 0);  // shallower, the slot current: refused
    EXPECT_EQ(tt_probe(a)->score, 50);
    EXPECT_EQ(tt_store(b, 1, 0, 5, TT_LOWER), 1);      // equal depth gives way
    EXPECT_EQ(tt_store(b, -9999, 0, 0, TT_UPPER), 1);  // the same position always replaces
    const TtEntry *e = tt_probe(b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->score, -9999);
    EXPECT_EQ(e->depth, 0);
    EXPECT_EQ(e->bound, TT_UPPER);
    EXPECT_EQ(tt_store(a, 7, 0, 9, TT_EXACT), 1);
    EXPECT_EQ(tt_store(b, 7, 0, 3, TT_EXACT), 0);
    tt_age();
    EXPECT_EQ(tt_entry_status(tt_table[5]), ENTRY_OLD);
    EXPECT_EQ(tt_store(b, 7, 0, 0, TT_EXACT), 1);  // entries of earlier searches give way
    tt_age();
    EXPECT_NE(tt_probe(b), nullptr);  // a hit makes the entry current again
    EXPECT_EQ(tt_entry_status(tt_table[5]), ENTRY_CURRENT);
    tt_clear();
    EXPECT_EQ(tt_probe(b), nullptr);
}

// The searches are counted in six bits: past the last number every entry of an earlier search is
// given the oldest one, so that however many searches go by, none of their entries reads as current.
TEST_F(TableTest, EntriesOfEarlierSearchesStayOldAcrossTheWrapOfTheCount) {
    const uint64_t a = 0x1234567800000005ull, b = 0x8765432100000005ull;  // one slot
    const uint64_t c = 0x1111111100000009ull, d = 0x2222222200000009ull;  // another
    tt_clear();
    tt_store(a, 1, 0, 9, TT_EXACT);
    for (int search = 0; search < 3 * TT_LAST_GENERATION + 5; ++search) {
        tt_age();
        ASSERT_EQ(tt_entry_status(tt_table[5]), ENTRY_OLD) << search;
        ASSERT_EQ(tt_store(c, 1, 0, 9, TT_EXACT), 1) << search;
        ASSERT_EQ(tt_entry_status(tt_table[9]), ENTRY_CURRENT) << search;
        ASSERT_EQ(tt_store(d, 1, 0, 0, TT_EXACT), 0) << search;  // current and deeper: kept
    }
    ASSERT_NE(tt_probe(a), nullptr);  // kept through every sweep, and found: current again
    EXPECT_EQ(tt_store(b, 1, 0, 0, TT_EXACT), 0);
    tt_clear();
    EXPECT_EQ(tt_entry_status(tt_table[9]), ENTRY_EMPTY);
}

TEST_F(TableTest, CaptureSearchStoresExactWithNoMoveWhenStandingPat) {
    prepare_search("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    int value = capture_search(-MATE_SCORE, MATE_SCORE);
    const TtEntry *e = tt_probe(position_key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->score, value);
    EXPECT_EQ(e->bound, TT_EXACT);
    EXPECT_EQ(e->move, NO_HASH_MOVE);
    EXPECT_EQ(e->depth, 0);
}
#endif

TEST_F(ClockTest, StopTimeHoldsAcrossTheWrapOfTheReadings) {
    search_start_ms = INT32_MAX - 10;
    search_stop_ms = int32_t(uint32_t(search_start_ms) + 100u);  // wraps to a negative reading
    auto at = [](int ms) { return int32_t(uint32_t(search_start_ms) + uint32_t(ms)); };
    EXPECT_FALSE(time_is_up(at(0)));
    EXPECT_FALSE(time_is_up(at(50)));
    EXPECT_FALSE(time_is_up(at(99)));
    EXPECT_TRUE(time_is_up(at(100)));  // a reading equal to the stop time ends the search
    EXPECT_TRUE(time_is_up(at(5000)));
}

TEST_F(ClockTest, AllowanceFollowsTheBuildsUnitAndIsClamped) {
    time_limit = 1;
    start_search_clock(time_limit_ms());
#if OXEL_TT
    EXPECT_EQ(search_elapsed_ms(search_stop_ms), 10);
#else
    EXPECT_EQ(search_elapsed_ms(search_stop_ms), 1000);
#endif
    time_limit = INT_MAX;
    start_search_clock(time_limit_ms());
    EXPECT_GT(search_elapsed_ms(search_stop_ms), 24 * 3600 * 1000);  // large, and never negative
}

TEST_F(DriverTest, AnAbandonedSearchRestoresTheBoardAndKeepsTheLastRootMove) {
    set_position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    Snapshot before = snapshot();
    SearchLimits limits;
    limits.allowance_ms = 0;  // the first clock check, at node 1024, ends the search
    limits.depth = 20;
    iterate_search({limits, LevelSearch{}}, 1);
    EXPECT_EQ(search_aborted, 1);
    EXPECT_EQ(node_count, 1024);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_NE(move_word(pv_moves[0][0]), 0u);
}

// What a listener saw: the node counts at which the clock check called it.
std::vector<long long> checks_seen;
bool stop_after = false;  // whether the listener asks the search to stop
bool record_check() {
    checks_seen.push_back(node_count);
    return stop_after;
}

// Runs a quiet search of a middle-game position under a listener and a node limit.
void search_with_listener(long long limit, int depth, bool stop) {
    set_position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    checks_seen.clear();
    stop_after = stop;
    search_listener = record_check;
    SearchLimits limits;
    limits.nodes = limit;
    limits.depth = depth;
    iterate_search({limits, LevelSearch{}}, 1);
    search_listener = nullptr;
}

TEST_F(DriverTest, TheClockIsCheckedAtEveryMultipleOf1024AndTheNodeLimitEndsTheSearch) {
    search_with_listener(LLONG_MAX, 4, false);
    EXPECT_EQ(search_aborted, 0);
    ASSERT_EQ((long long)checks_seen.size(), node_count / 1024);
    for (size_t i = 0; i < checks_seen.size(); ++i) EXPECT_EQ(checks_seen[i], (long long)(i + 1) * 1024);

    const Snapshot before = snapshot();
    search_with_listener(3000, 20, false);  // ends at node 3000, between two checks
    EXPECT_EQ(search_aborted, 1);
    EXPECT_EQ(node_count, 3000);
    EXPECT_EQ(checks_seen, (std::vector<long long>{1024, 2048}));
    EXPECT_TRUE(snapshot() == before);

    search_with_listener(1, 20, false);  // the root itself: no root move completes
    EXPECT_EQ(node_count, 1);
    EXPECT_EQ(move_word(pv_moves[0][0]), 0u);

    search_with_listener(LLONG_MAX, 20, true);  // the listener stops the search at its first call
    EXPECT_EQ(search_aborted, 1);
    EXPECT_EQ(node_count, 1024);
    EXPECT_TRUE(snapshot() == before);
}

// The reserve is 20 ms, five Move Overheads and a twentieth of the clock; the share is the time above
// it over the moves to go, plus three quarters of the increment, and never more than half of the time
// above the reserve.
TEST_F(ClockTest, AShareOfTheGameClockAlwaysLeavesTheReserve) {
    struct Case {
        long long left, increment;
        int moves_to_go, overhead;
        int32_t share;
    };
    const Case cases[] = {
        {1000, 10, 0, 50, 680 / 30 + 7},
        {1000, 10, 0, 0, 930 / 30 + 7},  // less overhead, less reserve
        {60000, 0, 0, 50, 56730 / 30},
        {60000, 2000, 10, 50, 56730 / 10 + 1500},
        {10000, 0, 1, 50, 9230 / 2},    // not even the last move before the time control takes it all
        {10000, 0, 1, 1000, 4480 / 2},  // the reserve grows with the overhead
        {100, 1000, 0, 0, 75 / 2},      // an increment never makes up for time that is not on the clock
        {100, 1000, 0, 50, 1},          // the least allowance: nothing above the reserve
        {21, 0, 0, 0, 1},
        {0, 0, 0, 50, 1},
        {-500, 100, 5, -7, 1},                         // a clock already run out
        {LLONG_MAX, LLONG_MAX, 0, 50, 949999730 / 2},  // clamped, never negative
    };
    for (const Case &c : cases)
        EXPECT_EQ(clock_share_ms(c.left, c.increment, c.moves_to_go, c.overhead), c.share)
            << c.left << " " << c.increment << " " << c.moves_to_go << " " << c.overhead;
}

// UCI's share: a game's clock as above; a clock of more than a day, which no game has, counts as a day
// (a day's reserve is 20 + 250 + 4320000 ms), and so does such an increment.
TEST_F(ClockTest, AClockBeyondAnyGameIsHeldToADaysShare) {
    struct Case {
        long long left, increment;
        int moves_to_go;
        int32_t share;
    };
    const Case cases[] = {
        {60000, 2000, 10, 56730 / 10 + 1500},  // a game's clock: the share above
        {LONGEST_GAME_CLOCK_MS, 0, 0, 82079730 / 30},
        {99999999999, 0, 0, 82079730 / 30},  // about 46 minutes, not 8 hours
        {99999999999, 0, 1, 82079730 / 2},   // the last move before the time control: half a day
        {LLONG_MAX, LLONG_MAX, 0, 82079730 / 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(game_clock_share_ms(c.left, c.increment, c.moves_to_go, 50), c.share)
            << c.left << " " << c.increment << " " << c.moves_to_go;
}

// The clock's overhead: what a move cost the clock beyond the allowance of its search, read from the
// next "go"; readings that cannot be one move of one game give none (-1). The measured overhead is the
// largest seen of late, fading by a thirty-second a move, and capped.
TEST(ClockOverhead, IsWhatTheClockWasChargedBeyondTheAllowance) {
    struct Case {
        long long before, allowance, increment, now, observed;
    };
    const Case cases[] = {
        {1000, 8, 10, 999, 3},     // a quiet machine: a few milliseconds for the pipes
        {300, 8, 10, 12, 290},     // a move the machine held up for most of the clock
        {1000, 20, 10, 990, 0},    // charged the allowance
        {1000, 30, 10, 985, 0},    // charged less (the search ended early): no overhead, never a negative one
        {1000, 8, 10, 60000, -1},  // time added: another game, or a new time control
        {1000, 8, 10, -5, -1},     // below zero: not this clock
        {-1, 8, 10, 900, -1},      // nothing to compare with
        {LLONG_MAX, 0, 0, 0, -1},  // beyond any clock
    };
    for (const Case &c : cases)
        EXPECT_EQ(observed_overhead_ms(c.before, c.allowance, c.increment, c.now), c.observed)
            << c.before << " " << c.allowance << " " << c.increment << " " << c.now;
    EXPECT_EQ(measured_overhead_after(0, 3), 3);
    EXPECT_EQ(measured_overhead_after(160, 3), 155);    // fades
    EXPECT_EQ(measured_overhead_after(160, 290), 290);  // the largest of late
    EXPECT_EQ(measured_overhead_after(160, -1), 155);   // no observation: fades all the same
    EXPECT_EQ(measured_overhead_after(0, LLONG_MAX), MEASURED_OVERHEAD_MAX_MS);
    long long measured = 290;
    for (int move = 0; move < 150; move++) measured = measured_overhead_after(measured, 3);
    EXPECT_LT(measured, 10);  // a machine that grows quiet is trusted again within a game
}

TEST_F(DriverTest, DepthLimitOneGivesOneLineAndTheBestCapture) {
    set_position("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    SearchLimits limits;
    limits.depth = 1;
    testing::internal::CaptureStdout();
    iterate_search({limits, LevelSearch{}}, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text_of(pv_moves[0][0]), "e4d5");
    int lines = 0;
    for (char c : out) lines += c == '\n';
#if OXEL_TT
    EXPECT_EQ(lines, 1);
#else
    EXPECT_EQ(lines, 2);  // the header and one line
    EXPECT_EQ(out.substr(0, 26), "ply      nodes  score  pv\n");
#endif
}

}  // namespace
