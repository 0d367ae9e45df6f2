#include "search/limits.h"

#include <climits>

int time_limit = LONG_TIME_LIMIT;
int depth_limit = START_DEPTH_LIMIT;
int search_time_ms = -1;
long node_limit = LONG_MAX;
