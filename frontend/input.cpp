/*
 * Feeds the command readers from one buffer, filled from standard input or from a block of memory.
 * The readers look at bytes through peek and consume them by advancing buffer_pos, and fill
 * fetches more when the unread bytes run out. As they share that position, words, numbers and
 * lines can be read in any mixture, each reader starting where the last one stopped.
 */
#include "frontend/input.h"

#include <climits>
#include <cstring>

#include "platform/system.h"
#include "position/text.h"

namespace {

constexpr int BUFFER_SIZE = 4096;
char buffer[BUFFER_SIZE];
int buffer_pos, buffer_len;
bool at_end;

const char *memory_data;  // the memory source, when one is set
size_t memory_left;

// Reads more bytes behind those still unread; false when there are none (end of input).
bool fill() {
    // The end is remembered, so standard input is not read again once it has reported it.
    if (at_end) return false;
    if (buffer_pos > 0) {
        std::memmove(buffer, buffer + buffer_pos, size_t(buffer_len - buffer_pos));
        buffer_len -= buffer_pos;
        buffer_pos = 0;
    }
    // At most one byte is still unread here, since peek looks no further than one place ahead, so
    // there is always room. A read into no room would return 0 and pass for the end of input.
    size_t room = size_t(BUFFER_SIZE - buffer_len);
    if (memory_data) {
        size_t n = memory_left < room ? memory_left : room;
        std::memcpy(buffer + buffer_len, memory_data, n);
        memory_data += n;
        memory_left -= n;
        buffer_len += int(n);
        if (n == 0) at_end = true;
        return n > 0;
    }
    const int n = read_standard_input(buffer + buffer_len, int(room));
    buffer_len += n;
    at_end = n == 0;
    return n > 0;
}

// The byte `ahead` places after the next one, or -1 when the input ends before it.
int peek(int ahead = 0) {
    // The index is worked out anew on each pass because fill moves the unread bytes to the front
    // and resets buffer_pos.
    while (buffer_pos + ahead >= buffer_len)
        if (!fill()) return -1;
    // The cast keeps a byte of 0xFF from turning into -1, the mark for the end.
    return (unsigned char)buffer[buffer_pos + ahead];
}

int get() {
    int c = peek();
    if (c >= 0) ++buffer_pos;
    return c;
}

void skip_space() {
    while (is_space(peek())) ++buffer_pos;
}

// Whether bytes (or the end of input) can be read at once, without waiting.
bool input_waiting() { return buffer_pos < buffer_len || memory_data || at_end || standard_input_waiting(); }

}  // namespace

bool input_read_word(char *word, int capacity, bool *too_long) {
    skip_space();
    if (peek() < 0) return false;
    int n = 0;
    *too_long = false;
    // The white space that ends the word stays unread, so a line reader called next still finds
    // the newline.
    for (int c; (c = peek()) >= 0 && !is_space(c); ++buffer_pos) {
        if (n < capacity - 1)
            word[n++] = char(c);
        else
            *too_long = true;
    }
    word[n] = '\0';
    return true;
}

bool input_read_int(int *value) {
    skip_space();
    // The sign is only looked at until a digit is seen behind it: for "-x" the call fails with the
    // "-" still unread.
    int sign_length = (peek() == '-' || peek() == '+') ? 1 : 0;
    if (!is_digit(peek(sign_length))) return false;
    bool negative = peek() == '-';
    buffer_pos += sign_length;
    long long v = 0;
    while (is_digit(peek())) v = append_digit(v, get());
    *value = clamp_to_int(negative ? -v : v);
    return true;
}

bool input_read_line(char *line, int capacity, bool *too_long) {
    if (peek() < 0) return false;
    int n = 0, c, last = -1;
    long long length = 0;  // of the whole line, however long
    while ((c = get()) >= 0 && c != '\n') {
        if (n < capacity - 1) line[n++] = char(c);
        ++length;
        last = c;
    }
    // For "go\r\n" the length drops from 3 to 2, and the next line cuts the stored text to "go".
    if (last == '\r') --length;
    if (n > length) n = int(length);  // the carriage return was kept: drop it
    *too_long = length > capacity - 1;
    line[n] = '\0';
    return true;
}

bool input_read_fields(char *text, int capacity, bool *too_long) {
    *too_long = false;
    int n = 0, c;
    bool blank = false;
    while ((c = get()) >= 0 && c != '\n') {
        if (is_space(c)) {
            // Leading blanks are dropped as n is still 0; trailing ones because a blank is written
            // only ahead of a following character.
            blank = n > 0;
            continue;
        }
        // Counts the pending blank and leaves a byte for the terminator: "ab cd" fits a capacity
        // of 6 but not 5.
        if (n + (blank ? 2 : 1) >= capacity) {
            *too_long = true;
            continue;
        }
        if (blank) text[n++] = ' ';
        text[n++] = char(c);
        blank = false;
    }
    text[*too_long ? 0 : n] = '\0';
    // An empty line still counts as read, since c is then the newline.
    return c >= 0 || n > 0 || *too_long;
}

int input_take_line_part(char *dst, int room, bool wait, bool *line_ended) {
    *line_ended = false;
    // Without `wait`, fill is called only when it can return at once; otherwise the loop below
    // finds nothing and 0 is returned.
    if (buffer_pos == buffer_len && (wait || input_waiting()) && !fill()) return -1;  // the input has ended
    int n = 0;
    while (n < room && buffer_pos < buffer_len) {
        const char c = buffer[buffer_pos++];
        dst[n++] = c;
        if (c == '\n') {
            *line_ended = true;
            break;
        }
    }
    return n;
}

void input_use_memory(const char *data, size_t size) {
    memory_data = data;
    memory_left = data ? size : 0;
    buffer_pos = buffer_len = 0;
    at_end = false;
}
