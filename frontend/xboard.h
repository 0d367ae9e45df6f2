// The XBoard protocol loop (protocol version 1), which the console's "xboard" starts.
#pragma once

// Serves a GUI over the XBoard protocol until "quit" or the end of input.
void xboard_loop();

// The loop as a start and steps, as the console's (see console.h).
void xboard_start();
bool xboard_step();
