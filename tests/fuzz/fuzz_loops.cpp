// libFuzzer target: the input is the program's standard input. It runs the console loop as the
// program does (start, then one pass after another), and through "xboard" and "uci" the other two
// loops. After each pass the engine's state must be sound; any fault stops with a report.
// The harness links the jumping clock, so every search ends at its first clock check, and it sends
// standard output to /dev/null.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine_checks.h"
#include "frontend/console.h"
#include "frontend/game.h"
#include "frontend/input.h"
#include "frontend/perft.h"
#include "frontend/xboard.h"
#include "position/position.h"

namespace {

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
    reset_engine();  // each input meets the engine as a fresh program has it
    input_use_memory(reinterpret_cast<const char *>(data), size);
    console_start();
    if (starts_with_xboard(data, size)) {
        char word[8];
        bool too_long;
        input_read_word(word, sizeof word, &too_long);
        xboard_start();
        run_checked(xboard_step);
    } else {
        run_checked(console_step);
    }
    input_use_memory(nullptr, 0);
    return 0;
}
