// Stopping a search. The searchers count every node they enter; at every 1024th the clock is read,
// and the search stops when its time is up, its node limit is reached, or the listener (the UCI loop,
// which reads its input there) asks it to. Stopping jumps straight back to the driver.
#pragma once

#include <csetjmp>

extern long long node_count;       // nodes entered since the search began
extern long long next_check_node;  // the node count at which count_node next calls check_clock
extern int search_aborted;         // set just before the jump
extern std::jmp_buf abort_point;

// What the check also asks, when set: whether to stop the search now. Never set at the console or
// under XBoard, which read nothing while searching.
extern bool (*search_listener)();

constexpr int NODES_PER_CHECK = 1024;

// A search starts counting from 0.
void start_node_count();

// Leaves the search by jumping back to abort_point once its allowance is used up, its node limit is
// reached or the listener asks it to stop.
void check_clock();

// Called by the searchers on entering a node: counts it and checks at every 1024th node, and at the
// node limit if that comes first.
inline void count_node() {
    if (++node_count >= next_check_node) check_clock();
}
