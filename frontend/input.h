// Reading commands from standard input through the engine's own buffer, so that words, numbers and
// lines of any length are read safely and the end of input is seen wherever it comes.
#pragma once

#include <cstddef>

// Reads one word to its end: skips white space (newlines included), then takes characters up to the
// next white space. A word longer than capacity - 1 characters sets *too_long, and `word` holds its
// first capacity - 1; the rest of it is read and dropped, never taken for the next word. Returns false
// at the end of input.
bool input_read_word(char *word, int capacity, bool *too_long);

// Reads a decimal number as "%d" does: skips white space, then an optional sign and digits. Returns
// false, leaving the text after the white space unread, when no number stands there. A number beyond
// the int range is clamped to it.
bool input_read_int(int *value);

// Reads one line to its end, without its newline and without a carriage return just before that. A
// line longer than capacity - 1 characters (the carriage return not counted) sets *too_long, and
// `line` holds its first capacity - 1; the rest of it is read and dropped, never taken for the next
// line. Returns false at the end of input.
bool input_read_line(char *line, int capacity, bool *too_long);

// Reads the rest of the line as its blank-separated words with one blank between each, leading and
// trailing blanks dropped. When they need more than capacity - 1 characters, `text` is left empty and
// *too_long set. Returns false at the end of input.
bool input_read_fields(char *text, int capacity, bool *too_long);

// Takes the next bytes of the input line by line, for a reader that must not wait for a whole line: up
// to `room` bytes into `dst`, ending after a newline, which sets *line_ended. Without `wait` it takes
// only what has already arrived, and returns 0 when nothing has; with `wait` it waits for at least one
// byte. Returns -1 at the end of input.
int input_take_line_part(char *dst, int room, bool wait, bool *line_ended);

// Reads from `data` instead of standard input (for tests and fuzzing); nullptr goes back to standard
// input. Either way the buffer starts empty.
void input_use_memory(const char *data, size_t size);
