// The front ends: the console command loop (the program's entry), the XBoard protocol loop and the
// benchmark.
#pragma once

// Plays at the "oxel> " prompt until "bye", the end of input, or the end of an XBoard session that the
// word "xboard" started. Returning ends the program with exit status 0.
void console_loop();

// Serves a GUI over the XBoard protocol until "quit" or the end of input.
void xboard_loop();

// Each loop is its start followed by its step until the step returns false. A step is one pass: the
// computer's move when it is the computer's turn, otherwise one command (or move) read from the input.
// False means the loop ends: "bye", "quit", the end of input, or the end of the XBoard or UCI session
// that the console's "xboard" or "uci" began. Tests run the steps one by one to look at the engine
// between them.
void console_start();
bool console_step();
void xboard_start();
bool xboard_step();

// Speaks the UCI protocol until "quit" or the end of input; "quit" during a search ends the search and
// the loop at once.
void uci_loop();

// Counts the leaves of the tree of legal moves `depth` plies deep, for each root move and in all, and
// reports them with the time taken and the speed.
void run_perft(int depth);

// The deepest perft allowed; a fuzzer lowers it, since it finds a perft of any depth at once.
extern int perft_depth_limit;

// Searches the benchmark position three times to depth 5 and reports nodes, best time and speed.
// The benchmark position stays on the board.
void run_benchmark();

// Prints "Nodes per second: R" for `nodes` in `ms` milliseconds, or "(invalid)" when ms is 0.
void print_speed(double nodes, long ms);

// Reads a number the way sscanf(line, "<word> %d") would: `word` must open the line, then blanks and
// a decimal number follow. A number beyond the long long range is clamped to it.
bool scan_command_number(const char *line, const char *word, long long *value);

// The first white-space-delimited word of `line` (at most 255 characters), or false when there is none.
bool first_word(const char *line, char word[256]);

// Clamps a long long into the int range.
int clamp_to_int(long long v);
