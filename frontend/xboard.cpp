#include "frontend/xboard.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "frontend/game.h"
#include "frontend/input.h"
#include "position/attack.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "position/text.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/time_control.h"

namespace {

// The colour the engine plays under XBoard, or EMPTY; the console's own is not shared.
int engine_side;

// Lines of at most 255 characters before their newline; a longer one is refused whole, and the first
// LONG_LINE_SHOWN bytes of it are named in the answer.
constexpr int LINE_CAPACITY = 256;
constexpr int LONG_LINE_SHOWN = 40;

// The hashing build shows its thinking lines before each move; the plain build thinks in silence.
constexpr int QUIET_OWN_SEARCH = OXEL_TT ? 0 : 1;

void engine_move() {
    if (game_record_full()) {
        std::printf("telluser game record full: no more moves can be played\n");
        std::fflush(stdout);
        engine_side = EMPTY;
        return;
    }
    const Move m = search_and_play(QUIET_OWN_SEARCH);
    if (move_word(m) == 0) {
        engine_side = EMPTY;  // mated or stalemated: the engine says nothing and stops playing
        return;
    }
    std::printf("move ");
    print_move(m);
    std::printf("\n");
    std::fflush(stdout);
}

// "white" and "black" set the side to move and start a fresh record. The en-passant square goes too:
// it belonged to the other side's move, and a capture onto it would take back a pawn that is not there.
// When the other side's king stands attacked, that side cannot be the one waiting: its king could be
// taken. The command is refused and nothing changes.
bool set_side_to_move(int side, const char *word) {
    if (side_in_check(side ^ 1)) {
        std::printf("Error (illegal position): %s\n", word);
        std::fflush(stdout);
        return true;
    }
    side_to_move = side;
    side_waiting = side ^ 1;
    ep_square = NO_SQUARE;
    finish_set_up();
    generate_moves();
    engine_side = side ^ 1;
    return true;
}

// A number that follows `word` at the start of the line, as sscanf(line, "<word> %d") reads it.
bool number_after(const char *line, const char *word, long long *value) {
    const size_t n = std::strlen(word);
    if (std::strncmp(line, word, n) != 0) return false;
    const char *s = line + n;
    while (is_space(*s)) ++s;
    return parse_decimal(s, value) != nullptr;
}

// "st" and "sd" read their number from the line; without one the limit keeps its value, raised to 1.
void read_limit(const char *line, const char *word, int *limit, long long unit) {
    long long n;
    if (number_after(line, word, &n)) *limit = clamp_to_int(clamp_to_int(n) * unit);
    if (*limit < 1) *limit = 1;
}

bool hint() {
    search_position(1);
    if (move_word(pv_moves[0][0]) == 0) return true;
    std::printf("Hint: ");
    print_move(pv_moves[0][0]);
    std::printf("\n");
    std::fflush(stdout);
    return true;
}

// The plain build answers what it does not understand; the hashing build ignores it.
void unknown_command([[maybe_unused]] const char *word) {
#if !OXEL_TT
    std::printf("Error (unknown command): %s\n", word);
    std::fflush(stdout);
#endif
}

// Any other word: a move.
void received_move(const char *word) {
    int index = match_move_text(word);
    if (index >= 0 && game_record_full()) {
        std::printf("Error (game record full): %s\n", word);
        std::fflush(stdout);
    } else if (index < 0 || !play_move(move_stack[index].move)) {
        unknown_command(word);
    }
}

// The commands by their first word; each gets the line and returns whether the loop goes on.
struct Command {
    const char *word;
    bool (*run)(const char *line);
};
// clang-format off
const Command commands[] = {
    {"xboard", [](const char *) { return true; }},
    {"new",
     [](const char *) {
         start_new_game();
         engine_side = BLACK;
         return true;
     }},
    {"quit", [](const char *) { return false; }},
    {"force", [](const char *) { engine_side = EMPTY; return true; }},
    {"white", [](const char *) { return set_side_to_move(WHITE, "white"); }},
    {"black", [](const char *) { return set_side_to_move(BLACK, "black"); }},
#if OXEL_TT
    // The engine's clock in hundredths, the hashing build's unit of time (see xboard_clock_share_cs).
    // Without a number the limit keeps its value. The plain build does not read the clock.
    {"time",
     [](const char *line) {
         static_assert(MS_PER_TIME_UNIT == 10, "XBoard's clock counts hundredths");
         long long t;
         if (number_after(line, "time", &t)) time_limit = xboard_clock_share_cs(t);
         if (time_limit < 1) time_limit = 1;
         depth_limit = DEPTH_WITHOUT_LIMIT;
         std::printf("xdb m_t=%d\n", time_limit);
         return true;
     }},
#endif
    {"st",
     [](const char *line) {
         read_limit(line, "st", &time_limit, TIME_UNITS_PER_SECOND);  // seconds, in the build's unit
         depth_limit = DEPTH_WITHOUT_LIMIT;
         return true;
     }},
    {"sd",
     [](const char *line) {
         read_limit(line, "sd", &depth_limit, 1);
         time_limit = LONG_TIME_LIMIT;
         return true;
     }},
    {"go", [](const char *) { engine_side = side_to_move; return true; }},
    {"hint", [](const char *) { return hint(); }},
    {"undo", [](const char *) { take_back_moves(1); return true; }},
    {"remove", [](const char *) { take_back_moves(2); return true; }},
};
// clang-format on

}  // namespace

void xboard_start() {
    std::signal(SIGINT, SIG_IGN);  // GUIs interrupt protocol-1 engines; the engine does not stop for it
    std::printf("\n");
    start_new_game();
    engine_side = EMPTY;
}

bool xboard_step() {
    if (side_to_move == engine_side) {
        engine_move();
        return true;
    }
    char text[LINE_CAPACITY], word[LINE_CAPACITY];
    bool too_long;
    if (!input_read_line(text, LINE_CAPACITY, &too_long)) return false;  // the GUI has gone: end the program
    if (too_long) {
        std::printf("Error (line too long): %.*s\n", LONG_LINE_SHOWN, text);
        std::fflush(stdout);
        return true;
    }
    const char *line = text;
    while (is_space(*line)) ++line;            // blanks before the command or move
    if (!first_word(line, word)) return true;  // an empty line, or blanks only
    for (const Command &c : commands)
        if (!std::strcmp(word, c.word)) return c.run(line);
    received_move(word);
    return true;
}

void xboard_loop() {
    xboard_start();
    while (xboard_step()) {
    }
}
