#include "search/tt.h"

#include "platform/system.h"
#include "position/keys.h"
#include "position/position.h"
#include "position/repetition.h"
#include "search/search.h"

// The table spans 4 MB that a search reads at random, on huge pages where the system gives them.
alignas(TABLE_ALIGNMENT) TtEntry tt_table[TT_SLOTS];

namespace {

struct HugePageAdvice {
    HugePageAdvice() { advise_huge_pages(tt_table, sizeof tt_table); }
} huge_page_advice;

TtEntry &slot_of(uint64_t key) { return tt_table[uint32_t(key) & (TT_SLOTS - 1)]; }
bool holds(const TtEntry &e, uint64_t key) { return e.key_low == uint32_t(key) && e.key_high == uint32_t(key >> 32); }

// The position's key leaves out the en-passant square, so a board where the side to move can take en
// passant shares its entry with the same board without: a score stored for the one (a mate, say, that
// the capture would escape) is found for the other. The search that plays to win keeps them apart.
uint64_t table_key(uint64_t key) {
    return repetitions_and_mate_distance && en_passant_possible() ? key ^ en_passant_key(ep_square) : key;
}

// Whether any slot has been written since the table was last emptied. A program's table starts empty,
// so the first game's emptying touches none of its 4 MB.
bool table_written;

// The generation of the earlier searches' entries after the numbers have run out.
constexpr uint8_t OLDEST_GENERATION = 1;

}  // namespace

uint8_t tt_generation = OLDEST_GENERATION;

void tt_clear() {
    tt_generation = OLDEST_GENERATION;
    if (!table_written) return;
    for (TtEntry &e : tt_table) e.generation = 0;
    table_written = false;
}

// Once the numbers run out, every entry that is not empty is given the oldest generation in one sweep
// and the count starts again above it: no entry of an earlier search ever reads as current.
void tt_age() {
    if (tt_generation < TT_LAST_GENERATION) {
        ++tt_generation;
        return;
    }
    for (TtEntry &e : tt_table)
        if (e.generation != 0) e.generation = OLDEST_GENERATION;
    tt_generation = OLDEST_GENERATION + 1;
}

const TtEntry *tt_probe(uint64_t key) {
    key = table_key(key);
    TtEntry &e = slot_of(key);
    if (e.generation == 0 || !holds(e, key)) return nullptr;
    e.generation = tt_generation;
    return &e;
}

int tt_store(uint64_t key, int32_t score, uint16_t move, uint8_t depth, uint8_t bound) {
    key = table_key(key);
    TtEntry &e = slot_of(key);
    if (!holds(e, key) && e.generation == tt_generation && e.depth > depth) return 0;
    e.key_low = uint32_t(key);
    e.key_high = uint32_t(key >> 32);
    e.score = score;
    e.depth = depth;
    e.move = move;
    e.bound = bound;
    e.generation = tt_generation;
    table_written = true;
    return 1;
}
