#include "frontend/console.h"

#include <cstdio>
#include <cstring>

#include "frontend/bench.h"
#include "frontend/board_display.h"
#include "frontend/eval_report.h"
#include "frontend/game.h"
#include "frontend/input.h"
#include "frontend/perft.h"
#include "frontend/trace_report.h"
#include "frontend/uci.h"
#include "frontend/xboard.h"
#include "position/makemove.h"
#include "position/position.h"
#include "position/text.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/time_control.h"

namespace {

// The colour the computer plays at the console, or EMPTY.
int engine_side;

constexpr int WORD_CAPACITY = 256;  // words of at most 255 characters; a longer one is refused whole
constexpr int FEN_CAPACITY = 256;

// The help text, around the line of "st", which names the build's unit of time: seconds in oxel,
// hundredths of a second in oxel_tt.
const char *const help_before_st =
    "on - computer plays for the side to move\n"
    "off - computer stops playing\n";
const char *const help_st = MS_PER_TIME_UNIT == 1000 ? "st n - search for n seconds per move\n"
                                                     : "st n - search for n hundredths of a second per move\n";
static_assert(MS_PER_TIME_UNIT == 1000 || MS_PER_TIME_UNIT == 10, "the help names the unit of st");
const char *const help_after_st =
    "sd n - search n ply per move\n"
    "undo - takes back a move\n"
    "new - starts a new game\n"
    "d - display the board\n"
    "bench - run the built-in benchmark\n"
    "bye - exit the program\n"
    "xboard - switch to XBoard mode\n"
    "Enter moves in coordinate notation, e.g., e2e4, e7e8Q\n";

const char *const record_full_message = "Game record full: no more moves can be played.\n";

void print_banner() {
    std::printf("\n");
    std::printf("Oxel, a small chess engine (OXEL)\n");
    std::printf("version 1.5, 2/13/00\n");
    std::printf("by the oxel developers\n");
    std::printf("\n");
    std::printf("\"help\" displays a list of commands.\n");
    std::printf("\n");
}

void computer_move() {
    if (game_record_full()) {
        std::printf("%s", record_full_message);
        engine_side = EMPTY;
        return;
    }
    const Move m = search_and_play(0);
    if (move_word(m) == 0) {
        std::printf("(no legal moves)\n");
        engine_side = EMPTY;
        return;
    }
    std::printf("Computer's move: ");
    print_move(m);
    std::printf("\n");
}

// "st" and "sd": a number from the input (on this line or a later one); without one the limit keeps
// its value. Either way it is at least 1, and the other limit is set to what stands for none.
void read_limit(int *limit) {
    int value;
    if (input_read_int(&value)) *limit = value;
    if (*limit < 1) *limit = 1;
}

void typed_move(const char *word) {
    int index = match_move_text(word);
    if (index < 0) {
        std::printf("Illegal move.\n");
    } else if (game_record_full()) {
        std::printf("%s", record_full_message);
    } else if (!play_move(move_stack[index].move)) {
        std::printf("Illegal move.\n");
    }
}

// "perft n": the depth is the rest of the line, digits alone; anything else is refused as a depth out
// of range is, with the one message.
void perft_command() {
    char text[WORD_CAPACITY];
    bool too_long;
    if (!input_read_fields(text, WORD_CAPACITY, &too_long)) text[0] = '\0';
    int depth = 0;
    for (const char *s = text; *s && depth >= 0; ++s)
        depth = !is_digit(*s) ? -1 : depth <= perft_depth_limit ? int(append_digit(depth, *s)) : depth;
    run_perft(depth);
}

// "trace n" and "trace n compact": the rest of the line.
void trace_line() {
    char text[WORD_CAPACITY];
    bool too_long;
    if (!input_read_fields(text, WORD_CAPACITY, &too_long)) text[0] = '\0';
    trace_command(text);
}

// "setboard <FEN>": the rest of the line. A good FEN starts a new game from it, as "new" does from the
// starting position; a bad one changes nothing.
void setboard_command() {
    char fen[FEN_CAPACITY];
    bool too_long;
    if (!input_read_fields(fen, FEN_CAPACITY, &too_long)) fen[0] = '\0';
    if (fen[0] == '\0' && !too_long) {
        std::printf("setboard needs a position in FEN, such as: setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\n");
        return;
    }
    if (const char *error = too_long ? "too long" : start_game_from(fen)) {
        std::printf("Bad FEN (%s); position unchanged.\n", error);
        return;
    }
    engine_side = EMPTY;
}

// "level N" sets the level of play (search/level.h); "level" alone lists the levels. A level below
// full strength chooses among its best moves by the game's seed, drawn anew for each game.
void level_command() {
    char text[WORD_CAPACITY];
    bool too_long;
    if (!input_read_fields(text, WORD_CAPACITY, &too_long)) text[0] = '\0';
    if (text[0] == '\0' && !too_long) {
        print_levels();
        return;
    }
    int level = 0;
    for (const char *s = text; *s && level >= 0; ++s)
        level = is_digit(*s) && level <= LEVEL_COUNT ? int(append_digit(level, *s)) : -1;
    if (too_long || level < 1 || level > LEVEL_COUNT) {
        std::printf("level takes a number from 1 to %d; it stays %d.\n", LEVEL_COUNT, current_level);
        return;
    }
    set_level(level);
    variety_wanted = level < FULL_STRENGTH;
    std::printf("Level %d: %d Elo.\n", level, level_settings(level).elo);
}

// The commands, compared exactly and case-sensitively; any other word is a move. Each returns whether
// the loop goes on.
struct Command {
    const char *word;
    bool (*run)();
};
// clang-format off
const Command commands[] = {
    {"on", [] { engine_side = side_to_move; return true; }},
    {"off", [] { engine_side = EMPTY; return true; }},
    {"st", [] { read_limit(&time_limit); depth_limit = DEPTH_WITHOUT_LIMIT; return true; }},
    {"sd", [] { read_limit(&depth_limit); time_limit = LONG_TIME_LIMIT; return true; }},
    {"undo",
     [] {
         if (take_back_moves(1)) engine_side = EMPTY;  // so that the computer does not play it again at once
         return true;
     }},
    {"new", [] { engine_side = EMPTY; start_new_game(); return true; }},
    {"d", [] { show_board(); return true; }},
    {"bench", [] { engine_side = EMPTY; run_benchmark(); return true; }},
    {"bye", [] { std::printf("Share and enjoy!\n"); return false; }},
    {"xboard", [] { xboard_loop(); return false; }},
    {"help", [] { std::printf("%s%s%s", help_before_st, help_st, help_after_st); return true; }},
    {"uci", [] { uci_loop(); return false; }},
    {"perft", [] { perft_command(); return true; }},
    {"setboard", [] { setboard_command(); return true; }},
    {"eval", [] { print_eval_breakdown(); return true; }},
    {"level", [] { level_command(); return true; }},
    {"trace", [] { trace_line(); return true; }},
};
// clang-format on

}  // namespace

void console_start() {
    if (!OXEL_TT) print_banner();  // the hashing build starts at the prompt
    start_new_game();
    engine_side = EMPTY;
    time_limit = LONG_TIME_LIMIT;
    depth_limit = START_DEPTH_LIMIT;
}

bool console_step() {
    if (side_to_move == engine_side) {
        computer_move();
        return true;
    }
    std::printf("oxel> ");
    std::fflush(stdout);
    char word[WORD_CAPACITY];
    bool too_long;
    if (!input_read_word(word, WORD_CAPACITY, &too_long)) return false;  // the end of input ends the program
    if (too_long) {
        std::printf("Illegal move.\n");  // no command and no move: refused whole, as one word
        return true;
    }
    for (const Command &c : commands)
        if (!std::strcmp(word, c.word)) return c.run();
    typed_move(word);
    return true;
}

void console_loop() {
    console_start();
    while (console_step()) {
    }
}
