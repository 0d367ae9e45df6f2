#include "search/limits.h"

#include <climits>

int32_t search_allowance_ms = INT32_MAX;
int depth_limit = START_DEPTH_LIMIT;
long long node_limit = LLONG_MAX;
int mate_limit;

int32_t search_start_ms;
int32_t search_stop_ms;

long long node_count;
long long next_check_node = NODES_PER_CHECK;
int search_aborted;
std::jmp_buf abort_point;
bool (*search_listener)();
bool first_iteration_ends;
bool first_iteration_running;
bool stop_held;

void start_search_clock() {
    const int32_t allowance = search_allowance_ms > MAX_ALLOWANCE_MS ? int32_t(MAX_ALLOWANCE_MS) : search_allowance_ms;
    search_start_ms = clock_ms();
    search_stop_ms = int32_t(uint32_t(search_start_ms) + uint32_t(allowance));
}

void start_node_count() {
    node_count = 0;
    next_check_node = node_limit < NODES_PER_CHECK ? node_limit : NODES_PER_CHECK;
}

void restart_limits_now() {
    const long long allowance = search_allowance_ms < MAX_ALLOWANCE_MS ? search_allowance_ms : MAX_ALLOWANCE_MS;
    long long stop = search_elapsed_ms(clock_ms()) + allowance;    // from the start
    if (stop > 2 * MAX_ALLOWANCE_MS) stop = 2 * MAX_ALLOWANCE_MS;  // within the wrap of the readings
    search_stop_ms = int32_t(uint32_t(search_start_ms) + uint32_t(stop));
    if (node_limit < LLONG_MAX) node_limit = node_limit < LLONG_MAX - node_count ? node_limit + node_count : LLONG_MAX;
    const long long next_multiple = (node_count / NODES_PER_CHECK + 1) * NODES_PER_CHECK;
    next_check_node = next_multiple < node_limit ? next_multiple : node_limit;
}

void check_clock() {
    const long long next_multiple = (node_count / NODES_PER_CHECK + 1) * NODES_PER_CHECK;
    next_check_node = next_multiple < node_limit ? next_multiple : node_limit;
    if (stop_held) {
        next_check_node = next_multiple;
        return;
    }
    // Below the node limit this is a multiple of NODES_PER_CHECK, the only place where the clock is read.
    if (node_count >= node_limit || (search_listener && search_listener()) || time_is_up(clock_ms())) {
        if (first_iteration_ends && first_iteration_running) {
            stop_held = true;
            next_check_node = next_multiple;
            return;
        }
        search_aborted = 1;
        std::longjmp(abort_point, 1);
    }
}

void abandon_search() {
    search_aborted = 1;
    std::longjmp(abort_point, 1);
}
