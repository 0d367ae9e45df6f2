#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "frontend/input.h"
#include "frontend/movetext.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

// The colour the computer plays at the console, or EMPTY.
int engine_side;

constexpr int UNLIMITED = 10000;  // what "st" and "sd" set the other limit to
constexpr int WORD_CAPACITY = 256;
constexpr int FEN_CAPACITY = 256;

const char *const help_text =
    "on - computer plays for the side to move\n"
    "off - computer stops playing\n"
    "st n - search for n seconds per move\n"
    "sd n - search n ply per move\n"
    "undo - takes back a move\n"
    "new - starts a new game\n"
    "d - display the board\n"
    "bench - run the built-in benchmark\n"
    "bye - exit the program\n"
    "xboard - switch to XBoard mode\n"
    "Enter moves in coordinate notation, e.g., e2e4, e7e8Q\n";

const char *const record_full_message = "Game record full: no more moves can be played.\n";

#if !OXEL_TT
void print_banner() {
    std::printf("\n");
    std::printf("Oxel, a small chess engine (OXEL)\n");
    std::printf("version 1.5, 2/13/00\n");
    std::printf("by the oxel developers\n");
    std::printf("\n");
    std::printf("\"help\" displays a list of commands.\n");
    std::printf("\n");
}
#endif

void computer_move() {
    if (game_record_full()) {
        std::printf("%s", record_full_message);
        engine_side = EMPTY;
        return;
    }
    iterate_search(0);
    const Move m = pv_moves[0][0];
    if (move_word(m) == 0) {
        std::printf("(no legal moves)\n");
        engine_side = EMPTY;
        return;
    }
    std::printf("Computer's move: ");
    print_move(m);
    std::printf("\n");
    do_move(m);  // the search only chooses moves that do_move accepts
    record_played_move();
    generate_moves();
}

// "st" and "sd": a number from the input (on this line or a later one); without one the limit keeps
// its value. Either way it is at least 1.
void read_limit(int *limit) {
    int value;
    if (input_read_int(&value)) *limit = value;
    if (*limit < 1) *limit = 1;
}

void typed_move(const char *word) {
    int index = match_move_text(word, 'N', 'B', 'R');
    if (index < 0) {
        std::printf("Illegal move.\n");
    } else if (game_record_full()) {
        std::printf("%s", record_full_message);
    } else if (!do_move(move_stack[index].move)) {
        std::printf("Illegal move.\n");
    } else {
        record_played_move();
        generate_moves();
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
        depth = *s < '0' || *s > '9' ? -1 : depth <= perft_depth_limit ? depth * 10 + (*s - '0') : depth;
    run_perft(depth);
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
    const char *error = too_long ? "too long" : load_fen(fen);
    if (error) {
        std::printf("Bad FEN (%s); position unchanged.\n", error);
        return;
    }
    engine_side = EMPTY;
#if OXEL_TT
    tt_clear();
#endif
    generate_moves();
}

}  // namespace

void console_start() {
#if !OXEL_TT
    print_banner();
#endif
    reset_position();
    generate_moves();
    engine_side = EMPTY;
    time_limit = 10000;
    depth_limit = 4;
}

bool console_step() {
    if (side_to_move == engine_side) {
        computer_move();
        return true;
    }
    std::printf("oxel> ");
    std::fflush(stdout);
    char word[WORD_CAPACITY];
    if (!input_read_word(word, WORD_CAPACITY)) return false;  // the end of input ends the program

    if (!std::strcmp(word, "on")) {
        engine_side = side_to_move;
    } else if (!std::strcmp(word, "off")) {
        engine_side = EMPTY;
    } else if (!std::strcmp(word, "st")) {
        read_limit(&time_limit);
        depth_limit = UNLIMITED;
    } else if (!std::strcmp(word, "sd")) {
        read_limit(&depth_limit);
        time_limit = UNLIMITED;
    } else if (!std::strcmp(word, "undo")) {
        if (game_length == 0) return true;
        engine_side = EMPTY;
        retract_last_move();
        generate_moves();
    } else if (!std::strcmp(word, "new")) {
        engine_side = EMPTY;
        reset_position();
        generate_moves();
    } else if (!std::strcmp(word, "d")) {
        show_board();
    } else if (!std::strcmp(word, "bench")) {
        engine_side = EMPTY;
        run_benchmark();
    } else if (!std::strcmp(word, "bye")) {
        std::printf("Share and enjoy!\n");
        return false;
    } else if (!std::strcmp(word, "xboard")) {
        xboard_loop();
        return false;
    } else if (!std::strcmp(word, "help")) {
        std::printf("%s", help_text);
    } else if (!std::strcmp(word, "uci")) {
        uci_loop();
        return false;
    } else if (!std::strcmp(word, "perft")) {
        perft_command();
    } else if (!std::strcmp(word, "setboard")) {
        setboard_command();
    } else {
        typed_move(word);
    }
    return true;
}

void console_loop() {
    console_start();
    while (console_step()) {
    }
}
