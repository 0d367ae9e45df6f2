// The "trace" command of the console and of UCI: the search of the position on the board to a depth,
// every node of it, as an indented tree for a person or in the compact form for a program. Both
// forms are told in docs/trace-format.md.
#pragma once

// Runs "trace N" or "trace N compact", `args` being what follows the word; a bad depth or a word it
// does not know is answered with how to use it.
void trace_command(const char *args);
