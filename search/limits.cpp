#include "search/limits.h"

#include <climits>

namespace {

SearchLimits in_force;
long long limit_node = LLONG_MAX;  // in_force.nodes, counted from the search's start
long long level_budget = LLONG_MAX;
long long node_limit = LLONG_MAX;  // the first of the two, where the search stops

void set_node_limit() {
    node_limit = limit_node < level_budget ? limit_node : level_budget;
    const long long next_multiple = (node_count / NODES_PER_CHECK + 1) * NODES_PER_CHECK;
    next_check_node = next_multiple < node_limit ? next_multiple : node_limit;
}

}  // namespace

int32_t search_start_ms;
int32_t search_stop_ms;

long long node_count;
long long next_check_node = NODES_PER_CHECK;
int search_aborted;
std::jmp_buf abort_point;
bool (*search_listener)();
bool first_iteration_running;
bool stop_held;

void start_search_clock(int32_t allowance_ms) {
    const int32_t allowance = allowance_ms > MAX_ALLOWANCE_MS ? int32_t(MAX_ALLOWANCE_MS) : allowance_ms;
    search_start_ms = clock_ms();
    search_stop_ms = int32_t(uint32_t(search_start_ms) + uint32_t(allowance));
}

void start_limits(const SearchLimits &limits) {
    in_force = limits;
    start_search_clock(limits.allowance_ms);
    node_count = 0;
    limit_node = limits.nodes;
    level_budget = LLONG_MAX;
    node_limit = limit_node;
    next_check_node = node_limit < NODES_PER_CHECK ? node_limit : NODES_PER_CHECK;
}

const SearchLimits &limits_in_force() { return in_force; }

void limit_nodes_to_budget(long long budget) {
    level_budget = budget;
    if (node_limit > level_budget) {
        node_limit = level_budget;
        if (next_check_node > node_limit) next_check_node = node_limit;
    }
}

void restart_limits_now(const SearchLimits &limits) {
    in_force = limits;
    const long long allowance = limits.allowance_ms < MAX_ALLOWANCE_MS ? limits.allowance_ms : MAX_ALLOWANCE_MS;
    long long stop = search_elapsed_ms(clock_ms()) + allowance;    // from the start
    if (stop > 2 * MAX_ALLOWANCE_MS) stop = 2 * MAX_ALLOWANCE_MS;  // within the wrap of the readings
    search_stop_ms = int32_t(uint32_t(search_start_ms) + uint32_t(stop));
    limit_node = limits.nodes == LLONG_MAX               ? LLONG_MAX
                 : limits.nodes < LLONG_MAX - node_count ? limits.nodes + node_count
                                                         : LLONG_MAX;
    set_node_limit();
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
        if (in_force.first_iteration_ends && first_iteration_running) {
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
