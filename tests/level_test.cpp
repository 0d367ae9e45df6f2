// The levels' guard: whatever the level and the seed, a piece that is attacked and can be saved is
// saved, and the queen is never given away; and from level 4 up a level plays the mate in one it has
// and never a move that lets the other side mate in one.
#include <climits>
#include <set>
#include <string>

#include "position/attack.h"
#include "position/bitboards.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

class LevelTest : public EngineTest {};

// The move that `level` chooses in the position with a fixed seed.
// (Full strength has no depth of its own: `depth` bounds it.)
std::string level_move(const char *fen, int level, uint64_t seed, int depth = MAX_PLY) {
    set_position(fen);
    set_level(level);
    variety_wanted = level < FULL_STRENGTH;
    seed_setting = seed;
    start_game_seed();
    SearchLimits limits;
    limits.depth = depth;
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

// Whether the side to move has a move that mates at once.
bool mate_in_one_for_side_to_move() {
    search_ply = 1;  // the list of ply 1: the root's stays as it is
    generate_moves();
    bool mates = false;
    for (int i = ply_start[1]; i < ply_end[1] && !mates; ++i) {
        if (!do_move(move_stack[i].move)) continue;
        search_ply = 2;
        if (side_in_check(side_to_move)) {
            generate_moves();
            mates = move_word(first_legal_move()) == 0;
        }
        search_ply = 2;
        undo_move();
    }
    search_ply = 0;
    return mates;
}

// Positions with a mate in one: for the side to move (it must play a mating move), or for the other
// side after some of the moves (none of them may be played). Each once played as the levels did.
struct MatePosition {
    const char *what;
    const char *fen;
    std::set<std::string> mating;  // the mates in one of the side to move; empty: it has none
};

const MatePosition MATE_POSITIONS[] = {
    // Level 4 played Qxb2, its own line Qxb2 Nc7 scored +3.95, though Nc7 mates.
    {"Qxb2 allows Nc7 mate", "2b1kb1r/rpp1pppp/p1n5/3N1nP1/1P1qp3/P6P/1BP2P2/R2QKBNR b KQk - 1 10", {}},
    // Level 7, its search cut at 15000 nodes, played Nxf7, which allows Qxh2 mate.
    {"Nxf7 allows Qxh2 mate", "r1b2rk1/1p2ppbp/p1pq2p1/6N1/3PB1n1/2N1PQ2/PPP3PP/1R3RK1 w - - 3 17", {}},
    // Level 6 played g4, allowing Rd1 mate: the guard set aside its best move (Rxh7+, a rook for a
    // pawn), and the others' scores were only bounds below the search's floor.
    {"g4 allows Rd1 mate", "3r3k/1R6/7p/4P3/2P2P2/4q1Pb/6BP/5K2 w - - 8 42", {}},
    {"the back rank", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {"a1a8"}},
    {"the queen takes on f7", "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 2 4", {"h5f7"}},
};

TEST_F(LevelTest, FromLevelFourUpAMateInOneIsPlayedAndNoneAllowed) {
    for (const MatePosition &position : MATE_POSITIONS) {
        for (int level = 4; level <= FULL_STRENGTH; ++level) {
            for (uint64_t seed = 1; seed <= 6; ++seed) {
                const std::string move = level_move(position.fen, level, seed, 6);
                if (!position.mating.empty()) {
                    EXPECT_TRUE(position.mating.count(move))
                        << position.what << ", level " << level << ", seed " << seed << ": " << move;
                    continue;
                }
                play({move.c_str()});
                EXPECT_FALSE(mate_in_one_for_side_to_move())
                    << position.what << ", level " << level << ", seed " << seed << ": " << move;
            }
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
