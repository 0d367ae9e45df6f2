// The UCI loop's input: one queue of the lines that have not been run yet, in the order they came.
//
// The queue holds whole lines, the first of which the loop runs next, and behind them the line still
// arriving. The loop takes its next command from the queue, waiting for input only when the queue has
// no whole line. During a search the listener takes in what has arrived, never waiting for the rest of
// a line; the lines it answers at once it drops again, the others stay for the loop. When the queue is
// full the input is left unread until lines have been run. A line longer than LINE_CAPACITY - 1
// characters is dropped with a message; a NUL byte ends a line's content, and what follows it on the
// line is dropped with a message.
#pragma once

// Room for a "position" line that plays a move into every slot of the game record.
constexpr int LINE_CAPACITY = 1 << 17;

// Empties the queue; the next line is read from the input.
void reset_uci_input();

// Takes in the input, waiting for it only with `wait`, until a line is whole. Returns that line (the
// queue's last), or nullptr when none is: nothing more has arrived, the queue is full, or the input
// has ended.
const char *receive_line(bool wait);

// Takes the last whole line out of the queue again: the one receive_line has just returned.
void drop_last_line();

// Whether a whole line waits in the queue, and the first one.
bool line_waiting();
const char *first_line();

// The whole line behind `line` in the queue, or nullptr.
const char *line_after(const char *line);

// Takes the first whole line out of the queue, copying it into `into` (LINE_CAPACITY bytes) unless
// that is nullptr.
void take_first_line(char *into);

// Whether the input has ended (lines may still wait in the queue).
bool uci_input_ended();

// No more input is read once a "quit" waits in the queue: receive_line finds nothing more.
void close_uci_input();
bool uci_input_closed();
