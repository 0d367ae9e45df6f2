// The UCI protocol loop. One thread: while the engine searches, the clock check (every 1024 nodes)
// calls listen_during_search, which reads the lines that have arrived: it answers "isready", stops on
// "stop", ends the search and the loop on "quit" (the program ends when the loop returns), and keeps
// the commands that must wait for the search, to be run in order after it.
#include <climits>
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "frontend/input.h"
#include "frontend/movetext.h"
#include "position/attack.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/search.h"

namespace {

#if OXEL_TT
const char *const engine_name = "oxel_tt";
#else
const char *const engine_name = "oxel";
#endif

// Room for a "position" line that plays a move into every slot of the game record; a longer line is
// refused whole.
constexpr int LINE_CAPACITY = 1 << 17;
constexpr int QUEUE_CAPACITY = 2 * LINE_CAPACITY;
constexpr int FEN_CAPACITY = 256;

// Nodes MAX_SEARCH_PLY plies from the root return their static score, so iterations deeper than that
// search the same tree again.
constexpr int MAX_UCI_DEPTH = MAX_SEARCH_PLY;

const char *const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

char command[LINE_CAPACITY];   // the command that the loop runs
char incoming[LINE_CAPACITY];  // a line read during a search
char accepted_position[LINE_CAPACITY];  // the arguments of the last "position" that was set up

// Commands that came during a search, to be run after it in order: lines one after another, each
// with its terminator. A line that finds no room waits in `incoming`, and the input behind it stays
// unread until the queue has been run.
char queue[QUEUE_CAPACITY];
int queue_start, queue_end;
bool incoming_kept;

bool input_ended;
bool search_infinite;    // the running search gives its move only after "stop"
bool search_open_ended;  // it has no limit of its own: "go infinite", or a "go" without limits
bool stop_received;      // the running search was ended by the input
bool quit_received;      // "quit" came during a search: the search stops and the loop ends at once

enum Command { UNKNOWN, UCI, DEBUG, ISREADY, SETOPTION, REGISTER, UCINEWGAME, POSITION, GO, STOP, PONDERHIT, QUIT };

const struct {
    const char *word;
    Command command;
} commands[] = {
    {"uci", UCI},           {"debug", DEBUG},         {"isready", ISREADY}, {"setoption", SETOPTION},
    {"register", REGISTER}, {"ucinewgame", UCINEWGAME}, {"position", POSITION}, {"go", GO},
    {"stop", STOP},         {"ponderhit", PONDERHIT}, {"quit", QUIT},
};

// A white-space-delimited word of a line, in place.
struct Token {
    const char *text;
    int length;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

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

// Reads the number that follows a keyword; without one, nothing is read. Clamped to the long long range.
bool read_number(const char *&s, long long *value) {
    const char *after = s;
    Token token;
    if (!next_token(after, token)) return false;
    const char *p = token.text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (p == token.text + token.length) return false;
    long long v = 0;
    for (; p < token.text + token.length; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v > LLONG_MAX / 20 ? LLONG_MAX / 20 : v * 10 + (*p - '0');
    }
    *value = negative ? -v : v;
    s = after;
    return true;
}

// The command of a line: its first known word, as the protocol skips unknown words before one.
// `rest` is the text after it.
Command find_command(const char *text, const char **rest) {
    Token token;
    while (next_token(text, token)) {
        for (const auto &c : commands) {
            if (token_is(token, c.word)) {
                *rest = text;
                return c.command;
            }
        }
    }
    *rest = text;
    return UNKNOWN;
}

// Reads the next line into `buffer`; false at the end of input. A line too long for the buffer is
// dropped with a message, and an empty line stands in its place.
bool read_line_into(char *buffer) {
    bool too_long;
    if (!input_read_whole_line(buffer, LINE_CAPACITY, &too_long)) return false;
    if (too_long) {
        std::printf("info string line too long, ignored\n");
        std::fflush(stdout);
    }
    return true;
}

// Keeps the incoming line at the end of the queue; false when there is no room.
bool keep_incoming() {
    const int length = int(std::strlen(incoming)) + 1;
    if (queue_end + length > QUEUE_CAPACITY) {
        std::memmove(queue, queue + queue_start, size_t(queue_end - queue_start));
        queue_end -= queue_start;
        queue_start = 0;
        if (queue_end + length > QUEUE_CAPACITY) return false;
    }
    std::memcpy(queue + queue_end, incoming, size_t(length));
    queue_end += length;
    return true;
}

// The loop's next command into `command`: those kept during the last search first, then the input.
// False at the end of input.
bool next_command() {
    if (queue_start < queue_end) {
        const int length = int(std::strlen(queue + queue_start)) + 1;
        std::memcpy(command, queue + queue_start, size_t(length));
        queue_start += length;
        if (queue_start == queue_end) queue_start = queue_end = 0;
        return true;
    }
    if (incoming_kept) {
        std::memcpy(command, incoming, std::strlen(incoming) + 1);
        incoming_kept = false;
        return true;
    }
    return read_line_into(command);
}

void identify() {
    std::printf("id name %s\n", engine_name);
    std::printf("id author the oxel developers\n");
    std::printf("uciok\n");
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
        load_fen(start_fen);  // always good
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
        if (index < 0 || !do_move(move_stack[index].move)) {
            std::printf("info string illegal move %.*s; position unchanged\n", token.length, token.text);
            return false;
        }
        record_played_move();
        generate_moves();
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
    reset_position();  // the hashing build empties its table here
    generate_moves();
    std::strcpy(accepted_position, "startpos");
}

// Whether a command changes the position or starts a search, and so must wait for a running one.
bool must_wait(Command c) { return c == UCI || c == UCINEWGAME || c == POSITION || c == GO; }

Command command_of(const char *text) {
    const char *rest;
    return find_command(text, &rest);
}

// Lines that come while a search runs, or while an infinite search waits for "stop", in the order
// they came: those kept before this search began, then the input. "isready" is answered at once, and
// "quit" ends the search and then the loop at once, wherever they stand. A command that must wait is kept for after the
// search, and so is every line behind it ("stop" included: it belongs to a later search). Until one is
// kept, "stop" ends this search. A kept command also ends a search without limits, which could
// otherwise end only on "stop"; so does the end of input. With `wait` set, this waits for lines;
// without, it reads only those that have arrived whole. Returns true when the search is to stop.
bool answer_input(bool wait) {
    while (queue_start < queue_end && !must_wait(command_of(queue + queue_start))) {
        const char *line = queue + queue_start;
        queue_start += int(std::strlen(line)) + 1;
        if (command_of(line) == STOP) return true;  // nothing else stands here: the rest waited for it
    }
    if (search_open_ended && (queue_start < queue_end || incoming_kept)) return true;
    while (!incoming_kept && !input_ended && (wait || input_line_pending())) {
        if (!read_line_into(incoming)) {
            input_ended = true;
            break;
        }
        const Command c = command_of(incoming);
        if (c == ISREADY) {
            std::printf("readyok\n");
            std::fflush(stdout);
        } else if (c == QUIT) {
            quit_received = true;
            return true;
        } else if (queue_start < queue_end || must_wait(c)) {
            if (!keep_incoming()) incoming_kept = true;  // no room: the input waits until the queue is run
            if (search_open_ended) return true;
        } else if (c == STOP) {
            return true;
        }
    }
    return search_open_ended && input_ended;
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
// A search that has none of them is open-ended.
void apply_go_limits(const GoLimits &limits) {
    long long allowance = LLONG_MAX;
    if (!limits.infinite) {
        if (limits.move_time != NOT_GIVEN) allowance = limits.move_time < 0 ? 0 : limits.move_time;
        const long long left = limits.time_left[side_to_move];
        if (left != NOT_GIVEN) {
            const long long togo = limits.moves_to_go < INT_MAX ? limits.moves_to_go : INT_MAX;
            const long long share = clock_share_ms(left, limits.increment[side_to_move], int(togo));
            if (share < allowance) allowance = share;
        }
    }
    search_time_ms = int(allowance > INT_MAX ? INT_MAX : allowance);
    const long long depth = limits.depth == NOT_GIVEN ? MAX_UCI_DEPTH : limits.depth;
    depth_limit = int(depth < 1 ? 1 : depth < MAX_UCI_DEPTH ? depth : MAX_UCI_DEPTH);
    node_limit = limits.nodes == NOT_GIVEN ? LONG_MAX : limits.nodes < 1 ? 1 : long(limits.nodes);
    search_open_ended = limits.infinite || (allowance == LLONG_MAX && limits.depth == NOT_GIVEN &&
                                            limits.nodes == NOT_GIVEN);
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
    node_limit = LONG_MAX;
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
    queue_start = queue_end = 0;
    incoming_kept = input_ended = search_infinite = search_open_ended = stop_received = quit_received = false;
    thinking_format = UCI_INFO_LINES;
    search_listener = listen_during_search;
    std::printf("\n");  // ends the line of the console's prompt
    identify();
    new_game();
    for (;;) {
        if (!next_command()) return;  // the end of input ends the program
        const char *rest;
        switch (find_command(command, &rest)) {
            case UCI:
                identify();
                break;
            case ISREADY:
                std::printf("readyok\n");
                std::fflush(stdout);
                break;
            case UCINEWGAME:
                new_game();
                break;
            case POSITION:
                position_command(rest);
                break;
            case GO:
                go_command(rest);
                if (quit_received) return;  // "quit" came during the search: the kept commands go unrun
                break;
            case QUIT:
                return;
            default:  // debug, setoption (there are no options), register, stop, ponderhit, unknown
                break;
        }
    }
}
