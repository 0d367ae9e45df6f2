#include "frontend/uci_input.h"

#include <cstdio>
#include <cstring>

#include "frontend/input.h"

namespace {

// The whole lines run from queue_start to arriving_start, each ended by '\0'; the arriving line from
// there to queue_end. last_line_start is where the last whole line begins.
constexpr int QUEUE_CAPACITY = 2 * LINE_CAPACITY;
char queue[QUEUE_CAPACITY];
int queue_start, last_line_start, arriving_start, queue_end;
bool arriving_too_long;  // the arriving line has outgrown LINE_CAPACITY: the rest of it is dropped
char dropped[4096];      // where the bytes of a line too long go
bool input_ended;
bool input_closed;

// Ends the arriving line. It becomes the last whole line of the queue, or, when it was too long, is
// dropped with a message. Returns whether a line was added.
bool end_arriving_line() {
    if (arriving_too_long) {
        arriving_too_long = false;
        queue_end = arriving_start;
        std::printf("info string line too long, ignored\n");
        std::fflush(stdout);
        return false;
    }
    // A NUL byte ends the line's content: the rest, to the newline, is dropped, and the GUI is told.
    if (const void *nul = std::memchr(queue + arriving_start, '\0', size_t(queue_end - arriving_start))) {
        queue_end = int(static_cast<const char *>(nul) - queue);
        std::printf("info string NUL byte in a line: the rest of the line ignored\n");
        std::fflush(stdout);
    }
    last_line_start = arriving_start;
    queue[queue_end++] = '\0';  // room for it is always kept
    arriving_start = queue_end;
    return true;
}

// The lines before queue_start have been run: the rest moves to the front.
void compact() {
    std::memmove(queue, queue + queue_start, size_t(queue_end - queue_start));
    last_line_start -= queue_start;
    arriving_start -= queue_start;
    queue_end -= queue_start;
    queue_start = 0;
}

}  // namespace

void reset_uci_input() {
    queue_start = last_line_start = arriving_start = queue_end = 0;
    arriving_too_long = input_ended = input_closed = false;
}

const char *receive_line(bool wait) {
    while (!input_ended && !input_closed) {
        if (queue_start > 0) compact();
        const int length = queue_end - arriving_start;
        const int free_bytes = QUEUE_CAPACITY - 1 - queue_end;
        char *into = arriving_too_long ? dropped : queue + queue_end;
        const int room = arriving_too_long                     ? int(sizeof dropped)
                         : free_bytes < LINE_CAPACITY - length ? free_bytes
                                                               : LINE_CAPACITY - length;
        if (room == 0) return nullptr;  // full: the input waits until lines have been run
        bool line_ended = false;
        const int n = input_take_line_part(into, room, wait, &line_ended);
        if (n < 0) {
            input_ended = true;
            return (length > 0 || arriving_too_long) && end_arriving_line() ? queue + last_line_start : nullptr;
        }
        if (!arriving_too_long) queue_end += n;
        if (line_ended) {
            if (!arriving_too_long) --queue_end;  // the newline
            if (end_arriving_line()) return queue + last_line_start;
        } else if (queue_end - arriving_start >= LINE_CAPACITY) {
            arriving_too_long = true;
            queue_end = arriving_start;
        } else if (n == 0) {
            return nullptr;  // nothing more has arrived
        }
    }
    return nullptr;
}

void drop_last_line() { arriving_start = queue_end = last_line_start; }

bool line_waiting() { return queue_start < arriving_start; }

const char *first_line() { return queue + queue_start; }

const char *line_after(const char *line) {
    const char *next = line + std::strlen(line) + 1;
    return next < queue + arriving_start ? next : nullptr;
}

void take_first_line(char *into) {
    const int length = int(std::strlen(queue + queue_start)) + 1;
    if (into) std::memcpy(into, queue + queue_start, size_t(length));
    queue_start += length;
}

bool uci_input_ended() { return input_ended; }

void close_uci_input() { input_closed = true; }

bool uci_input_closed() { return input_closed; }
