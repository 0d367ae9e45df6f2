// The transposition table of the hashing build: a power of two of slots (TT_SLOTS unless UCI's Hash
// option resizes it), one per index, indexed by the low bits of the position key, remembering the
// score, bound, depth and best move of searched positions. The front end that starts a game empties it. The plain build
// has no table: there every function here does nothing and a probe finds nothing, so the searchers read the same in
// both.
#pragma once

#include <cstdint>

#include "position/types.h"

constexpr int TT_SLOTS = 1 << 18;  // 4 MB of entries: the size of the console, XBoard and the bench

constexpr uint8_t TT_UPPER = 0;
constexpr uint8_t TT_LOWER = 1;
constexpr uint8_t TT_EXACT = 2;

// Sixteen bytes, so that an entry never straddles two cache lines: the bound and the generation share
// a byte. The generation is that of the search that last wrote or found the entry, or 0 in an empty
// slot; each search counts one more (tt_age), so an entry is current exactly when its generation is
// the running search's, and a slot is never swept at the start of a search.
struct TtEntry {
    uint32_t key_low, key_high;
    int32_t score;  // as the searcher returned it, mates counted from the node when the search keeps mate distance
    uint16_t move;  // the best move as hash_move_of gives it, or NO_HASH_MOVE
    uint8_t depth;  // remaining depth, after any check extension; 0 from the capture search
    uint8_t bound : 2;
    uint8_t generation : 6;
};
static_assert(sizeof(TtEntry) == 16, "an entry is sixteen bytes");

// What an entry is to the running search.
constexpr uint8_t ENTRY_EMPTY = 0;
constexpr uint8_t ENTRY_OLD = 1;      // written or used by an earlier search
constexpr uint8_t ENTRY_CURRENT = 2;  // written or found by the running search

#if OXEL_TT

extern TtEntry *tt_table;       // tt_index_mask + 1 slots
extern uint32_t tt_index_mask;  // the number of slots less one
extern uint8_t tt_generation;   // the running search's, 1 to TT_LAST_GENERATION

constexpr uint8_t TT_LAST_GENERATION = 63;  // the most the entry's six bits hold

inline uint8_t tt_entry_status(const TtEntry &e) {
    return e.generation == 0 ? ENTRY_EMPTY : e.generation == tt_generation ? ENTRY_CURRENT : ENTRY_OLD;
}

// Starts loading the slot of a key into the cache, ahead of its probe.
inline void tt_prefetch(uint64_t key) { __builtin_prefetch(&tt_table[uint32_t(key) & tt_index_mask]); }

void tt_clear();  // every slot empty

// Gives the table `slots` slots (a power of two, at least 1024), all empty; TT_SLOTS gives back the
// program's own. Returns false, with the table as it was, when the memory cannot be had. Never called
// during a search.
bool tt_resize(uint64_t slots);
inline uint64_t tt_slot_count() { return uint64_t(tt_index_mask) + 1; }
void tt_age();  // a new search begins: the entries of earlier ones become replaceable

// The slot's entry when it holds this position (and marks it current), else nullptr.
const TtEntry *tt_probe(uint64_t key);

// Writes the entry unless the slot holds another position that the running search has written or
// found and that is deeper; returns 1 when written.
int tt_store(uint64_t key, int32_t score, uint16_t move, uint8_t depth, uint8_t bound);

#else

inline void tt_prefetch(uint64_t) {}
inline void tt_clear() {}
inline bool tt_resize(uint64_t) { return false; }
inline uint64_t tt_slot_count() { return 0; }
inline void tt_age() {}
inline const TtEntry *tt_probe(uint64_t) { return nullptr; }
inline int tt_store(uint64_t, int32_t, uint16_t, uint8_t, uint8_t) { return 0; }

#endif
