#include "search/tt.h"

#include "platform/system.h"
#include "position/keys.h"
#include "position/position.h"
#include "position/repetition.h"
#include "search/search.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The program's own table spans 4 MB that a search reads at random, on huge pages where the system
// gives them. A table of another size (UCI's Hash) is allocated, aligned alike, and freed when the size
// changes again.
alignas(TABLE_ALIGNMENT) TtEntry own_table[TT_SLOTS];
void *allocated_table;

struct HugePageAdvice {
    HugePageAdvice() { advise_huge_pages(own_table, sizeof own_table); }
} huge_page_advice;

}  // namespace

TtEntry *tt_table = own_table;
uint32_t tt_index_mask = TT_SLOTS - 1;

namespace {

TtEntry &slot_of(uint64_t key) { return tt_table[uint32_t(key) & tt_index_mask]; }
bool holds(const TtEntry &e, uint64_t key) { return e.key_low == uint32_t(key) && e.key_high == uint32_t(key >> 32); }

// The position's key leaves out the en-passant square, so a board where the side to move can take en
// passant shares its entry with the same board without: a score stored for the one (a mate, say, that
// the capture would escape) is found for the other. The search that plays to win keeps them apart.
uint64_t table_key(uint64_t key) {
    if (__builtin_expect(ep_square == NO_SQUARE, 1)) return key;
    return play_to_win && en_passant_possible() ? key ^ en_passant_key(ep_square) : key;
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
    for (TtEntry *e = tt_table, *end = tt_table + tt_slot_count(); e != end; ++e) e->generation = 0;
    table_written = false;
}

bool tt_resize(uint64_t slots) {
    if (slots == tt_slot_count()) {
        tt_clear();
        return true;
    }
    TtEntry *table = own_table;
    void *allocation = nullptr;
    if (slots != uint64_t(TT_SLOTS)) {
        // Zeroed memory is a table of empty slots, which the system gives as it is first touched.
        const uint64_t bytes = slots * sizeof(TtEntry);
        if (slots < 1024 || (slots & (slots - 1)) || slots > (uint64_t(1) << 32) || bytes + TABLE_ALIGNMENT > SIZE_MAX)
            return false;
        allocation = std::calloc(size_t(bytes + TABLE_ALIGNMENT), 1);
        if (!allocation) return false;
        const uintptr_t start = (uintptr_t(allocation) + TABLE_ALIGNMENT - 1) & ~uintptr_t(TABLE_ALIGNMENT - 1);
        table = reinterpret_cast<TtEntry *>(start);
        advise_huge_pages(table, size_t(bytes));
    }
    std::free(allocated_table);
    allocated_table = allocation;
    tt_table = table;
    tt_index_mask = uint32_t(slots - 1);
    table_written = table == own_table;  // it may hold entries of before, to be swept; new memory is empty
    tt_clear();
    return true;
}

// Once the numbers run out, every entry that is not empty is given the oldest generation in one sweep
// and the count starts again above it: no entry of an earlier search ever reads as current.
void tt_age() {
    if (tt_generation < TT_LAST_GENERATION) {
        ++tt_generation;
        return;
    }
    for (TtEntry *e = tt_table, *end = tt_table + tt_slot_count(); e != end; ++e)
        if (e->generation != 0) e->generation = OLDEST_GENERATION;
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
