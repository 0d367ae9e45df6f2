#include <csignal>
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "frontend/input.h"
#include "frontend/movetext.h"
#include "position/attack.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/search.h"

namespace {

// The colour the engine plays under XBoard, or EMPTY; the console's own is not shared.
int engine_side;

constexpr int LINE_CAPACITY = 256;  // lines of at most 255 characters; the rest is the next line
constexpr int UNLIMITED = 10000;

#if OXEL_TT
constexpr int QUIET_OWN_SEARCH = 0;  // the hashing build shows its thinking lines
#else
constexpr int QUIET_OWN_SEARCH = 1;
#endif

void engine_move() {
    if (game_record_full()) {
        std::printf("telluser game record full: no more moves can be played\n");
        std::fflush(stdout);
        engine_side = EMPTY;
        return;
    }
    iterate_search(QUIET_OWN_SEARCH);
    const Move m = pv_moves[0][0];
    if (move_word(m) == 0) {
        engine_side = EMPTY;
        return;
    }
    std::printf("move ");
    print_move(m);
    std::printf("\n");
    std::fflush(stdout);
    do_move(m);
    record_played_move();
    generate_moves();
}

// "white" and "black" set the side to move and start a fresh record. The en-passant square goes too:
// it belonged to the other side's move, and a capture onto it would take back a pawn that is not there.
// When the other side's king stands attacked, that side cannot be the one waiting: its king could be
// taken. The command is refused and nothing changes.
void set_side_to_move(int side, const char *word) {
    if (side_in_check(side ^ 1)) {
        std::printf("Error (illegal position): %s\n", word);
        std::fflush(stdout);
        return;
    }
    side_to_move = side;
    side_waiting = side ^ 1;
    ep_square = NO_SQUARE;
    game_length = 0;
    search_ply = 0;
#if OXEL_TT
    compute_position_key();
#endif
    generate_moves();
    engine_side = side ^ 1;
}

// "st" and "sd" read their number from the line; without one the limit keeps its value.
void read_limit(const char *line, const char *word, int *limit, long long unit) {
    long long n;
    if (scan_command_number(line, word, &n)) *limit = clamp_to_int(clamp_to_int(n) * unit);
    if (*limit < 1) *limit = 1;
}

void hint() {
    iterate_search(1);
    if (move_word(pv_moves[0][0]) == 0) return;
    std::printf("Hint: ");
    print_move(pv_moves[0][0]);
    std::printf("\n");
    std::fflush(stdout);
}

void unknown_command([[maybe_unused]] const char *word) {
#if !OXEL_TT
    std::printf("Error (unknown command): %s\n", word);
    std::fflush(stdout);
#endif
}

// Any other word: a move, read from the line itself with lower-case promotion letters.
void received_move(const char *line, const char *word) {
    int index = match_move_text(line, 'n', 'b', 'r');
    if (index >= 0 && game_record_full()) {
        std::printf("Error (game record full): %s\n", word);
        std::fflush(stdout);
    } else if (index >= 0 && do_move(move_stack[index].move)) {
        record_played_move();
        generate_moves();
    } else {
        unknown_command(word);
    }
}

}  // namespace

void xboard_start() {
    std::signal(SIGINT, SIG_IGN);  // GUIs interrupt protocol-1 engines; the engine does not stop for it
    std::printf("\n");
    reset_position();
    generate_moves();
    engine_side = EMPTY;
}

bool xboard_step() {
    if (side_to_move == engine_side) {
        engine_move();
        return true;
    }
    char line[LINE_CAPACITY], word[LINE_CAPACITY];
    if (!input_read_line(line, LINE_CAPACITY)) return false;  // the GUI has gone: end the program
    if (line[0] == '\n' || !first_word(line, word)) return true;

    if (!std::strcmp(word, "xboard")) {
    } else if (!std::strcmp(word, "new")) {
        reset_position();
        generate_moves();
        engine_side = BLACK;
    } else if (!std::strcmp(word, "quit")) {
        return false;
    } else if (!std::strcmp(word, "force")) {
        engine_side = EMPTY;
    } else if (!std::strcmp(word, "white")) {
        set_side_to_move(WHITE, word);
    } else if (!std::strcmp(word, "black")) {
        set_side_to_move(BLACK, word);
#if OXEL_TT
    } else if (!std::strcmp(word, "time")) {
        // The engine's clock in hundredths; a fortieth of what is left above ten seconds goes to
        // this move. Without a number the limit keeps its value.
        long long t;
        if (scan_command_number(line, "time", &t)) time_limit = clamp_to_int((t - 1000) / 40);
        if (time_limit < 1) time_limit = 1;
        depth_limit = UNLIMITED;
        std::printf("xdb m_t=%d\n", time_limit);
#endif
    } else if (!std::strcmp(word, "st")) {
#if OXEL_TT
        read_limit(line, "st", &time_limit, 100);  // seconds to hundredths
#else
        read_limit(line, "st", &time_limit, 1);
#endif
        depth_limit = UNLIMITED;
    } else if (!std::strcmp(word, "sd")) {
        read_limit(line, "sd", &depth_limit, 1);
        time_limit = UNLIMITED;
    } else if (!std::strcmp(word, "go")) {
        engine_side = side_to_move;
    } else if (!std::strcmp(word, "hint")) {
        hint();
    } else if (!std::strcmp(word, "undo")) {
        if (game_length == 0) return true;
        retract_last_move();
        generate_moves();
    } else if (!std::strcmp(word, "remove")) {
        if (game_length < 2) return true;
        retract_last_move();
        retract_last_move();
        generate_moves();
    } else {
        received_move(line, word);
    }
    return true;
}

void xboard_loop() {
    xboard_start();
    while (xboard_step()) {
    }
}
