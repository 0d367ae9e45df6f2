// The levels' guard: whatever the level and the seed, a piece that is attacked and can be saved is
// saved, and the queen is never given away.
#include <climits>
#include <set>
#include <string>

#include "position/attack.h"
#include "position/bitboards.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

class LevelTest : public EngineTest {};

// The move that `level` chooses in the position with a fixed seed.
std::string level_move(const char *fen, int level, uint64_t seed) {
    set_position(fen);
    set_level(level);
    variety_wanted = level < FULL_STRENGTH;
    seed_setting = seed;
    start_game_seed();
    SearchLimits limits;
    limits.depth = MAX_PLY;
    search_at_level(limits, 1);
    return text_of(pv_moves[0][0]);
}

constexpr int LEVELS_TRIED[] = {1, 2, 3, 5, 7, 9};

// Positions in which a piece is attacked, with the moves that save it as far as the guard looks.
struct AttackedPiece {
    const char *what;
    const char *fen;
    std::set<std::string> saving;
};

const AttackedPiece ATTACKED_PIECES[] = {
    // The knight on e5 is attacked by the pawn on d6; a retreat to c4, d3 or f3 saves it, and so, for
    // as far as the guard looks, do the two checks that keep d6 from taking (Bb5+, Qa4+). Every other
    // move loses it, Nxf7 for a pawn.
    {"the knight on e5",
     "rnbqkb1r/ppp2ppp/3p1n2/4N3/4P3/8/PPPP1PPP/RNBQKB1R w KQkq - 0 4",
     {"e5c4", "e5d3", "e5f3", "f1b5", "d1a4"}},
    // The bishop on c5, defended by the queen, is attacked by the pawn on d4: dxc5 Qxc5 wins it for a
    // pawn. The capture search of a one-ply iteration here needs more nodes than the lowest levels'
    // budget (it once ended the iteration, and the guard had no scores to judge by), and every move
    // loses a pawn to the exchanges on d5: still the bishop is saved (or the pawn on d5 taken, which
    // gives the bishop for two pawns).
    {"the bishop on c5",
     "rnb1k1nr/pp4p1/2p1p2p/q1bP4/P2P1p2/5N1P/1PPNQPP1/R1B1KB1R b kq - 2 12",
     {"c5b6", "c5d6", "c5e7", "c5f8", "c5b4", "c5d4", "c6d5"}},
};

TEST_F(LevelTest, AnAttackedPieceIsSavedAtEveryLevelWhateverTheSeed) {
    for (const AttackedPiece &piece : ATTACKED_PIECES) {
        for (int level : LEVELS_TRIED) {
            for (uint64_t seed = 1; seed <= 12; ++seed) {
                const std::string move = level_move(piece.fen, level, seed);
                EXPECT_TRUE(piece.saving.count(move))
                    << piece.what << ", level " << level << ", seed " << seed << ": " << move;
            }
        }
    }
}

TEST_F(LevelTest, TheQueenIsNeverGivenAway) {
    // The queen on d4 is attacked by the pawn on c5; after the move it must stand where nothing of
    // Black's attacks it (it may take on c5, which nothing defends).
    const char *fen = "rnb1kbnr/pp1ppppp/8/2p5/3Q4/8/PPP1PPPP/RNB1KBNR w KQkq - 0 3";
    for (int level : LEVELS_TRIED) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            const std::string move = level_move(fen, level, seed);
            play({move.c_str()});
            const uint64_t queens = piece_set[WHITE][QUEEN];
            ASSERT_NE(queens, 0u);
            EXPECT_FALSE(square_attacked(lowest_square(queens), BLACK))
                << "level " << level << ", seed " << seed << ": " << move;
        }
    }
}

TEST_F(LevelTest, FullStrengthIsTheEngineWhateverTheSeed) {
    const char *fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    set_position(fen);
    tt_clear();
    SearchLimits limits;
    limits.depth = 5;
    iterate_search({limits, LevelSearch{}}, 1);
    const std::string engine = text_of(pv_moves[0][0]);
    const long long nodes = node_count;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        set_position(fen);
        tt_clear();
        seed_setting = seed;
        start_game_seed();
        search_at_level(limits, 1);
        EXPECT_EQ(text_of(pv_moves[0][0]), engine);
        EXPECT_EQ(node_count, nodes);
    }
}

}  // namespace
