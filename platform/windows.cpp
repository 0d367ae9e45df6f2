// Windows. Standard input is read from its handle with ReadFile, whatever it is: a pipe from a GUI, a
// console, a file. Whether bytes wait is asked of a pipe with PeekNamedPipe and of a console with the
// console input functions; a file or a device can always be read at once.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/system.h"

namespace {

enum InputKind { INPUT_NOT_SEEN, INPUT_PIPE, INPUT_CONSOLE, INPUT_OTHER };

HANDLE input_handle;
InputKind input_kind = INPUT_NOT_SEEN;
// A console hands over a line once its Enter key is pressed, and keeps what a read had no room for:
// that rest waits to be read although no key event stands for it any more.
bool console_line_unfinished;

void see_input() {
    if (input_kind != INPUT_NOT_SEEN) return;
    input_handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (GetFileType(input_handle) == FILE_TYPE_PIPE) {
        input_kind = INPUT_PIPE;
    } else if (GetConsoleMode(input_handle, &mode)) {
        input_kind = INPUT_CONSOLE;
        // Only keys make lines: without mouse and window events in the way, the events that wait are
        // the keys typed since the last line.
        SetConsoleMode(input_handle, mode & ~DWORD(ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT));
    } else {
        input_kind = INPUT_OTHER;  // a file or a device: a read never waits
    }
}

// Whether the console holds a finished line: an Enter key pressed among the waiting input events.
// More events than are looked at (a line of hundreds of keys still being typed) count as a line: the
// read then waits for its Enter.
constexpr DWORD EVENTS_LOOKED_AT = 1024;
INPUT_RECORD events[EVENTS_LOOKED_AT];

bool console_line_waiting() {
    if (console_line_unfinished) return true;
    DWORD count = 0;
    if (!PeekConsoleInputA(input_handle, events, EVENTS_LOOKED_AT, &count)) return true;  // the read will tell
    for (DWORD i = 0; i < count; ++i) {
        const INPUT_RECORD &e = events[i];
        if (e.EventType == KEY_EVENT && e.Event.KeyEvent.bKeyDown && e.Event.KeyEvent.uChar.AsciiChar == '\r')
            return true;
    }
    return count == EVENTS_LOOKED_AT;
}

}  // namespace

void set_up_standard_output() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);  // "\n" stays "\n", as the engine writes it on every system
}

int read_standard_input(char *to, int room) {
    see_input();
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(input_handle, to, DWORD(room), &n, nullptr)) return 0;  // a closed pipe ends here
        // A read of no bytes from a pipe that is still open was a write of no bytes: read on.
        if (n == 0 && input_kind == INPUT_PIPE && PeekNamedPipe(input_handle, nullptr, 0, nullptr, nullptr, nullptr))
            continue;
        if (input_kind == INPUT_CONSOLE) console_line_unfinished = n > 0 && to[n - 1] != '\n';
        return int(n);
    }
}

bool standard_input_waiting() {
    see_input();
    switch (input_kind) {
    case INPUT_PIPE: {
        DWORD bytes = 0;
        if (PeekNamedPipe(input_handle, nullptr, 0, nullptr, &bytes, nullptr)) return bytes > 0;
        // A closed pipe fails, and the read then ends the input at once. Wine cannot look into a pipe
        // that a Unix program handed over and says so: a search then runs to its own limits.
        return GetLastError() != ERROR_NOT_SUPPORTED;
    }
    case INPUT_CONSOLE: return console_line_waiting();
    default: return true;
    }
}

void advise_huge_pages(void *, size_t) {}  // large pages need a privilege that engines are not given
