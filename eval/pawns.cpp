#include "eval/pawns.h"

#include <cstdint>

#include "eval/king_safety.h"
#include "eval/tables.h"
#include "eval/weights.h"
#include "position/bitboards.h"

namespace {

// Row 0 is the eighth rank: White advances toward the low squares ("north"), Black toward the high.
uint64_t north_fill(uint64_t x) {
    x |= x >> 8;
    x |= x >> 16;
    return x | x >> 32;
}
uint64_t south_fill(uint64_t x) {
    x |= x << 8;
    x |= x << 16;
    return x | x << 32;
}
uint64_t beside(uint64_t x) { return ((x >> 1) & ~FILE_H) | ((x << 1) & ~FILE_A); }
// Every square of the files that hold a square of x.
uint64_t file_fill(uint64_t x) { return north_fill(south_fill(x)); }

}  // namespace

// The terms are independent and add up: a pawn can be doubled, isolated and passed at once.
// Doubled: another own pawn stands behind it on its file. Isolated: no own pawn on a neighbouring
// file. Backward (when not isolated): every own pawn on the neighbouring files stands further
// advanced. Passed: no enemy pawn stands ahead of it on its own or a neighbouring file; the bonus
// grows with the rows it has advanced.
PawnTerms pawn_terms(int c) {
    const bool white = c == WHITE;
    const uint64_t own = piece_set[c][PAWN], enemy = piece_set[c ^ 1][PAWN];
    const uint64_t doubled = own & (white ? north_fill(own >> 8) : south_fill(own << 8));
    const uint64_t isolated = own & ~beside(file_fill(own));
    const uint64_t backward = own & ~isolated & ~(white ? north_fill(beside(own)) : south_fill(beside(own)));
    const uint64_t enemy_span = enemy | beside(enemy);
    const uint64_t passed = own & ~(white ? south_fill(enemy_span << 8) : north_fill(enemy_span >> 8));

    PawnTerms t{0, DOUBLED_PAWN * square_count(doubled), ISOLATED_PAWN * square_count(isolated),
                BACKWARD_PAWN * square_count(backward), 0};
    for (uint64_t pawns = own; pawns;) {
        const int s = pop_lowest_square(pawns);
        t.table += pst_pawn[white ? s : mirror[s]];
    }
    for (uint64_t pawns = passed; pawns;) {
        const int s = pop_lowest_square(pawns);
        t.passed += PASSED_PAWN_PER_ROW * (white ? 7 - (s >> 3) : s >> 3);
    }
    return t;
}

int pawn_structure_score(int c) {
    const PawnTerms t = pawn_terms(c);
    return t.table + t.doubled + t.isolated + t.backward + t.passed;
}

namespace {

constexpr int PAWN_TABLE_BITS = 14;
PawnInfo pawn_table[1 << PAWN_TABLE_BITS];

void fill_pawn_info(PawnInfo &e) {
    e.white_pawns = piece_set[WHITE][PAWN];
    e.black_pawns = piece_set[BLACK][PAWN];
    e.filled = true;
    for (int c = WHITE; c <= BLACK; ++c) {
        e.structure[c] = int16_t(pawn_structure_score(c));
        e.king_files[c][QUEEN_SIDE_FILES] = int8_t(wing_score(c, 1));
        e.king_files[c][KING_SIDE_FILES] = int8_t(wing_score(c, 6));
        e.king_files[c][D_FILE] = int8_t(open_file_score(3));
        e.king_files[c][E_FILE] = int8_t(open_file_score(4));
        e.files_without_own_pawn[c] = uint8_t(~file_fill(piece_set[c][PAWN]));
    }
    e.files_without_pawn = uint8_t(~file_fill(e.white_pawns | e.black_pawns));
}

}  // namespace

const PawnInfo &pawn_info() {
    const uint64_t w = piece_set[WHITE][PAWN], b = piece_set[BLACK][PAWN];
    const uint64_t mixed = w * 0x9E3779B97F4A7C15ull ^ b * 0xC2B2AE3D27D4EB4Full;
    PawnInfo &e = pawn_table[mixed >> (64 - PAWN_TABLE_BITS)];
    if (!e.filled || e.white_pawns != w || e.black_pawns != b) fill_pawn_info(e);
    return e;
}
