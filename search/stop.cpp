#include "search/stop.h"

#include "search/clock.h"
#include "search/limits.h"

long node_count;
long next_check_node = NODES_PER_CHECK;
int search_aborted;
std::jmp_buf abort_point;
bool (*search_listener)();

void start_node_count() {
    node_count = 0;
    next_check_node = node_limit < NODES_PER_CHECK ? node_limit : NODES_PER_CHECK;
}

void check_clock() {
    const long next_multiple = (node_count / NODES_PER_CHECK + 1) * NODES_PER_CHECK;
    next_check_node = next_multiple < node_limit ? next_multiple : node_limit;
    // Below the node limit this is a multiple of 1024, the only place where the clock is read.
    if (node_count >= node_limit || (search_listener && search_listener()) || time_is_up(clock_ms())) {
        search_aborted = 1;
        std::longjmp(abort_point, 1);
    }
}
