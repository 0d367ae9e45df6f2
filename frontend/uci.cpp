// The UCI protocol loop. One thread: while the engine searches, the clock check (every 1024 nodes)
// calls listen_during_search, which takes in what has arrived of the input without ever waiting: it
// answers "isready", stops on "stop", ends the search and the loop on "quit" (the program ends when the
// loop returns), and keeps the commands that must wait for the search, to be run in order after it.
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
char accepted_position[LINE_CAPACITY];  // the arguments of the last "position" that was set up

// The input that has not been run yet, in the order it came: the whole lines, from queue_start to
// arriving_start, each ended by '\0', then the line still arriving, up to queue_end. The loop runs the
// whole lines one by one and reads on when there are none. During a search the listener takes in
// what has arrived and answers "isready", "quit" and (when no line waits before it) "stop" at once; a
// line that must wait for the search stays in the queue, and so does every line behind it. When the
// queue is full the input is left unread until the lines in it have been run.
char queue[QUEUE_CAPACITY];
int queue_start, arriving_start, queue_end;
bool arriving_too_long;  // the arriving line has outgrown LINE_CAPACITY: the rest of it is dropped
char dropped[4096];      // where the bytes of a line too long go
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

bool lines_waiting() { return queue_start < arriving_start; }

// Ends the arriving line. It becomes the last whole line of the queue, or, when it was too long, is
// dropped with a message. Returns where the whole line starts, or -1 when it was dropped.
int end_arriving_line() {
    if (arriving_too_long) {
        arriving_too_long = false;
        queue_end = arriving_start;
        std::printf("info string line too long, ignored\n");
        std::fflush(stdout);
        return -1;
    }
    const int start = arriving_start;
    queue[queue_end++] = '\0';  // room for it is always kept
    arriving_start = queue_end;
    return start;
}

// Takes in the input, waiting for it only with `wait`, until a line is whole. Returns where that line
// starts in the queue (it is the queue's last whole line), or -1 when none is: nothing more has
// arrived, the queue has no room, or the input has ended.
int receive_line(bool wait) {
    while (!input_ended) {
        if (queue_start > 0) {  // the lines before queue_start have been run: move the rest forward
            std::memmove(queue, queue + queue_start, size_t(queue_end - queue_start));
            arriving_start -= queue_start;
            queue_end -= queue_start;
            queue_start = 0;
        }
        const int length = queue_end - arriving_start;
        const int free_bytes = QUEUE_CAPACITY - 1 - queue_end;
        char *into = arriving_too_long ? dropped : queue + queue_end;
        const int room = arriving_too_long ? int(sizeof dropped)
                         : free_bytes < LINE_CAPACITY - length ? free_bytes : LINE_CAPACITY - length;
        if (room == 0) return -1;  // full: the input waits until the lines in the queue have been run
        bool line_ended = false;
        const int n = input_take_line_part(into, room, wait, &line_ended);
        if (n < 0) {
            input_ended = true;
            return length > 0 || arriving_too_long ? end_arriving_line() : -1;
        }
        if (!arriving_too_long) queue_end += n;
        if (line_ended) {
            if (!arriving_too_long) --queue_end;  // the newline
            const int start = end_arriving_line();
            if (start >= 0) return start;
        } else if (queue_end - arriving_start >= LINE_CAPACITY) {
            arriving_too_long = true;
            queue_end = arriving_start;
        } else if (n == 0) {
            return -1;  // nothing more has arrived
        }
    }
    return -1;
}

// Takes the first whole line of the queue out of it, into `into`.
void take_first_line(char *into) {
    const int length = int(std::strlen(queue + queue_start)) + 1;
    if (into) std::memcpy(into, queue + queue_start, size_t(length));
    queue_start += length;
}

// The loop's next command into `command`: the lines kept during the last search first, then the
// input. False at the end of input.
bool next_command() {
    if (!lines_waiting() && receive_line(true) < 0) return false;
    take_first_line(command);
    return true;
}

// The one option: the time each move costs the clock besides the search, as the GUI measures it (the
// reply's way through pipes and adapters, and the waits of a busy machine). The planned share of a
// move leaves it to the increment, and the reserve kept on the clock grows with it. Stockfish's range,
// 0 to 5000 ms; its default of 10 ms suits a quiet machine, oxel's 50 ms a loaded one as well.
constexpr int MOVE_OVERHEAD_DEFAULT = 50, MOVE_OVERHEAD_MAX = 5000;
int move_overhead_ms = MOVE_OVERHEAD_DEFAULT;

void identify() {
    std::printf("id name %s\n", engine_name);
    std::printf("id author the oxel developers\n");
    std::printf("option name Move Overhead type spin default %d min 0 max %d\n", MOVE_OVERHEAD_DEFAULT,
                MOVE_OVERHEAD_MAX);
    std::printf("uciok\n");
    std::fflush(stdout);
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
    while (name_start < name_end && (*name_start == ' ' || *name_start == '\t')) ++name_start;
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

// Whether a command changes the position, an option or starts a search, and so must wait for a
// running one.
bool must_wait(Command c) { return c == UCI || c == UCINEWGAME || c == POSITION || c == GO || c == SETOPTION; }

Command command_of(const char *text) {
    const char *rest;
    return find_command(text, &rest);
}

// Lines that come while a search runs, or while an infinite search waits for "stop", in the order
// they came: those kept before this search began, then the input. "isready" is answered at once, and
// "quit" ends the search and then the loop at once, wherever they stand. A command that must wait is
// kept for after the search, and so is every line behind it ("stop" included: it belongs to a later
// search). Until one is kept, "stop" ends this search. A kept command also ends a search without
// limits, which could otherwise end only on "stop"; so does the end of input. With `wait` set, this
// waits for lines; without, it takes only what has arrived. Returns true when the search is to stop.
bool answer_input(bool wait) {
    while (lines_waiting() && !must_wait(command_of(queue + queue_start))) {
        const bool stop = command_of(queue + queue_start) == STOP;
        take_first_line(nullptr);
        if (stop) return true;  // nothing else stands here: the rest waited for it
    }
    if (search_open_ended && lines_waiting()) return true;
    for (int at; (at = receive_line(wait)) >= 0;) {
        const Command c = command_of(queue + at);
        if (c == QUIT) {
            quit_received = true;
            return true;
        }
        if (c != ISREADY && (at > queue_start || must_wait(c))) {
            if (search_open_ended) return true;
            continue;  // kept
        }
        arriving_start = queue_end = at;  // answered here, or of no use during a search
        if (c == ISREADY) {
            std::printf("readyok\n");
            std::fflush(stdout);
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
            const long long share = clock_share_ms(left, limits.increment[side_to_move], int(togo), move_overhead_ms);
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
    queue_start = arriving_start = queue_end = 0;
    move_overhead_ms = MOVE_OVERHEAD_DEFAULT;
    arriving_too_long = input_ended = search_infinite = search_open_ended = stop_received = quit_received = false;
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
            case SETOPTION:
                setoption_command(rest);
                break;
            case QUIT:
                return;
            default:  // debug, register, stop, ponderhit, unknown
                break;
        }
    }
}
