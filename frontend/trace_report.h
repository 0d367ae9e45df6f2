// The "trace" command of the console and of UCI: the search of the position on the board to a depth,
// every node of it, as an indented tree for a person or in the compact form for a program. Both
// forms are told in docs/trace-format.md.
#pragma once

#include "search/lab.h"

// Runs "trace N" or "trace N compact", each optionally followed by "lab" or "specified", `args` being
// what follows the word; a bad depth or a word it does not know is answered with how to use it. The
// search traced is the one `search` names (the lab with those settings, or the specified search for
// nullptr) unless the word names another: "lab" traces the lab with `search`'s settings or, when there
// are none, with its defaults.
void trace_command(const char *args, const LabSettings *search = nullptr);
