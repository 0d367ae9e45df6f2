// The "trace" command of the console and of UCI: the search of the position on the board to a depth,
// every node of it, as an indented tree for a person or in the compact form for a program. Both
// forms are told in docs/trace-format.md.
#pragma once

#include "search/lab.h"

// Runs "trace N" or "trace N compact", each optionally followed by "lab" or "specified", `args` being
// what follows the word; a bad depth or a word it does not know is answered with how to use it. The
// search traced is the specified search, or with "lab" the lab with `lab`'s settings (UCI's, as its
// options stand) or, for nullptr, with its defaults.
void trace_command(const char *args, const LabSettings *lab = nullptr);
