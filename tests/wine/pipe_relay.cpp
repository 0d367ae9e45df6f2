// Starts a program on pipes made here, as a Windows GUI starts an engine, relays this program's
// standard input to it and its standard output back, and exits with its exit status. Under Wine the
// pipes that a Unix program hands over are not Windows pipes: PeekNamedPipe cannot look into them. The
// tests run the engine through this relay so that it reads Windows pipes, as it does under a GUI.
//   oxel_pipe_relay.exe "C:\path\to\program.exe"
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

namespace {

HANDLE program_input;  // the end of the program's input pipe that this relay writes

DWORD WINAPI relay_input(void *) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[4096];
    DWORD got, put;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0)
        if (!WriteFile(program_input, buffer, got, &put, nullptr)) break;
    CloseHandle(program_input);  // the program sees the end of its input
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: oxel_pipe_relay PROGRAM\n");
        return 2;
    }
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE input_read, output_read, output_write;
    if (!CreatePipe(&input_read, &program_input, &inherited, 0) ||
        !CreatePipe(&output_read, &output_write, &inherited, 0)) {
        std::fprintf(stderr, "oxel_pipe_relay: no pipe (error %lu)\n", GetLastError());
        return 2;
    }
    SetHandleInformation(program_input, HANDLE_FLAG_INHERIT, 0);  // the relay's own ends
    SetHandleInformation(output_read, HANDLE_FLAG_INHERIT, 0);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    SetHandleInformation(error, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

    char command[MAX_PATH + 3];
    std::snprintf(command, sizeof command, "\"%s\"", argv[1]);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input_read;
    start.hStdOutput = output_write;
    start.hStdError = error;
    // Wine, busy with many tests at once, now and then fails to start a process with an internal
    // error (1359) that the next attempt does not meet: a few attempts before giving up.
    PROCESS_INFORMATION program;
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &program)) break;
        const DWORD failure = GetLastError();
        if (attempt == 5) {
            std::fprintf(stderr, "oxel_pipe_relay: cannot start %s (error %lu)\n", argv[1], failure);
            return 2;
        }
        Sleep(200 * attempt);
    }
    CloseHandle(input_read);
    CloseHandle(output_write);
    CreateThread(nullptr, 0, relay_input, nullptr, 0, nullptr);

    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    char buffer[4096];
    DWORD got, put;
    while (ReadFile(output_read, buffer, sizeof buffer, &got, nullptr) && got > 0)
        if (!WriteFile(out, buffer, got, &put, nullptr)) break;
    WaitForSingleObject(program.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(program.hProcess, &status);
    return int(status);
}
