// Sets of squares as 64-bit words, bit s for square s (a8 is bit 0, h1 bit 63), kept beside the board
// arrays so that the hot paths visit pieces instead of scanning all 64 squares. Iterating a set lowest
// bit first visits its squares in ascending order, the order of a scan from a8 to h1.
#pragma once

#include <cstdint>

#include "position/types.h"

extern uint64_t piece_set[2][6];  // by colour and piece code
extern uint64_t colour_set[2];
extern uint64_t occupied_set;
extern int piece_count[2][6];  // the number of squares in each piece set

// Rebuilds the sets, counts and square sums from board_color and board_piece; called after every
// direct set-up of the board. Moves keep them up to date (position/board.h).
void sync_piece_sets();

constexpr uint64_t FILE_A = 0x0101010101010101ull, FILE_H = FILE_A << 7;
constexpr uint64_t row_squares(int row) { return uint64_t(0xFF) << (8 * row); }  // row 0 is the eighth rank

inline uint64_t square_bit(int square) { return uint64_t(1) << square; }
constexpr int lowest_square(uint64_t set) { return __builtin_ctzll(set); }
constexpr int highest_square(uint64_t set) { return 63 - __builtin_clzll(set); }
// The number of squares in a set of few: counted one by one, which beats a full population count
// where the processor has no instruction for it (the portable build assumes none).
constexpr int square_count(uint64_t set) {
    int n = 0;
    for (; set; set &= set - 1) ++n;
    return n;
}

// Takes the lowest square out of a non-empty set.
inline int pop_lowest_square(uint64_t &set) {
    int square = lowest_square(set);
    set &= set - 1;
    return square;
}
// Takes the highest square out of a non-empty set.
inline int pop_highest_square(uint64_t &set) {
    int square = highest_square(set);
    set ^= square_bit(square);
    return square;
}

// Attack tables, made at compile time from file and row arithmetic.
namespace attack_tables {

constexpr bool on_board(int file, int row) { return file >= 0 && file < 8 && row >= 0 && row < 8; }

struct StepTable {
    uint64_t at[64];
};

constexpr StepTable make_step_table(const int (&steps)[8][2]) {
    StepTable t{};
    for (int s = 0; s < 64; ++s)
        for (const auto &step : steps)
            if (on_board((s & 7) + step[0], (s >> 3) + step[1]))
                t.at[s] |= uint64_t(1) << (((s >> 3) + step[1]) * 8 + (s & 7) + step[0]);
    return t;
}

constexpr int knight_steps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
constexpr int king_steps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// The squares from which a pawn of each colour attacks a square: a White pawn captures toward row 0,
// so it attacks s from s + 7 and s + 9.
constexpr StepTable make_pawn_attackers(int colour) {
    StepTable t{};
    int row_step = colour == 0 ? 1 : -1;
    for (int s = 0; s < 64; ++s)
        for (int file_step = -1; file_step <= 1; file_step += 2)
            if (on_board((s & 7) + file_step, (s >> 3) + row_step))
                t.at[s] |= uint64_t(1) << (((s >> 3) + row_step) * 8 + (s & 7) + file_step);
    return t;
}

// Rays in the eight directions, in the order of the queen's directions: up-left, up, up-right, left,
// right, down-left, down, down-right. "Up" is toward row 0, so the first four run to lower squares.
constexpr int ray_steps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

struct RayTable {
    uint64_t at[8][64];
};

constexpr RayTable make_rays() {
    RayTable t{};
    for (int d = 0; d < 8; ++d)
        for (int s = 0; s < 64; ++s)
            for (int f = (s & 7) + ray_steps[d][0], r = (s >> 3) + ray_steps[d][1]; on_board(f, r);
                 f += ray_steps[d][0], r += ray_steps[d][1])
                t.at[d][s] |= uint64_t(1) << (r * 8 + f);
    return t;
}

// The direction of the ray from one square that passes through another, or -1 when none does.
struct DirectionTable {
    int8_t at[64][64];
};

constexpr DirectionTable make_directions() {
    DirectionTable t{};
    for (auto &row : t.at)
        for (int8_t &d : row) d = -1;
    const RayTable r = make_rays();
    for (int d = 0; d < 8; ++d)
        for (int s = 0; s < 64; ++s)
            for (int n = 0; n < 64; ++n)
                if (r.at[d][s] >> n & 1) t.at[s][n] = int8_t(d);
    return t;
}

}  // namespace attack_tables

constexpr attack_tables::StepTable knight_attacks = attack_tables::make_step_table(attack_tables::knight_steps);
constexpr attack_tables::StepTable king_attacks = attack_tables::make_step_table(attack_tables::king_steps);
constexpr attack_tables::StepTable pawn_attackers[2] = {attack_tables::make_pawn_attackers(0),
                                                        attack_tables::make_pawn_attackers(1)};
constexpr attack_tables::RayTable rays = attack_tables::make_rays();
constexpr attack_tables::DirectionTable line_direction = attack_tables::make_directions();

// The bishop's rays among the eight: up-left, up-right, down-left and down-right.
constexpr bool diagonal_ray(int d) { return (1 << 0 | 1 << 2 | 1 << 5 | 1 << 7) >> d & 1; }
