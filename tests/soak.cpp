// The random soak: thousands of seeded random steps through the console and XBoard loops, legal and
// illegal moves and commands in any order, with the engine checked after every step: the board arrays,
// the sides, search_ply, the game record's bounds, the hashing build's key, the ply-0 list, and that
// taking back every recorded move leads exactly to the position at which the record was last emptied.
//
// Usage: soak [seed [steps]]. A run is reproducible from its seed: the jumping clock ends every search
// at its first clock check, so nothing depends on the speed of the machine. The engine's output goes
// to /dev/null; a fault is reported on standard error with the seed, the step and the last commands.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine_checks.h"
#include "frontend/console.h"
#include "frontend/input.h"
#include "frontend/xboard.h"
#include "position/position.h"

namespace {

uint64_t random_state;

// splitmix64: the same sequence on every machine.
uint64_t next_random() {
    uint64_t z = (random_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

int below(int n) { return int(next_random() % uint64_t(n)); }

const char *pick(const char *const *choices, int count) { return choices[below(count)]; }

constexpr int COMMAND_CAPACITY = 1024;

// Appends the coordinate text of a square.
char *put_square(char *out, int square) {
    *out++ = char('a' + (square & 7));
    *out++ = char('8' - (square >> 3));
    return out;
}

// A move of the ply-0 list (which may still be refused as illegal), sometimes with a promotion letter
// that the loop reads or one that it does not, and sometimes with text after it.
void listed_move(char *out) {
    const int count = ply_end[0] - ply_start[0];
    if (count == 0) {
        std::strcpy(out, "e2e4");
        return;
    }
    const Move m = move_stack[ply_start[0] + below(count)].move;
    out = put_square(out, m.from_square);
    out = put_square(out, m.to_square);
    static const char letters[] = "NBRQnbrqx";
    if (below(3) == 0) *out++ = letters[below(int(sizeof letters) - 1)];
    if (below(20) == 0) out += std::sprintf(out, "%s", below(2) ? "xyz" : "e2e4");
    *out = '\0';
}

// Two random squares: mostly no move at all, now and then one of the other side.
void random_squares(char *out) {
    out = put_square(out, below(64));
    out = put_square(out, below(64));
    *out = '\0';
}

// Anything: random bytes, short or longer than a word or line can be.
void garbage(char *out) {
    const int length = 1 + (below(4) == 0 ? below(600) : below(12));
    for (int i = 0; i < length; ++i) {
        int c = below(4) ? 33 + below(94) : below(256);
        out[i] = char(c == 0 ? 'z' : c);
    }
    out[length] = '\0';
}

// A number for "st", "sd" or "time": small, zero or negative, huge, or no number at all.
void with_number(char *out, const char *word) {
    static const char *const odd[] = {"", " -3", " 0", " 99999999999", " x", " +2", " 2147483647"};
    if (below(2))
        std::sprintf(out, "%s %d", word, 1 + below(4));
    else
        std::sprintf(out, "%s%s", word, pick(odd, 7));
}

// "perft" with a small depth, one it refuses, or none; each perft leaves the position as it was.
void perft_command(char *out) {
    static const char *const depths[] = {" 1", " 2", " 3", " 0", " -2", " 32", "", " x"};
    std::sprintf(out, "perft%s", pick(depths, 8));
}

// "trace" with a small depth in either form, one it refuses, or none. The jumping clock stops every
// traced search at its first check, as it stops every other.
void trace_words(char *out) {
    static const char *const args[] = {" 1", " 2 compact", " 3", " 0", " 32", "", " x", " 2 tree"};
    std::sprintf(out, "trace%s", pick(args, 8));
}

// "setboard" with a position to start a game from: with castling rights, an en-passant square,
// promotions to come, mates and stalemates near; or one it refuses, and nothing changes.
void setboard_command(char *out) {
    static const char *const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80",
        "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 trailing",
        "8/8/8/8/8/8/8/8 w - - 0 1",
        "4k3/8/8/8/8/8/8/4K2R b K - 0 1 x",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
        "4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1",
        "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
        "not a position",
    };
    std::sprintf(out, "setboard %s", pick(fens, 15));
}

// A kind of step, with its weight among the kinds of its loop: a fixed command, or a maker of one.
// TO_XBOARD stands for the console's "xboard", which the soak carries out itself, since the word
// would run the whole XBoard loop in one step. The kinds that take moves back or empty the record
// are marked, so that long games can do without most of them.
enum Next { STAY, TO_XBOARD };

struct Kind {
    int weight;
    const char *text;
    void (*make)(char *out);
    bool shortens_game;
    Next next;
};

const Kind console_kinds[] = {
    {48, nullptr, listed_move, false, STAY},
    {7, nullptr, random_squares, false, STAY},
    {4, nullptr, garbage, false, STAY},
    {12, "undo", nullptr, true, STAY},
    {3, "new", nullptr, true, STAY},
    {6, "on", nullptr, false, STAY},
    {3, "off", nullptr, false, STAY},
    {4, nullptr, [](char *out) { with_number(out, "st"); }, false, STAY},
    {5, nullptr, [](char *out) { with_number(out, "sd"); }, false, STAY},
    {3, nullptr, [](char *out) { with_number(out, "level"); }, false, STAY},
    {1, "d", nullptr, false, STAY},
    {1, "help", nullptr, false, STAY},
    {1, "Help", nullptr, false, STAY},
    {1, "bench", nullptr, true, STAY},
    {1, "bye", nullptr, true, STAY},
    {1, nullptr, perft_command, false, STAY},
    {1, nullptr, trace_words, false, STAY},
    {2, nullptr, setboard_command, true, STAY},
    {1, nullptr, nullptr, true, TO_XBOARD},
};

const Kind xboard_kinds[] = {
    {39, nullptr, listed_move, false, STAY},
    {6, nullptr, random_squares, false, STAY},
    {4, nullptr, garbage, false, STAY},
    {8, "undo", nullptr, true, STAY},
    {6, "remove", nullptr, true, STAY},
    {3, "new", nullptr, true, STAY},
    {3, "white", nullptr, true, STAY},
    {3, "black", nullptr, true, STAY},
    {7, "force", nullptr, false, STAY},
    {6, "go", nullptr, false, STAY},
    {2, nullptr, [](char *out) { with_number(out, "st"); }, false, STAY},
    {4, nullptr, [](char *out) { with_number(out, "sd"); }, false, STAY},
    {2, nullptr, [](char *out) { with_number(out, "time"); }, false, STAY},
    {2, "hint", nullptr, false, STAY},
    {4, nullptr,
     [](char *out) {
         static const char *const others[] = {"xboard", "", " ", "protover 2", "post", "level 40 5 0", " e2e4", "\t"};
         std::strcpy(out, pick(others, 8));
     },
     false, STAY},
    {2, "quit", nullptr, true, STAY},
};

template <int N>
const Kind &pick_kind(const Kind (&kinds)[N]) {
    int total = 0;
    for (const Kind &k : kinds) total += k.weight;
    int r = below(total);
    for (const Kind &k : kinds) {
        if (r < k.weight) return k;
        r -= k.weight;
    }
    return kinds[0];
}

// Some runs of the program play long games: there, most steps that would take moves back or empty
// the record become moves.
bool long_games;

// Writes the next command of the loop into `out`; the first kind of each table is a listed move.
const Kind &next_command(bool xboard, char *out) {
    const Kind *kind = xboard ? &pick_kind(xboard_kinds) : &pick_kind(console_kinds);
    if (long_games && kind->shortens_game && below(10) != 0) kind = xboard ? &xboard_kinds[0] : &console_kinds[0];
    if (kind->make)
        kind->make(out);
    else
        std::strcpy(out, kind->text ? kind->text : "xboard");
    return *kind;
}

// The last commands, for the report of a fault.
constexpr int HISTORY = 24;
char history[HISTORY][COMMAND_CAPACITY + 16];
int history_count;

void remember(const char *loop, const char *command) {
    char *slot = history[history_count++ % HISTORY];
    std::snprintf(slot, COMMAND_CAPACITY + 16, "%s: %.80s", loop, command);
}

[[noreturn]] void report(uint64_t seed, long step, const char *fault) {
    std::fprintf(stderr, "soak seed %llu, step %ld: %s\nlast commands, oldest first:\n", (unsigned long long)seed, step,
                 fault);
    for (int i = history_count > HISTORY ? history_count - HISTORY : 0; i < history_count; ++i)
        std::fprintf(stderr, "  %s\n", history[i % HISTORY]);
    std::exit(1);
}

}  // namespace

int main(int argc, char **argv) {
    const uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const long steps = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 20000;
    random_state = seed;
    if (!std::freopen("/dev/null", "w", stdout)) return 2;

    bool xboard = false;
    long xboard_steps = 0, starts = 0, emptied = 0, taken_back = 0;
    auto start_program = [&] {
        console_start();
        xboard = false;
        long_games = starts > 0 && below(3) == 0;
        ++starts;
    };
    start_program();
    Snapshot base = snapshot();
    int longest_game = 0;
    static char command[COMMAND_CAPACITY + 2];

    for (long step = 1; step <= steps; ++step) {
        const Kind &kind = next_command(xboard, command);
        remember(xboard ? "xboard" : "console", command);
        if (kind.next == TO_XBOARD) {
            xboard_start();
            xboard = true;
        } else {
            std::strcat(command, "\n");
            input_use_memory(command, std::strlen(command));
            const bool going = xboard ? xboard_step() : console_step();
            xboard_steps += xboard;
            if (!going) start_program();  // "bye", "quit", or the end of this step's input at a word
        }

        if (const char *fault = state_fault()) report(seed, step, fault);
        if (const char *fault = reference_fault()) report(seed, step, fault);
        if (game_length == 0) {
            base = snapshot();
            ++emptied;
        } else {
            ++taken_back;
            if (game_length > longest_game) longest_game = game_length;
        }
        if (const char *fault = take_back_fault(base)) report(seed, step, fault);
    }
    input_use_memory(nullptr, 0);

    std::fprintf(stderr,
                 "soak seed %llu: %ld steps (%ld under XBoard), %ld starts, record empty after %ld, "
                 "%ld take-backs checked, longest game %d moves: no fault\n",
                 (unsigned long long)seed, steps, xboard_steps, starts, emptied, taken_back, longest_game);
    // A soak that never got a game going, or never reached the XBoard loop, has tested little.
    if (steps >= 1000 && (longest_game < 10 || xboard_steps == 0)) {
        std::fprintf(stderr, "the soak did not reach long games and both loops\n");
        return 1;
    }
    return 0;
}
