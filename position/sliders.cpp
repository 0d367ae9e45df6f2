#include "position/sliders.h"

// Working out the hundred thousand entries takes compilers more steps than they allow by default; the
// build raises the limit for this file alone (CMakeLists.txt).
namespace {

// The attacks along the rays of one kind, walked from the nearest blocker of each.
constexpr uint64_t walked_attacks(int square, uint64_t occupied, bool diagonal) {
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
constexpr void fill(SliderAttacks &table, const slider_tables::Magic (&kind)[64], bool diagonal) {
    for (int s = 0; s < 64; ++s) {
        const slider_tables::Magic &m = kind[s];
        uint64_t subset = 0;
        do {
            table.at[m.offset + int((subset * m.factor) >> m.shift)] = walked_attacks(s, subset, diagonal);
            subset = (subset - m.mask) & m.mask;
        } while (subset);
    }
}

constexpr SliderAttacks make_slider_attacks() {
    SliderAttacks table{};
    fill(table, magics.bishop, true);
    fill(table, magics.rook, false);
    return table;
}

}  // namespace

constexpr SliderAttacks slider_attacks = make_slider_attacks();
