// The UCI protocol loop. One thread: while the engine searches, the clock check (every NODES_PER_CHECK nodes)
// calls listen_during_search, which takes in what has arrived of the input without ever waiting: it
// answers "isready", stops on "stop", puts the limits of a pondering search in force on "ponderhit",
// ends the search and the loop on "quit" (the program ends when the loop returns), and keeps the
// commands that must wait for the search, to be run in order after it, with every line behind them.
#include "frontend/uci.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "frontend/eval_report.h"
#include "frontend/game.h"
#include "frontend/program_name.h"
#include "frontend/trace_report.h"
#include "frontend/uci_input.h"
#include "position/attack.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "position/text.h"
#include "search/lab.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/root_moves.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"

namespace {

constexpr int FEN_CAPACITY = 256;

char command[LINE_CAPACITY];            // the command that the loop runs
char accepted_position[LINE_CAPACITY];  // the arguments of the last "position" that was set up

// What the loop is doing, as "go" and the input have left it. The queue (frontend/uci_input.h) holds
// the lines still to run.
enum class State {
    IDLE,          // no search: the loop runs the next command
    SEARCHING,     // a search runs until its limits, "stop", or "quit"
    PONDERING,     // a search thinks on the opponent's time until "ponderhit", "stop" or "quit"
    MOVE_WAITING,  // the search is over and its move waits for "stop" (or "ponderhit")
    STOPPED,       // the input has ended the search: its move is given now
    QUITTING,      // "quit" has ended the search: no move, and the loop ends
};
State state = State::IDLE;

// Move Overhead: the time each move costs the clock besides the search, as the GUI measures it (the
// reply's way through pipes and adapters, and the waits of a busy machine). The planned share of a
// move leaves it to the increment, and the reserve kept on the clock grows with it. The range is
// Stockfish's; its default of 10 ms suits a quiet machine, MOVE_OVERHEAD_DEFAULT a loaded one as well.
constexpr int MOVE_OVERHEAD_DEFAULT = 50, MOVE_OVERHEAD_MAX = 5000;
int move_overhead_ms = MOVE_OVERHEAD_DEFAULT;

// The overhead the game clock shows (observed_overhead_ms): when a machine keeps the engine waiting
// longer than the Move Overhead allows for, the reserve grows with what it measures. Each side's clock
// at its last "go" and the allowance of that move's search; a clock of -1 is none to compare with (a
// new game, a move without a clock, a ponder).
long long measured_overhead_ms;
long long clock_at_go_ms[2], allowance_at_go_ms[2];

void forget_clock_readings() { clock_at_go_ms[0] = clock_at_go_ms[1] = -1; }

// "Ponder", which the GUI sets when it lets the engine think on the opponent's time ("go ponder").
// While it is set, "bestmove" names the reply the engine expects, to ponder on.
bool ponder_option;

// The search plays to win: a repeated position is a draw, and a mate stored in the table keeps its
// distance (play_to_win). Off, the search is the console's and XBoard's.
const char *const PLAY_TO_WIN_OPTION = "Repetitions And Mate Distance";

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

// Whether two words are the same, letter case aside: option names and values are not case-sensitive.
bool same_word_any_case(const Token &a, const Token &b) {
    if (a.length != b.length) return false;
    for (int i = 0; i < a.length; ++i) {
        const char x = a.text[i], y = b.text[i];
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
    }
    return true;
}

bool token_is_any_case(const Token &token, const char *word) {
    return same_word_any_case(token, Token{word, int(std::strlen(word))});
}

// Whether the words of `s` before `end` are the words of `name`, letter case aside, however many blanks
// stand between them.
bool words_are(const char *s, const char *end, const char *name) {
    Token word, token;
    while (next_token(name, word))
        if (!next_token(s, token) || token.text >= end || !same_word_any_case(token, word)) return false;
    return !next_token(s, token) || token.text >= end;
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

// The options, as "uci" lists them. A spin takes a number from its min to its max; a check, true or
// false. Each names the variable it sets; what a change does besides is told by `changed`.
enum OptionType { SPIN, CHECK, BUTTON, COMBO };
struct Option {
    const char *name;
    OptionType type;
    long long min, max, default_value;  // a combo's value is the number of its choice, from 0
    long long *value;
    void (*changed)();
    const char *unit;  // how a spin's range is told when a value is refused: "a number of milliseconds"
    const char *const *choices = nullptr;  // a combo's, max + 1 of them
};

long long overhead_value = MOVE_OVERHEAD_DEFAULT, ponder_value = 0, play_to_win_value = 1;
// The level options: UCI_LimitStrength with UCI_Elo, as GUIs show a strength slider; Skill Level for
// GUIs that name it so; Seed and Variety.
long long limit_strength = 0, elo_setting = 0, skill_level = FULL_STRENGTH, seed_value = 0, variety_value = 0;
// MultiPV: how many lines the search finds and prints (multi_pv).
long long multi_pv_value = 1;

// Hash, in MB: oxel_tt's table takes the largest power of two of entries that fits, 4 MB (the
// console's 262144 entries) by default; the plain build has no table and says so. Threads: the engine
// searches on one thread, and says so when asked for more. Clear Hash empties the table.
constexpr long long HASH_DEFAULT_MB = (long long)TT_SLOTS * sizeof(TtEntry) >> 20, HASH_MAX_MB = 1024;
long long hash_value = HASH_DEFAULT_MB, hash_in_force = HASH_DEFAULT_MB, threads_value = 1, no_value = 0;

void hash_changed() {
#if OXEL_TT
    uint64_t slots = 1;
    while (slots * 2 * sizeof(TtEntry) <= uint64_t(hash_value) << 20) slots *= 2;
    if (!tt_resize(slots)) {
        std::printf("info string Hash %lld: no memory for a table of that size; it stays %lld\n", hash_value,
                    hash_in_force);
        hash_value = hash_in_force;
        return;
    }
    hash_in_force = hash_value;
    const uint64_t used_mb = slots * sizeof(TtEntry) >> 20;
    if (used_mb != uint64_t(hash_value))
        std::printf(
            "info string Hash %lld: the table takes %llu MB (%llu entries), the most a power of two of "
            "entries fits in\n",
            hash_value, (unsigned long long)used_mb, (unsigned long long)slots);
#else
    std::printf("info string %s has no table: Hash is taken and changes nothing\n", PROGRAM_NAME);
#endif
}

void clear_hash() {
#if OXEL_TT
    tt_clear();
#else
    std::printf("info string %s has no table: Clear Hash changes nothing\n", PROGRAM_NAME);
#endif
}

// Repetitions And Mate Distance changes what the table's mate scores mean (counted from the node or
// from the root): a change empties it.
void play_to_win_changed() {
    if (play_to_win != bool(play_to_win_value)) tt_clear();
    play_to_win = play_to_win_value;
}

void print_level() {
    const Level &level = level_settings(current_level);
    std::printf("info string level %d of %d, %d Elo", current_level, LEVEL_COUNT, level.elo);
    if (current_level == FULL_STRENGTH) std::printf(" (full strength)");
    std::printf(", variety %s, ", variety_wanted ? "on" : "off");
    if (seed_setting)
        std::printf("seed %llu\n", (unsigned long long)seed_setting);
    else
        std::printf("a new seed each game\n");
}

// UCI_LimitStrength and UCI_Elo choose the level when strength is limited, else Skill Level does. A
// level sees the board through its own noise: its scores in the table are not another level's, so a
// change of level empties it.
void level_options_changed() {
    const int level = limit_strength ? level_for_elo(int(elo_setting)) : int(skill_level);
    if (level != current_level) tt_clear();
    set_level(level);
    variety_wanted = variety_value || current_level < FULL_STRENGTH;
    print_level();
}

// The seed draws a level's noise: a new one empties the table.
void seed_changed() {
    if (seed_setting != uint64_t(seed_value)) tt_clear();
    seed_setting = uint64_t(seed_value);
    start_game_seed();
    level_options_changed();
}

// The search: the lab (search/lab.h), with each of its techniques a switch, or the specified search,
// the console's node for node.
const char *const search_choices[] = {"lab", "specified"};
constexpr long long SEARCH_LAB = 0;
long long search_value = SEARCH_LAB;
LabSettings lab_settings = LAB_DEFAULTS;
long long lab_values[8];
void lab_changed() {
    bool *switches[] = {&lab_settings.pvs,       &lab_settings.aspiration, &lab_settings.killers,  &lab_settings.see,
                        &lab_settings.null_move, &lab_settings.lmr,        &lab_settings.futility, &lab_settings.lmp};
    for (int i = 0; i < 8; ++i) *switches[i] = lab_values[i] != 0;
}

// UCI_Elo's range and default are the levels' Elo, set by reset_options.
constexpr int ELO_OPTION = 4;
Option options[] = {
    {"Move Overhead", SPIN, 0, MOVE_OVERHEAD_MAX, MOVE_OVERHEAD_DEFAULT, &overhead_value,
     [] { move_overhead_ms = int(overhead_value); }, "a number of milliseconds"},
    {"Ponder", CHECK, 0, 1, 0, &ponder_value, [] { ponder_option = ponder_value; }, nullptr},
    {PLAY_TO_WIN_OPTION, CHECK, 0, 1, 1, &play_to_win_value, play_to_win_changed, nullptr},
    {"UCI_LimitStrength", CHECK, 0, 1, 0, &limit_strength, level_options_changed, nullptr},
    {"UCI_Elo", SPIN, 0, 0, 0, &elo_setting, level_options_changed, "a number"},
    {"Skill Level", SPIN, 1, LEVEL_COUNT, FULL_STRENGTH, &skill_level, level_options_changed, "a number"},
    {"Seed", SPIN, 0, INT32_MAX, 0, &seed_value, seed_changed, "a number"},
    {"Variety", CHECK, 0, 1, 0, &variety_value, level_options_changed, nullptr},
    {"MultiPV", SPIN, 1, MULTI_PV_MAX, 1, &multi_pv_value, [] { multi_pv = int(multi_pv_value); }, "a number of lines"},
    {"Hash", SPIN, 1, HASH_MAX_MB, HASH_DEFAULT_MB, &hash_value, hash_changed, "a number of MB"},
    {"Clear Hash", BUTTON, 0, 0, 0, &no_value, clear_hash, nullptr},
    {"Threads", SPIN, 1, 1, 1, &threads_value, [] {}, "a number of threads (it searches on one)"},
    {"Search", COMBO, 0, 1, SEARCH_LAB, &search_value, [] {}, nullptr, search_choices},
    {"PVS", CHECK, 0, 1, LAB_DEFAULTS.pvs, &lab_values[0], lab_changed, nullptr},
    {"Aspiration", CHECK, 0, 1, LAB_DEFAULTS.aspiration, &lab_values[1], lab_changed, nullptr},
    {"Killers", CHECK, 0, 1, LAB_DEFAULTS.killers, &lab_values[2], lab_changed, nullptr},
    {"SEE", CHECK, 0, 1, LAB_DEFAULTS.see, &lab_values[3], lab_changed, nullptr},
    {"Null Move", CHECK, 0, 1, LAB_DEFAULTS.null_move, &lab_values[4], lab_changed, nullptr},
    {"LMR", CHECK, 0, 1, LAB_DEFAULTS.lmr, &lab_values[5], lab_changed, nullptr},
    {"Futility", CHECK, 0, 1, LAB_DEFAULTS.futility, &lab_values[6], lab_changed, nullptr},
    {"LMP", CHECK, 0, 1, LAB_DEFAULTS.lmp, &lab_values[7], lab_changed, nullptr},
};

// Every option back at its default (the engine's variables with them, and nothing printed), and the
// levels' Elo range in UCI_Elo's.
void reset_options() {
    Option &elo = options[ELO_OPTION];
    elo.min = level_settings(1).elo;
    elo.max = elo.default_value = level_settings(FULL_STRENGTH).elo;
    for (Option &o : options) *o.value = o.default_value;
    lab_changed();
    if (hash_in_force != HASH_DEFAULT_MB) tt_resize(TT_SLOTS);
    hash_in_force = HASH_DEFAULT_MB;
    move_overhead_ms = MOVE_OVERHEAD_DEFAULT;
    ponder_option = false;
    play_to_win = true;
    multi_pv = 1;
    seed_setting = 0;
    variety_wanted = false;
    set_level(FULL_STRENGTH);
}

void identify() {
    std::printf("id name %s %s\n", PROGRAM_NAME, OXEL_VERSION);
    std::printf("id author the oxel developers\n");
    for (const Option &o : options) {
        if (o.type == SPIN)
            std::printf("option name %s type spin default %lld min %lld max %lld\n", o.name, o.default_value, o.min,
                        o.max);
        else if (o.type == BUTTON)
            std::printf("option name %s type button\n", o.name);
        else if (o.type == CHECK)
            std::printf("option name %s type check default %s\n", o.name, o.default_value ? "true" : "false");
        else
            std::printf("option name %s type combo default %s var %s var %s\n", o.name, o.choices[o.default_value],
                        o.choices[0], o.choices[1]);
    }
    std::printf("uciok\n");
    std::fflush(stdout);
}

void answer_isready() {
    std::printf("readyok\n");
    std::fflush(stdout);
}

// Reads an option's value, the one word after "value": a number within a spin's range, true or false
// for a check.
bool read_value(const Option &o, const char *s, long long *value) {
    Token token;
    const char *after = s;
    if (!next_token(after, token)) return false;
    if (o.type == CHECK) {
        *value = token_is_any_case(token, "true") ? 1 : token_is_any_case(token, "false") ? 0 : -1;
        if (*value < 0) return false;
    } else if (o.type == COMBO) {
        *value = -1;
        for (int i = 0; i <= o.max; ++i)
            if (token_is_any_case(token, o.choices[i])) *value = i;
        if (*value < 0) return false;
    } else if (!read_number(s, value) || *value < o.min || *value > o.max) {
        return false;
    }
    return !next_token(after, token);
}

// "setoption name NAME value VALUE". Anything else is answered with what is wrong, and changes
// nothing.
void setoption_command(const char *args) {
    const char *s = args;
    Token token;
    if (!next_token(s, token) || !token_is(token, "name")) {
        std::printf("info string setoption needs a name: setoption name Move Overhead value N\n");
        std::fflush(stdout);
        return;
    }
    // The name is every word up to "value"; the value, every word after it.
    const char *name_start = s, *name_end = s;
    for (const char *p = s; next_token(p, token) && !token_is(token, "value");) name_end = s = p;
    while (name_start < name_end && is_blank(*name_start)) ++name_start;
    Option *option = nullptr;
    for (Option &o : options)
        if (words_are(name_start, name_end, o.name)) option = &o;
    long long value;
    if (!option) {
        std::printf("info string no option named %.*s\n", int(name_end - name_start), name_start);
    } else if (option->type == BUTTON) {
        option->changed();  // a button takes no value
    } else if (!next_token(s, token) || !read_value(*option, s, &value)) {
        if (option->type == SPIN)
            std::printf("info string %s takes %s from %lld to %lld; it stays %lld\n", option->name, option->unit,
                        option->min, option->max, *option->value);
        else if (option->type == COMBO)
            std::printf("info string %s takes %s or %s; it stays %s\n", option->name, option->choices[0],
                        option->choices[1], option->choices[*option->value]);
        else
            std::printf("info string %s takes true or false; it stays %s\n", option->name,
                        *option->value ? "true" : "false");
    } else {
        *option->value = value;
        option->changed();
    }
    std::fflush(stdout);
}

// The ply-0 move that a UCI move names ("e2e4", "e7e8q"), or -1. A promotion must carry its letter
// (the protocol's is lower case; upper case is taken too) and any other move must not.
int match_uci_move(const Token &token) {
    if (token.length != 4 && token.length != 5) return -1;
    char text[6] = {};
    std::memcpy(text, token.text, size_t(token.length));
    if (token.length == 5 && promotion_piece_of(text[4]) == EMPTY) return -1;
    const int index = match_move_text(text);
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
    forget_clock_readings();
    std::strcpy(accepted_position, "startpos");
}

void go_command(const char *args);

// The commands by their word, and what the listener of a running search does with them.
enum Listening {
    IGNORED,    // of no use during a search: dropped
    ANSWERED,   // "isready": answered at once, wherever it stands
    STOPS,      // "stop": ends the running search, unless a kept "go" stands before it
    PONDERHIT,  // "ponderhit": ends the pondering of the running search, unless a kept line stands before it
    WAITS,      // reads or changes the position or an option: kept until the search is over
    SEARCHES,   // "go": kept until the search is over; a "stop" or "quit" behind it belongs to its search
    QUITS,      // "quit": ends the search and the loop at once, unless a kept line stands before it: then
                // it ends every search at once until it runs in its turn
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
    {"go", SEARCHES, go_command},
    {"stop", STOPS, [](const char *) {}},
    {"ponderhit", PONDERHIT, [](const char *) {}},  // no search ponders: nothing to do
    {"quit", QUITS, [](const char *) {}},
    // Not of the protocol: the evaluation term by term, as other engines offer it.
    {"eval", WAITS, [](const char *) { print_eval_breakdown(); }},
    // Not of the protocol either: the search to a depth, node by node (docs/trace-format.md).
    {"trace", WAITS, [](const char *args) { trace_command(args, &lab_settings); }},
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

bool ponder_hit(bool searching);
bool search_open_ended();

// The first line kept in the queue that the running search hears: a "stop", which ends it at once, or
// a "go", to whose search every line behind it belongs; IGNORED when there is none.
Listening first_heard_in_queue() {
    for (const char *line = line_waiting() ? first_line() : nullptr; line; line = line_after(line)) {
        const Listening what = listening_of(line);
        if (what == SEARCHES || what == STOPS) return what;
    }
    return IGNORED;
}

// Lines that come while a search runs, or while its move waits for "stop", in the order they came:
// those kept before this search began, then the input. "isready" is answered at once, wherever it
// stands. A command that must wait is kept for after the search, and so is every line behind it.
// Until one is kept, "stop" ends this search, "ponderhit" its pondering, and "quit" the search and
// then the loop at once. Behind kept lines, "stop" still ends this search at once, unless a kept "go"
// stands before it (it belongs to that search), and stays in the queue in its turn; a kept "quit" ends
// every search until it runs, each with its move, and once it is kept no more input is read (it runs
// last). A kept command also ends a search without limits, which
// could otherwise end only on "stop", once what has arrived behind it is taken in too; so does the end
// of input. With `wait` set, the search is over and this waits for lines; without, it takes only what
// has arrived. Returns true when the search is to stop (or its move to be given).
bool answer_input(bool wait) {
    // Lines taken in before: what is of no use now is dropped, up to a line kept for its turn.
    for (Listening what;
         line_waiting() && (what = listening_of(first_line())) != WAITS && what != SEARCHES && what != QUITS;) {
        take_first_line(nullptr);
        if (what == ANSWERED) answer_isready();
        if (what == STOPS || (what == PONDERHIT && ponder_hit(!wait))) return true;
    }
    if (uci_input_closed()) return true;  // a "quit" waits
    const Listening heard = first_heard_in_queue();
    if (heard == STOPS) return true;
    bool go_kept = heard == SEARCHES;
    bool ends = search_open_ended() && line_waiting();
    for (const char *line; (line = receive_line(wait && !ends));) {
        const Listening what = listening_of(line);
        const bool kept_before = line != first_line();
        if (what == QUITS && !kept_before) {
            state = State::QUITTING;
            return true;
        }
        if (what != ANSWERED && (kept_before || what == WAITS || what == SEARCHES)) {
            ends = ends || search_open_ended();
            if (what == QUITS) close_uci_input();
            if (what == QUITS || (what == STOPS && !go_kept)) return true;
            go_kept = go_kept || what == SEARCHES;
            continue;  // kept
        }
        drop_last_line();
        if (what == ANSWERED) answer_isready();
        if (what == STOPS || (what == PONDERHIT && ponder_hit(!wait))) return true;
    }
    return ends || (search_open_ended() && uci_input_ended());
}

// The clock check's listener: never waits for input.
bool listen_during_search() {
    if (!answer_input(false)) return false;
    if (state != State::QUITTING) state = State::STOPPED;
    return true;
}

void print_score_of_no_move() {
    if (side_in_check(side_to_move))
        std::printf("info depth 0 score mate 0\n");
    else
        std::printf("info depth 0 score cp 0\n");
    std::fflush(stdout);
}

// The limits of "go"; NOT_GIVEN marks one that is absent (read_number never yields it). The root
// moves of "searchmoves" are those of the position that are legal, each once.
constexpr long long NOT_GIVEN = LLONG_MIN;
struct GoLimits {
    long long time_left[2] = {NOT_GIVEN, NOT_GIVEN}, increment[2] = {0, 0};
    long long move_time = NOT_GIVEN, depth = NOT_GIVEN, nodes = NOT_GIVEN, moves_to_go = 0, mate = NOT_GIVEN;
    bool infinite = false, ponder = false;
    Move search_moves[MAX_PLY_MOVES];
    int search_move_count = 0;
};
GoLimits go_limits;           // those of the running "go", which "ponderhit" puts in force
SearchLimits running_limits;  // the limits of the running search, as "go" or "ponderhit" made them

// The words of "go"; "searchmoves" takes the words up to the next of them as its moves.
const char *const go_words[] = {"searchmoves", "ponder", "wtime", "btime", "winc",     "binc",
                                "movestogo",   "depth",  "nodes", "mate",  "movetime", "infinite"};
bool is_go_word(const Token &token) {
    for (const char *word : go_words)
        if (token_is(token, word)) return true;
    return false;
}

bool legal_at_root(Move m) {
    if (!do_move(m)) return false;
    undo_move();
    return true;
}

// The moves after "searchmoves", up to the next word of "go". A word that names no legal move is named
// in an info string and left out; when none is left, every move is searched.
void read_search_moves(const char *&s, GoLimits &limits) {
    Token token;
    bool given = false;
    for (const char *p = s; next_token(p, token) && !is_go_word(token); s = p) {
        given = true;
        const int index = match_uci_move(token);
        if (index < 0 || !legal_at_root(move_stack[index].move)) {
            std::printf("info string searchmoves: %.*s is no legal move here; left out\n", token.length, token.text);
            continue;
        }
        const Move m = move_stack[index].move;
        bool known = false;
        for (int i = 0; i < limits.search_move_count; ++i) known = known || limits.search_moves[i] == m;
        if (!known && limits.search_move_count < MAX_PLY_MOVES) limits.search_moves[limits.search_move_count++] = m;
    }
    if (given && limits.search_move_count == 0)
        std::printf("info string searchmoves: no legal move among them; every move is searched\n");
    std::fflush(stdout);
}

// The least number that a word of "go" takes: a depth, a node count and a mate are 1 or more, a
// movetime 0 or more. The others take any number (a clock may have run out below zero): LLONG_MIN.
long long least_number_of(const Token &word) {
    if (token_is(word, "depth") || token_is(word, "nodes") || token_is(word, "mate")) return 1;
    return token_is(word, "movetime") ? 0 : LLONG_MIN;
}

// The number after a word of "go", into `target`. A word without a number, or with one below its
// least, is named in an info string and left out: the search runs as if it had not been given.
void read_go_number(const char *&s, const Token &word, long long *target) {
    long long value;
    const long long least = least_number_of(word);
    if (!read_number(s, &value))
        std::printf("info string go: %.*s without a number, ignored\n", word.length, word.text);
    else if (value < least)
        std::printf("info string go: %.*s %lld ignored, it takes a number from %lld\n", word.length, word.text, value,
                    least);
    else
        *target = value;
    std::fflush(stdout);
}

void read_go_limits(const char *s, GoLimits &limits) {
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
                            : token_is(token, "mate")      ? &limits.mate
                                                           : nullptr;
        if (target) read_go_number(s, token, target);
        if (token_is(token, "infinite")) limits.infinite = true;
        if (token_is(token, "ponder")) limits.ponder = true;
        if (token_is(token, "searchmoves")) read_search_moves(s, limits);
    }
}

// The search limits of "go": the allowance in milliseconds, the depth, the node limit and the
// mate to prove. A search that has none of the first three is open-ended. Iterations deeper than
// MAX_PLY would search the same tree again, since no node lies deeper. A clock given for the other
// side only leaves the side to move no time: it moves at once, at the least depth.
SearchLimits search_limits_of(const GoLimits &limits) {
    long long allowance = LLONG_MAX;
    const bool no_time = !limits.infinite && limits.time_left[side_to_move] == NOT_GIVEN &&
                         limits.time_left[side_to_move ^ 1] != NOT_GIVEN;
    if (!limits.infinite) {
        if (limits.move_time != NOT_GIVEN) allowance = limits.move_time < 0 ? 0 : limits.move_time;
        const long long left = limits.time_left[side_to_move];
        if (left != NOT_GIVEN) {
            const long long togo = limits.moves_to_go < INT_MAX ? limits.moves_to_go : INT_MAX;
            const long long overhead =
                measured_overhead_ms > move_overhead_ms ? measured_overhead_ms : move_overhead_ms;
            const long long share = game_clock_share_ms(left, limits.increment[side_to_move], int(togo), int(overhead));
            if (share < allowance) allowance = share;
        }
    }
    SearchLimits search;
    search.allowance_ms = int32_t(allowance > INT32_MAX ? INT32_MAX : allowance);
    const long long depth = no_time ? 1 : limits.depth == NOT_GIVEN ? MAX_PLY : limits.depth;
    search.depth = int(depth < 1 ? 1 : depth < MAX_PLY ? depth : MAX_PLY);
    search.nodes = limits.nodes == NOT_GIVEN ? LLONG_MAX : limits.nodes < 1 ? 1 : limits.nodes;
    const long long mate = limits.mate == NOT_GIVEN || limits.mate < 1 ? 0 : limits.mate;
    search.mate = int(mate < MATE_LIMIT_MAX ? mate : MATE_LIMIT_MAX);
    search.first_iteration_ends = true;
    return search;
}

// "go ponder": the search thinks on the opponent's time, without any limit, until "ponderhit" puts the
// limits of its "go" in force or "stop" ends it.
SearchLimits pondering_limits() {
    SearchLimits limits;
    limits.depth = MAX_PLY;
    limits.first_iteration_ends = true;
    return limits;
}

// Whether the running search gives its move only after "stop": "go infinite", and a search that
// ponders.
bool search_infinite() { return go_limits.infinite || go_limits.ponder; }

// Whether the running search has no limit of its own: it is infinite, or its "go" gives no limit but
// for "mate".
bool search_open_ended() {
    if (state == State::IDLE) return false;  // a trace's search, say: it ends at its depth
    const GoLimits &l = go_limits;
    const bool no_time = l.time_left[side_to_move] == NOT_GIVEN && l.time_left[side_to_move ^ 1] != NOT_GIVEN;
    return search_infinite() || (l.move_time == NOT_GIVEN && l.time_left[side_to_move] == NOT_GIVEN &&
                                 l.depth == NOT_GIVEN && l.nodes == NOT_GIVEN && !no_time);
}

// Whether the move of a search that is over waits for "stop" (or "ponderhit"): an infinite search's,
// and that of a "go mate" without other limits until the mate is proven.
bool move_waits() {
    const bool mate_only = running_limits.mate > 0 && search_open_ended() && !search_infinite();
    return search_infinite() || (mate_only && !mate_limit_reached(running_limits.mate, search_progress.finished_score));
}

// "ponderhit" while a search ponders: the limits of its "go" count from now on, the clock share taken
// now and the node limit counted from here. Returns whether the search is to stop at once: when it is
// over (not `searching`), unless its move still waits for "stop"; when it runs, if it has already
// gone as deep as its limits ask.
bool ponder_hit(bool searching) {
    if (!go_limits.ponder) return false;
    go_limits.ponder = false;
    if (state == State::PONDERING) state = State::SEARCHING;
    running_limits = search_limits_of(go_limits);
    if (!searching) return !move_waits();
    restart_limits_now(running_limits);
    return search_progress.depth > running_limits.depth ||
           mate_limit_reached(running_limits.mate, search_progress.finished_score);
}

// Takes in the lines that have arrived and that the search has not heard (all of them, when it was too
// short to listen), up to a "quit", to be run in their turn: a "quit" behind a command that was sent
// before it waits for that command, however short the search before them was.
void take_in_arrived_lines() {
    for (const char *line; (line = receive_line(false));)
        if (listening_of(line) == QUITS) close_uci_input();
}

// "bestmove", and while the Ponder option is set the reply that the move's line expects, to ponder on.
void print_bestmove(Move best) {
    std::printf("bestmove ");
    if (move_word(best) == 0) {
        std::printf("0000");
    } else {
        print_move(best);
        if (ponder_option && best == pv_moves[0][0] && given_line_length() > 1) {
            std::printf(" ponder ");
            print_move(pv_moves[0][1]);
        }
    }
    std::printf("\n");
    std::fflush(stdout);
}

// "go": searches and answers "bestmove". A search stopped before any root move was searched to the end
// still answers with a legal move (one of "searchmoves", when they are given). When the move comes from
// an iteration that was cut off, its line is printed first, so that the last line names the move.
// At "go": what the side's clock says of the last move against the engine's own time for it.
void watch_clock() {
    const long long left = go_limits.time_left[side_to_move], before = clock_at_go_ms[side_to_move];
    if (left != NOT_GIVEN && before >= 0 && !go_limits.ponder) {
        const long long increment = go_limits.increment[side_to_move];
        measured_overhead_ms = measured_overhead_after(
            measured_overhead_ms, observed_overhead_ms(before, allowance_at_go_ms[side_to_move], increment, left));
    }
    clock_at_go_ms[side_to_move] = left == NOT_GIVEN || go_limits.ponder || left < 0 ? -1 : left;
}

void go_command(const char *args) {
    go_limits = GoLimits{};
    read_go_limits(args, go_limits);
    watch_clock();
    limit_root_moves(go_limits.search_moves, go_limits.search_move_count);
    keep_root_moves();
    running_limits = go_limits.ponder ? pondering_limits() : search_limits_of(go_limits);
    state = go_limits.ponder ? State::PONDERING : State::SEARCHING;
    allowance_at_go_ms[side_to_move] = running_limits.allowance_ms;
    search_progress = SearchProgress{};
    Move best = first_legal_move();
    if (move_word(best) == 0) {
        print_score_of_no_move();
    } else {
        uci_search(running_limits, 0);
        if (move_word(pv_moves[0][0]) != 0) best = pv_moves[0][0];
        if (state != State::QUITTING) print_unfinished_iteration();
    }
    if ((state == State::SEARCHING || state == State::PONDERING) && move_waits()) {
        state = State::MOVE_WAITING;
        answer_input(true);
    }
    if (root_moves_limited()) {
        limit_root_moves(nullptr, 0);
        generate_moves();  // the root's list held only those moves
    }
    if (state == State::QUITTING) return;  // no move: the program ends
    state = State::IDLE;
    go_limits = GoLimits{};
    print_bestmove(best);
    take_in_arrived_lines();
}

}  // namespace

// The lab plays at full strength without variety; a level searches with the specified search, as it
// was calibrated.
void uci_search(const SearchLimits &limits, int quiet) {
    if (search_value == SEARCH_LAB && current_level == FULL_STRENGTH && !variety_wanted) {
        SearchSettings settings{limits, LevelSearch{}};
        settings.lab = true;
        settings.lab_switches = lab_settings;
        iterate_search(settings, quiet);
    } else {
        search_at_level(limits, quiet);
    }
}

void uci_default_options() { reset_options(); }

void uci_loop() {
    // Nothing is kept from an earlier run of the loop in the same process (a test's or a fuzzer's).
    reset_uci_input();
    reset_options();
    state = State::IDLE;
    thinking_format = UCI_INFO_LINES;
    search_listener = listen_during_search;
    std::printf("\n");  // ends the line of the console's prompt
    identify();
    measured_overhead_ms = 0;
    new_game();
    for (;;) {
        if (!line_waiting() && !receive_line(true)) return;  // the end of input ends the program
        take_first_line(command);
        const char *rest;
        const Command *c = find_command(command, &rest);
        if (!c) continue;
        if (c->during_search == QUITS) return;
        c->run(rest);
        if (state == State::QUITTING) return;  // "quit" came during a search with nothing kept before it
        state = State::IDLE;                   // a trace that "stop" ended
    }
}
