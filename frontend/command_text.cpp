/*
 * Reads numbers and words out of command lines, skipping leading white space and bounding what it
 * stores.
 */
#include <climits>
#include <cstring>

#include "frontend/frontend.h"

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

// On false, *value is left untouched. No space is needed after the word, so "sd7" gives 7.
bool scan_command_number(const char *line, const char *word, long long *value) {
    size_t n = std::strlen(word);
    if (std::strncmp(line, word, n) != 0) return false;
    const char *s = line + n;
    while (is_space(*s)) ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    if (*s < '0' || *s > '9') return false;
    long long v = 0;
    // Capping before the multiplication keeps v * 10 + 9 from overflowing; an overlong number
    // stays huge, though not exact.
    for (; *s >= '0' && *s <= '9'; ++s) v = v > LLONG_MAX / 20 ? LLONG_MAX / 20 : v * 10 + (*s - '0');
    *value = negative ? -v : v;
    return true;
}

bool first_word(const char *line, char word[256]) {
    while (is_space(*line)) ++line;
    int n = 0;
    while (*line && !is_space(*line) && n < 255) word[n++] = *line++;
    word[n] = '\0';
    return n > 0;
}

int clamp_to_int(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }
