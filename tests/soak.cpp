// The random soak: thousands of seeded random steps through both loops, legal and illegal moves and
// commands in any order, with the engine checked after every step: the board arrays, the sides,
// search_ply, the game record's bounds, the hashing build's key, the ply-0 list, and that taking back
// every recorded move leads exactly to the position at which the record was last emptied.
//
// Usage: soak [seed [steps]]. A run is reproducible from its seed: the jumping clock ends every search
// at its first clock check, so nothing depends on the speed of the machine. The engine's output goes
// to /dev/null; a fault is reported on standard error with the seed, the step and the last commands.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine_checks.h"
#include "frontend/frontend.h"
#include "frontend/input.h"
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

// The next console command. "xboard" and "bye" are not sent: the soak itself starts the XBoard loop
// and the program again, as those words would.
enum Next { STAY, TO_XBOARD, RESTART };

Next console_command(char *out) {
    const int r = below(100);
    if (r < 40) {
        listed_move(out);
    } else if (r < 47) {
        random_squares(out);
    } else if (r < 51) {
        garbage(out);
    } else if (r < 63) {
        std::strcpy(out, "undo");
    } else if (r < 66) {
        std::strcpy(out, "new");
    } else if (r < 72) {
        std::strcpy(out, "on");
    } else if (r < 75) {
        std::strcpy(out, "off");
    } else if (r < 79) {
        with_number(out, "st");
    } else if (r < 84) {
        with_number(out, "sd");
    } else if (r < 86) {
        static const char *const quiet[] = {"d", "help", "Help", "undo undo"};
        std::strcpy(out, pick(quiet, 4));
    } else if (r < 87) {
        std::strcpy(out, below(4) ? "bench" : "bye");
        return std::strcmp(out, "bye") ? STAY : RESTART;
    } else if (r < 89) {
        return TO_XBOARD;
    } else {
        listed_move(out);
    }
    return STAY;
}

Next xboard_command(char *out) {
    const int r = below(100);
    if (r < 36) {
        listed_move(out);
    } else if (r < 42) {
        random_squares(out);
    } else if (r < 46) {
        garbage(out);
    } else if (r < 54) {
        std::strcpy(out, "undo");
    } else if (r < 60) {
        std::strcpy(out, "remove");
    } else if (r < 63) {
        std::strcpy(out, "new");
    } else if (r < 66) {
        std::strcpy(out, "white");
    } else if (r < 69) {
        std::strcpy(out, "black");
    } else if (r < 76) {
        std::strcpy(out, "force");
    } else if (r < 82) {
        std::strcpy(out, "go");
    } else if (r < 84) {
        with_number(out, "st");
    } else if (r < 88) {
        with_number(out, "sd");
    } else if (r < 90) {
        with_number(out, "time");
    } else if (r < 92) {
        std::strcpy(out, "hint");
    } else if (r < 96) {
        static const char *const others[] = {"xboard", "", " ", "protover 2", "post", "level 40 5 0", " e2e4", "\t"};
        std::strcpy(out, pick(others, 8));
    } else if (r < 97) {
        if (below(3)) return RESTART;
        std::strcpy(out, "quit");
    } else {
        listed_move(out);
    }
    return STAY;
}

// Some runs of the program play long games: there, most commands that would take moves back or empty
// the record become moves.
bool long_games;

bool shortens_game(Next next, const char *command) {
    static const char *const words[] = {"undo", "remove", "new", "white", "black", "bench", "quit"};
    if (next != STAY) return true;
    for (const char *word : words)
        if (!std::strncmp(command, word, std::strlen(word))) return true;
    return false;
}

Next next_command(bool xboard, char *out) {
    Next next = xboard ? xboard_command(out) : console_command(out);
    if (long_games && shortens_game(next, out) && below(10) != 0) {
        listed_move(out);
        next = STAY;
    }
    return next;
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
    std::fprintf(stderr, "soak seed %llu, step %ld: %s\nlast commands, oldest first:\n", (unsigned long long)seed,
                 step, fault);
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
    long xboard_steps = 0, restarts = -1, emptied = 0, taken_back = 0;
    auto start_program = [&] {
        console_start();
        xboard = false;
        long_games = restarts >= 0 && below(3) == 0;
        ++restarts;
    };
    start_program();
    Snapshot base = snapshot();
    int longest_game = 0;
    static char command[COMMAND_CAPACITY + 2];

    for (long step = 1; step <= steps; ++step) {
        const Next next = next_command(xboard, command);
        if (next == TO_XBOARD) {
            remember("console", "xboard");
            xboard_start();
            xboard = true;
        } else if (next == RESTART) {
            remember(xboard ? "xboard" : "console", "(the program starts again)");
            start_program();
        } else {
            remember(xboard ? "xboard" : "console", command);
            std::strcat(command, "\n");
            input_use_memory(command, std::strlen(command));
            const bool going = xboard ? xboard_step() : console_step();
            xboard_steps += xboard;
            if (!going) start_program();  // "quit", or the end of this step's input at a word
        }

        if (const char *fault = state_fault()) report(seed, step, fault);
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
                 (unsigned long long)seed, steps, xboard_steps, restarts, emptied, taken_back, longest_game);
    // A soak that never got a game going, or never reached the XBoard loop, has tested little.
    if (steps >= 1000 && (longest_game < 10 || xboard_steps == 0)) {
        std::fprintf(stderr, "the soak did not reach long games and both loops\n");
        return 1;
    }
    return 0;
}
