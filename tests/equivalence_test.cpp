// The engine's attack tests, generators, make and unmake and evaluation against the versions first
// written, which scan the whole board (tests/reference): the same answers, lists, positions and
// values on every position of perft walks and on random positions; and the slider attack tables
// against rays walked square by square.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "eval/evaluate.h"
#include "position/attack.h"
#include "position/bitboards.h"
#include "position/sliders.h"
#include "search/ordering.h"
#include "test_support.h"
#include "tests/engine_checks.h"
#include "tests/reference/literal.h"

namespace {

// Everything compared at one position; "" when all agree.
std::string compare_here() {
    const char *fault = reference_fault();
    return fault ? fault : "";
}

// Quiet moves are scored by history: give them differing scores, so the lists' order shows.
void fill_history() {
    for (int m = 0; m < 64; ++m)
        for (int t = 0; t < 64; ++t) history_score[m][t] = (m * 64 + t) % 7;
}

TEST(EquivalenceTest, PerftWalks) {
    fill_history();
    for (const PerftCase &c : perft_cases) {
        set_position(c.fen);
        std::string first;
        long positions = 0;
        perft(3, [&] {
            ++positions;
            if (first.empty()) first = compare_here();
        });
        generate_moves();
        EXPECT_EQ(first, "") << c.fen << " after " << positions << " positions";
    }
}

// Random placements that the position set-up accepts: kings, a few of every other kind, pawns off
// the first and last ranks, either side to move, random castling and en-passant claims.
TEST(EquivalenceTest, RandomPositions) {
    fill_history();
    std::mt19937 rng(20261222);
    int tried = 0, accepted = 0;
    while (accepted < 20000 && ++tried < 200000) {
        std::string board[8];
        char cells[64];
        for (char &cell : cells) cell = '.';
        const char *pieces = "PNBRQpnbrq";
        int men = 2 + int(rng() % 24);
        cells[rng() % 64] = 'K';
        for (;;) {
            int s = int(rng() % 64);
            if (cells[s] == '.') {
                cells[s] = 'k';
                break;
            }
        }
        for (int n = 0; n < men; ++n) {
            int s = int(rng() % 64);
            char p = pieces[rng() % 10];
            if (cells[s] == '.' && !((p == 'P' || p == 'p') && (s < 8 || s >= 56))) cells[s] = p;
        }
        std::string fen;
        for (int r = 0; r < 8; ++r) {
            int empty = 0;
            for (int f = 0; f < 8; ++f) {
                char cell = cells[r * 8 + f];
                if (cell == '.') {
                    ++empty;
                    continue;
                }
                if (empty) fen += char('0' + empty);
                empty = 0;
                fen += cell;
            }
            if (empty) fen += char('0' + empty);
            if (r < 7) fen += '/';
        }
        fen += rng() % 2 ? " w " : " b ";
        fen += rng() % 2 ? "KQkq" : "-";
        const char *ep[] = {" -", " c6", " e3", " f6"};
        fen += ep[rng() % 4];
        if (load_fen(fen.c_str())) continue;
        ++accepted;
        generate_moves();
        std::string difference = compare_here();
        ASSERT_EQ(difference, "") << fen;
    }
    EXPECT_EQ(accepted, 20000);
}

// The squares a slider on `square` reaches over `occupied`, walked step by step by file and row.
uint64_t walked_attacks(int square, uint64_t occupied, bool diagonal) {
    uint64_t attacks = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || (df != 0 && dr != 0) != diagonal) continue;
            for (int f = (square & 7) + df, r = (square >> 3) + dr; f >= 0 && f < 8 && r >= 0 && r < 8;
                 f += df, r += dr) {
                attacks |= uint64_t(1) << (r * 8 + f);
                if (occupied >> (r * 8 + f) & 1) break;
            }
        }
    return attacks;
}

// The attack tables answer for every set of blockers of every square, and ignore what stands beyond
// the blockers or on the edge: each subset of a square's blocker squares, then random boards.
TEST(EquivalenceTest, SliderAttacksOfEveryBlockerSet) {
    for (int s = 0; s < 64; ++s)
        for (const bool diagonal : {true, false}) {
            const uint64_t mask = slider_tables::blocker_mask(s, diagonal);
            uint64_t subset = 0;
            do {
                const uint64_t attacks = diagonal ? bishop_attacks(s, subset) : rook_attacks(s, subset);
                ASSERT_EQ(attacks, walked_attacks(s, subset, diagonal)) << "square " << s << " blockers " << subset;
                subset = (subset - mask) & mask;
            } while (subset);
        }
    std::mt19937_64 rng(16);
    for (int round = 0; round < 100000; ++round) {
        const int s = int(rng() % 64);
        const uint64_t occupied = rng() & rng();
        ASSERT_EQ(bishop_attacks(s, occupied), walked_attacks(s, occupied, true)) << s << " " << occupied;
        ASSERT_EQ(rook_attacks(s, occupied), walked_attacks(s, occupied, false)) << s << " " << occupied;
    }
}

// The pick of the next move on random lists: scores drawn from a few values so that ties are common,
// negative ones among them, and hash moves that are in the list, repeated in it, or absent.
TEST(EquivalenceTest, SelectNextMove) {
    std::mt19937 rng(7);
    const int scores[] = {-5, -1, 0, 3, 3, 1000000, 10000000};
    for (int round = 0; round < 20000; ++round) {
        search_ply = 0;
        ply_start[0] = 0;
        ply_end[0] = 1 + int(rng() % 12);
        for (int i = 0; i < ply_end[0]; ++i)
            move_stack[i] = ScoredMove{Move{uint8_t(rng() % 4), uint8_t(rng() % 4), 0, 0}, scores[rng() % 7]};
        const uint16_t hash_move = rng() % 3 ? uint16_t((rng() % 4) << 8 | rng() % 4) : NO_HASH_MOVE;
        ScoredMove copy[16];
        for (int i = 0; i < ply_end[0]; ++i) copy[i] = move_stack[i];
        std::string fast, reference;
        for (int index = 0; index < ply_end[0]; ++index) {
            select_next_move(index, hash_move);
            fast += std::to_string(move_word(move_stack[index].move)) + " ";
        }
        for (int i = 0; i < ply_end[0]; ++i) move_stack[i] = copy[i];
        for (int index = 0; index < ply_end[0]; ++index) {
            literal::select_next_move(index, hash_move);
            reference += std::to_string(move_word(move_stack[index].move)) + " ";
        }
        ASSERT_EQ(fast, reference) << "round " << round;
    }
}

}  // namespace
