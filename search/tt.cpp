#include "search/tt.h"

#include <sys/mman.h>

// The table spans 4 MB that a search reads at random; on huge pages those reads need far fewer
// address translations. Where the system does not give them, the table works the same.
constexpr size_t HUGE_PAGE = 2 * 1024 * 1024;
alignas(HUGE_PAGE) TtEntry tt_table[TT_SLOTS];

namespace {

struct HugePageAdvice {
    HugePageAdvice() { madvise(tt_table, sizeof tt_table, MADV_HUGEPAGE); }
} huge_page_advice;

TtEntry &slot_of(uint64_t key) { return tt_table[uint32_t(key) & (TT_SLOTS - 1)]; }
bool holds(const TtEntry &e, uint64_t key) { return e.key_low == uint32_t(key) && e.key_high == uint32_t(key >> 32); }
}  // namespace

void tt_clear() {
    for (TtEntry &e : tt_table) e.status = ENTRY_EMPTY;
}

void tt_age() {
    for (TtEntry &e : tt_table)
        if (e.status == ENTRY_CURRENT) e.status = ENTRY_OLD;
}

const TtEntry *tt_probe(uint64_t key) {
    TtEntry &e = slot_of(key);
    if (e.status == ENTRY_EMPTY || !holds(e, key)) return nullptr;
    e.status = ENTRY_CURRENT;
    return &e;
}

int tt_store(uint64_t key, int32_t score, uint16_t move, uint8_t depth, uint8_t bound) {
    TtEntry &e = slot_of(key);
    if (!holds(e, key) && e.status == ENTRY_CURRENT && e.depth > depth) return 0;
    e.key_low = uint32_t(key);
    e.key_high = uint32_t(key >> 32);
    e.score = score;
    e.depth = depth;
    e.move = move;
    e.bound = bound;
    e.status = ENTRY_CURRENT;
    return 1;
}
