// The "eval" command of the console and of UCI.
#pragma once

// Prints the evaluation of the position on the board term by term, for each colour, with the totals
// and the value from the side to move (the form is described in eval_report.cpp).
void print_eval_breakdown();
