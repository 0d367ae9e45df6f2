#include "position/sliders.h"

uint64_t slider_attack_table[magics.size];

namespace {

// The attacks along the rays of one kind, walked from the nearest blocker of each.
uint64_t walked_attacks(int square, uint64_t occupied, bool diagonal) {
    uint64_t attacks = 0;
    for (int d = 0; d < 8; ++d) {
        if (diagonal_ray(d) != diagonal) continue;
        const uint64_t ray = rays.at[d][square], blockers = ray & occupied;
        if (!blockers) {
            attacks |= ray;
            continue;
        }
        const int nearest = d < 4 ? highest_square(blockers) : lowest_square(blockers);
        attacks |= ray & ~rays.at[d][nearest];
    }
    return attacks;
}

// Every subset of each square's mask, visited by the carry-rippler (subset - mask) & mask.
void fill(const slider_tables::Magic (&kind)[64], bool diagonal) {
    for (int s = 0; s < 64; ++s) {
        const slider_tables::Magic &m = kind[s];
        uint64_t subset = 0;
        do {
            const int index = m.offset + int((subset * m.factor) >> m.shift);
            slider_attack_table[index] = walked_attacks(s, subset, diagonal);
            subset = (subset - m.mask) & m.mask;
        } while (subset);
    }
}

struct FillAtStartUp {
    FillAtStartUp() {
        fill(magics.bishop, true);
        fill(magics.rook, false);
    }
} fill_at_start_up;

}  // namespace
