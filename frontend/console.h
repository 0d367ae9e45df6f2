// The console command loop, the program's entry: moves and commands at the "oxel> " prompt.
#pragma once

// Plays at the prompt until "bye", the end of input, or the end of an XBoard or UCI session that the
// word "xboard" or "uci" started. Returning ends the program with exit status 0.
void console_loop();

// The loop is its start followed by its step until the step returns false. A step is one pass: the
// computer's move when it is the computer's turn, otherwise one command (or move) read from the input.
// Tests run the steps one by one to look at the engine between them.
void console_start();
bool console_step();
