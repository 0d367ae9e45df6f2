// What differs from one operating system to the next, behind a few functions: how standard input is
// read and asked whether bytes wait, how standard output is set up, and the memory advice for the
// table. Each system has one file that defines them all (the build picks it):
//   platform/posix.cpp    Linux, macOS and other Unix systems: read, poll, and madvise where it has
//                         huge pages
//   platform/windows.cpp  Windows: ReadFile, PeekNamedPipe for a pipe and the console input functions
//                         for a console, standard output in binary mode, no memory advice
//   platform/web.cpp      WebAssembly (a web page's worker, Node.js): the host hands the input over,
//                         no memory advice
// The rest of the engine is standard C++ and behaves the same everywhere: the same bytes in give the
// same bytes out.
#pragma once

#include <cstddef>

// Makes standard output write its bytes as they are: a newline stays one byte on every system.
void set_up_standard_output();

// Waits for bytes of standard input and puts at most `room` of them at `to`. Returns how many came, or
// 0 at the end of the input (or when it can no longer be read).
int read_standard_input(char *to, int room);

// Whether read_standard_input would return at once: bytes have arrived, or the input has ended.
bool standard_input_waiting();

// The alignment of a large table read at random, and the advice that asks the system to back it with
// huge pages, so that its reads need far fewer address translations. Where the system has no such
// advice, it does nothing and the table works the same.
#if defined(__linux__)
constexpr size_t TABLE_ALIGNMENT = 2 * 1024 * 1024;  // a huge page
#else
constexpr size_t TABLE_ALIGNMENT = 64;  // a cache line
#endif
void advise_huge_pages(void *start, size_t size);
