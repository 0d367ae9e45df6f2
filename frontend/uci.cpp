// The UCI protocol loop. One thread: while the engine searches, the clock check (every NODES_PER_CHECK nodes)
// calls listen_during_search, which takes in what has arrived of the input without ever waiting: it
// answers "isready", stops on "stop", ends the search and the loop on "quit" (the program ends when the
// loop returns), and keeps the commands that must wait for the search, to be run in order after it.
#include "frontend/uci.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "frontend/eval_report.h"
#include "frontend/game.h"
#include "frontend/trace_report.h"
#include "frontend/uci_input.h"
#include "position/attack.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "position/text.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"

namespace {

const char *const engine_name = OXEL_TT ? "oxel_tt" : "oxel";

constexpr int FEN_CAPACITY = 256;

char command[LINE_CAPACITY];            // the command that the loop runs
char accepted_position[LINE_CAPACITY];  // the arguments of the last "position" that was set up

// The state of the running search, as the input has left it.
bool search_infinite;    // it gives its move only after "stop"
bool search_open_ended;  // it has no limit of its own: "go infinite", or a "go" without limits
bool stop_received;      // the input has ended it
bool quit_received;      // "quit" came during it: the search stops and the loop ends at once

// The one option: the time each move costs the clock besides the search, as the GUI measures it (the
// reply's way through pipes and adapters, and the waits of a busy machine). The planned share of a
// move leaves it to the increment, and the reserve kept on the clock grows with it. The range is
// Stockfish's; its default of 10 ms suits a quiet machine, MOVE_OVERHEAD_DEFAULT a loaded one as well.
constexpr int MOVE_OVERHEAD_DEFAULT = 50, MOVE_OVERHEAD_MAX = 5000;
int move_overhead_ms = MOVE_OVERHEAD_DEFAULT;

// A white-space-delimited word of a line, in place.
struct Token {
    const char *text;
    int length;
};

// The next word after `s`, which moves past it; false at the end of the line.
bool next_token(const char *&s, Token &token) {
    while (is_space(*s)) ++s;
    if (*s == '\0') return false;
    token.text = s;
    while (*s && !is_space(*s)) ++s;
    token.length = int(s - token.text);
    return true;
}

bool token_is(const Token &token, const char *word) {
    return int(std::strlen(word)) == token.length && !std::strncmp(token.text, word, size_t(token.length));
}

// Whether a token equals a word, letter case aside: option names are not case-sensitive.
bool token_is_any_case(const Token &token, const char *word) {
    if (int(std::strlen(word)) != token.length) return false;
    for (int i = 0; i < token.length; ++i) {
        const char a = token.text[i], b = word[i];
        if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != (b >= 'A' && b <= 'Z' ? b + 32 : b)) return false;
    }
    return true;
}

// Reads the number that follows a keyword, a word of digits with an optional sign; without one,
// nothing is read.
bool read_number(const char *&s, long long *value) {
    const char *after = s;
    Token token;
    long long v;
    if (!next_token(after, token) || parse_decimal(token.text, &v) != token.text + token.length) return false;
    *value = v;
    s = after;
    return true;
}

void identify() {
    std::printf("id name %s %s\n", engine_name, OXEL_VERSION);
    std::printf("id author the oxel developers\n");
    std::printf("option name Move Overhead type spin default %d min 0 max %d\n", MOVE_OVERHEAD_DEFAULT,
                MOVE_OVERHEAD_MAX);
    std::printf("uciok\n");
    std::fflush(stdout);
}

void answer_isready() {
    std::printf("readyok\n");
    std::fflush(stdout);
}

// "setoption name Move Overhead value N". Anything else is answered with what is wrong, and changes
// nothing.
void setoption_command(const char *args) {
    const char *s = args;
    Token token;
    if (!next_token(s, token) || !token_is(token, "name")) {
        std::printf("info string setoption needs a name: setoption name Move Overhead value N\n");
        std::fflush(stdout);
        return;
    }
    // The name is every word up to "value".
    const char *name_start = s, *name_end = s;
    int words = 0;
    bool overhead = true;
    for (const char *p = s; next_token(p, token) && !token_is(token, "value"); name_end = s = p, ++words)
        overhead = overhead && token_is_any_case(token, words == 0 ? "move" : words == 1 ? "overhead" : "");
    while (name_start < name_end && is_blank(*name_start)) ++name_start;
    long long value;
    if (!overhead || words != 2) {
        std::printf("info string no option named %.*s\n", int(name_end - name_start), name_start);
    } else if (!next_token(s, token) || !read_number(s, &value) || next_token(s, token) || value < 0 ||
               value > MOVE_OVERHEAD_MAX) {
        std::printf("info string Move Overhead takes a number of milliseconds from 0 to %d; it stays %d\n",
                    MOVE_OVERHEAD_MAX, move_overhead_ms);
    } else {
        move_overhead_ms = int(value);
    }
    std::fflush(stdout);
}

// The ply-0 move that a UCI move names ("e2e4", "e7e8q"), or -1. A promotion must carry its
// lower-case letter and any other move must not.
int match_uci_move(const Token &token) {
    if (token.length != 4 && token.length != 5) return -1;
    char text[6] = {};
    std::memcpy(text, token.text, size_t(token.length));
    if (token.length == 5 && (text[4] == '\0' || !std::strchr("nbrq", text[4]))) return -1;
    const int index = match_move_text(text, 'n', 'b', 'r');
    if (index < 0) return -1;
    const bool promotion = move_stack[index].move.flags & MOVE_PROMOTION;
    return promotion == (token.length == 5) ? index : -1;
}

// Sets up "startpos" or "fen <FEN>" and plays the moves after "moves". On a fault it says what was
// wrong and returns false, leaving the position part-way: the caller sets the last one up again.
bool set_up(const char *args) {
    const char *s = args;
    Token token;
    if (!next_token(s, token) || !(token_is(token, "startpos") || token_is(token, "fen"))) {
        std::printf("info string position needs startpos or fen; position unchanged\n");
        return false;
    }
    char fen[FEN_CAPACITY];
    if (token_is(token, "startpos")) {
        load_fen(START_FEN);  // always good
    } else {
        // The FEN is all up to the word "moves".
        const char *start = s, *end = s;
        Token field;
        for (const char *p = s; next_token(p, field) && !token_is(field, "moves");) end = p;
        while (is_space(*start) && start < end) ++start;
        const int length = int(end - start);
        if (length >= FEN_CAPACITY) {
            std::printf("info string bad FEN (too long); position unchanged\n");
            return false;
        }
        std::memcpy(fen, start, size_t(length));
        fen[length] = '\0';
        if (const char *error = load_fen(fen)) {
            std::printf("info string bad FEN (%s): %s; position unchanged\n", error, fen);
            return false;
        }
        s = end;
    }
    while (next_token(s, token) && !token_is(token, "moves")) {
    }
    generate_moves();
    while (next_token(s, token)) {
        if (game_record_full()) {
            std::printf("info string too many moves for the game record; position unchanged\n");
            return false;
        }
        const int index = match_uci_move(token);
        if (index < 0 || !play_move(move_stack[index].move)) {
            std::printf("info string illegal move %.*s; position unchanged\n", token.length, token.text);
            return false;
        }
    }
    return true;
}

// "position": all or nothing.
void position_command(const char *args) {
    if (set_up(args)) {
        std::memmove(accepted_position, args, std::strlen(args) + 1);
    } else {
        std::fflush(stdout);
        set_up(accepted_position);  // it was set up before, so it sets up again
    }
}

void new_game() {
    start_new_game();
    std::strcpy(accepted_position, "startpos");
}

void go_command(const char *args);

// The commands by their word, and what the listener of a running search does with them.
enum Listening {
    IGNORED,   // of no use during a search: dropped
    ANSWERED,  // "isready": answered at once, wherever it stands
    STOPS,     // "stop": ends the running search, unless a kept line stands before it
    WAITS,     // reads or changes the position or an option, or searches: kept until the search is over
    QUITS,     // "quit": ends the search and the loop at once
};
struct Command {
    const char *word;
    Listening during_search;
    void (*run)(const char *rest);
};
const Command commands[] = {
    {"uci", WAITS, [](const char *) { identify(); }},
    {"debug", IGNORED, [](const char *) {}},
    {"isready", ANSWERED, [](const char *) { answer_isready(); }},
    {"setoption", WAITS, setoption_command},
    {"register", IGNORED, [](const char *) {}},
    {"ucinewgame", WAITS, [](const char *) { new_game(); }},
    {"position", WAITS, position_command},
    {"go", WAITS, go_command},
    {"stop", STOPS, [](const char *) {}},
    {"ponderhit", IGNORED, [](const char *) {}},
    {"quit", QUITS, [](const char *) {}},
    // Not of the protocol: the evaluation term by term, as other engines offer it.
    {"eval", WAITS, [](const char *) { print_eval_breakdown(); }},
    // Not of the protocol either: the search to a depth, node by node (docs/trace-format.md).
    {"trace", WAITS, trace_command},
};

// The command of a line: its first known word, as the protocol skips unknown words before one, or
// nullptr. `rest` is the text after it.
const Command *find_command(const char *text, const char **rest = nullptr) {
    Token token;
    while (next_token(text, token)) {
        for (const Command &c : commands) {
            if (token_is(token, c.word)) {
                if (rest) *rest = text;
                return &c;
            }
        }
    }
    return nullptr;
}

Listening listening_of(const char *line) {
    const Command *c = find_command(line);
    return c ? c->during_search : IGNORED;
}

// Lines that come while a search runs, or while an infinite search waits for "stop", in the order
// they came: those kept before this search began, then the input. "isready" is answered at once, and
// "quit" ends the search and then the loop at once, wherever they stand. A command that must wait is
// kept for after the search, and so is every line behind it ("stop" included: it belongs to a later
// search). Until one is kept, "stop" ends this search. A kept command also ends a search without
// limits, which could otherwise end only on "stop"; so does the end of input. With `wait` set, this
// waits for lines; without, it takes only what has arrived. Returns true when the search is to stop.
bool answer_input(bool wait) {
    while (line_waiting() && listening_of(first_line()) != WAITS) {
        const bool stop = listening_of(first_line()) == STOPS;
        take_first_line(nullptr);
        if (stop) return true;  // nothing else stands here: the rest waited for it
    }
    if (search_open_ended && line_waiting()) return true;
    for (const char *line; (line = receive_line(wait));) {
        const Listening what = listening_of(line);
        if (what == QUITS) {
            quit_received = true;
            return true;
        }
        if (what != ANSWERED && (line != first_line() || what == WAITS)) {
            if (search_open_ended) return true;
            continue;  // kept
        }
        drop_last_line();
        if (what == ANSWERED) answer_isready();
        if (what == STOPS) return true;
    }
    return search_open_ended && uci_input_ended();
}

// The clock check's listener: never waits for input.
bool listen_during_search() { return stop_received = answer_input(false); }

void print_score_of_no_move() {
    if (side_in_check(side_to_move))
        std::printf("info depth 0 score mate 0\n");
    else
        std::printf("info depth 0 score cp 0\n");
    std::fflush(stdout);
}

// The limits of "go"; NOT_GIVEN marks one that is absent (read_number never yields it).
constexpr long long NOT_GIVEN = LLONG_MIN;
struct GoLimits {
    long long time_left[2] = {NOT_GIVEN, NOT_GIVEN}, increment[2] = {0, 0};
    long long move_time = NOT_GIVEN, depth = NOT_GIVEN, nodes = NOT_GIVEN, moves_to_go = 0;
    bool infinite = false;
};

GoLimits read_go_limits(const char *s) {
    GoLimits limits;
    Token token;
    while (next_token(s, token)) {
        long long *target = token_is(token, "wtime")       ? &limits.time_left[WHITE]
                            : token_is(token, "btime")     ? &limits.time_left[BLACK]
                            : token_is(token, "winc")      ? &limits.increment[WHITE]
                            : token_is(token, "binc")      ? &limits.increment[BLACK]
                            : token_is(token, "movetime")  ? &limits.move_time
                            : token_is(token, "depth")     ? &limits.depth
                            : token_is(token, "nodes")     ? &limits.nodes
                            : token_is(token, "movestogo") ? &limits.moves_to_go
                                                           : nullptr;
        if (target) read_number(s, target);
        if (token_is(token, "infinite")) limits.infinite = true;
    }
    return limits;
}

// Sets the search limits from "go": the allowance in milliseconds, the depth and the node limit.
// A search that has none of them is open-ended. Iterations deeper than MAX_PLY would search the same
// tree again, since no node lies deeper.
void apply_go_limits(const GoLimits &limits) {
    long long allowance = LLONG_MAX;
    if (!limits.infinite) {
        if (limits.move_time != NOT_GIVEN) allowance = limits.move_time < 0 ? 0 : limits.move_time;
        const long long left = limits.time_left[side_to_move];
        if (left != NOT_GIVEN) {
            const long long togo = limits.moves_to_go < INT_MAX ? limits.moves_to_go : INT_MAX;
            const long long share = clock_share_ms(left, limits.increment[side_to_move], int(togo), move_overhead_ms);
            if (share < allowance) allowance = share;
        }
    }
    search_allowance_ms = int32_t(allowance > INT32_MAX ? INT32_MAX : allowance);
    const long long depth = limits.depth == NOT_GIVEN ? MAX_PLY : limits.depth;
    depth_limit = int(depth < 1 ? 1 : depth < MAX_PLY ? depth : MAX_PLY);
    node_limit = limits.nodes == NOT_GIVEN ? LLONG_MAX : limits.nodes < 1 ? 1 : limits.nodes;
    search_open_ended =
        limits.infinite || (allowance == LLONG_MAX && limits.depth == NOT_GIVEN && limits.nodes == NOT_GIVEN);
}

// "go": searches and answers "bestmove". A search stopped before any root move was searched to the end
// still answers with a legal move.
void go_command(const char *args) {
    const GoLimits limits = read_go_limits(args);
    apply_go_limits(limits);
    search_infinite = limits.infinite;
    stop_received = false;
    Move best = first_legal_move();
    if (move_word(best) == 0) {
        print_score_of_no_move();
    } else {
        iterate_search(0);
        if (move_word(pv_moves[0][0]) != 0) best = pv_moves[0][0];
    }
    node_limit = LLONG_MAX;
    if (search_infinite && !stop_received) answer_input(true);  // the move waits for "stop"
    search_infinite = search_open_ended = false;
    if (quit_received) return;  // no move: the program ends
    std::printf("bestmove ");
    if (move_word(best) == 0)
        std::printf("0000");
    else
        print_move(best);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

void uci_loop() {
    // Nothing is kept from an earlier run of the loop in the same process (a test's or a fuzzer's).
    reset_uci_input();
    move_overhead_ms = MOVE_OVERHEAD_DEFAULT;
    search_infinite = search_open_ended = stop_received = quit_received = false;
    thinking_format = UCI_INFO_LINES;
    search_listener = listen_during_search;
    std::printf("\n");  // ends the line of the console's prompt
    identify();
    new_game();
    for (;;) {
        if (!line_waiting() && !receive_line(true)) return;  // the end of input ends the program
        take_first_line(command);
        const char *rest;
        const Command *c = find_command(command, &rest);
        if (!c) continue;
        if (c->during_search == QUITS) return;
        c->run(rest);
        if (quit_received) return;  // "quit" came during a search: the kept commands go unrun
    }
}
