// libFuzzer target: the input is the program's standard input. It runs the console loop as the
// program does (start, then one pass after another), and through "xboard" and "uci" the other two
// loops. After each pass the engine's state must be sound; any fault stops with a report.
// The harness links the jumping clock, so every search ends at its first clock check, and it sends
// standard output to /dev/null.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine_checks.h"
#include "frontend/console.h"
#include "frontend/input.h"
#include "frontend/perft.h"
#include "frontend/xboard.h"
#include "position/position.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/search.h"

namespace {

// A fresh program has these tables zeroed and these settings at their first values; the loops' own
// start sets up everything else. (The UCI loop keeps its output form and clock listener.)
void clean_state() {
    thinking_format = THINKING_LINES;
    search_listener = nullptr;
    search_allowance_ms = INT32_MAX;
    node_limit = LLONG_MAX;
    std::memset(move_stack, 0, sizeof move_stack);
    std::memset(ply_start, 0, sizeof ply_start);
    std::memset(ply_end, 0, sizeof ply_end);
    std::memset(undo_stack, 0, sizeof undo_stack);
    std::memset(game_record, 0, sizeof game_record);
    std::memset(history_score, 0, sizeof history_score);
    std::memset(pv_moves, 0, sizeof pv_moves);
    std::memset(pv_length, 0, sizeof pv_length);
    pv_follow = 0;
    node_count = 0;
    search_aborted = 0;
}

void fail_if(const char *fault) {
    if (!fault) return;
    std::fprintf(stderr, "engine fault: %s\n", fault);
    std::abort();
}

// Runs a loop's steps, checking the engine after each. The position at which the record was last
// emptied is the one to which taking back every move must lead.
void run_checked(bool (*step)()) {
    Snapshot base = snapshot();
    for (;;) {
        const bool going = step();
        fail_if(state_fault());
        fail_if(reference_fault());
        if (!going) return;  // also after an XBoard session inside a console step, whose record is not seen
        if (game_length == 0) base = snapshot();
        fail_if(take_back_fault(base));
    }
}

bool starts_with_xboard(const uint8_t *data, size_t size) {
    return size >= 7 && !std::memcmp(data, "xboard", 6) && data[6] && std::strchr(" \t\n\r\v\f", data[6]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    perft_depth_limit = 2;  // a perft does not look at the clock; deeper ones only take longer
    return 0;
}

// An input that opens with "xboard", as a GUI's does, has the console read that word and then runs
// the XBoard loop step by step, as the console's "xboard" would; any other input runs the console
// loop step by step, and an "xboard" further on runs the XBoard loop inside one console step.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    clean_state();
    input_use_memory(reinterpret_cast<const char *>(data), size);
    console_start();
    if (starts_with_xboard(data, size)) {
        char word[8];
        input_read_word(word, sizeof word);
        xboard_start();
        run_checked(xboard_step);
    } else {
        run_checked(console_step);
    }
    input_use_memory(nullptr, 0);
    return 0;
}
