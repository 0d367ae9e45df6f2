// Text: the few pieces of reading and writing that the position set-up and the front ends share.
// Squares and moves in coordinate notation ("e2e4", "e7e8q"), white space, decimal numbers, words.
#pragma once

#include "position/types.h"

// White space as the C library counts it; a blank is a space or a tab, what separates FEN fields.
inline bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
inline bool is_blank(int c) { return c == ' ' || c == '\t'; }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Numbers are read to their last digit whatever their length; past this bound, far beyond the range of
// any setting, they stay at it.
constexpr long long NUMBER_BOUND = 1000000000000000000;  // 10^18
inline long long append_digit(long long value, int digit) {
    return value >= NUMBER_BOUND / 10 ? NUMBER_BOUND : value * 10 + (digit - '0');
}

// Reads a decimal number at `s`: an optional sign, then one or more digits. Returns the text after it,
// or nullptr (and leaves *value alone) when no number stands there.
const char *parse_decimal(const char *s, long long *value);

// Clamps a number into the int range.
int clamp_to_int(long long v);

// The first white-space-delimited word of `text` (at most 255 characters; the rest is cut off), or
// false when there is none.
bool first_word(const char *text, char word[256]);

// The square that two characters name ("e4": a letter a-h, a digit 1-8), or NO_SQUARE.
int parse_square(const char *text);

// The move's text: four characters, or five with a lower-case promotion letter, and a '\0'.
void move_text(Move m, char text[6]);
void print_move(Move m);

// The promotion piece that a letter names: n, b, r or q in either case; EMPTY for any other.
int promotion_piece_of(char letter);

// The move_stack index of the ply-0 move that `text` names, or -1. The first four characters must be
// two squares. For a promotion the fifth chooses the piece (promotion_piece_of), and a text of four
// characters makes a queen; any other fifth character names no move. For any other move the
// characters after the fourth are not looked at.
int match_move_text(const char *text);
