// The search: iterative deepening over a full-width alpha-beta search that hands its leaves to a
// capture search. The three are templates on a tracer (search/trace.h): NoTrace, the default, is the
// search that plays, and compiles to it alone; SearchTrace records the same search node by node.
#pragma once

#include "search/trace.h"

// Chooses the computer's move in the current position and leaves it in pv_moves[0][0] (0 when there
// is none), and the score of the last finished iteration in search_score. quiet = 0 prints a thinking
// line after each finished iteration.
template <class Trace = NoTrace>
void iterate_search(int quiet);

// The score of the last iteration that the latest search finished, from the side to move's view.
extern int search_score;

// The form of the thinking output: the lines of the console and XBoard, or the UCI protocol's info
// lines (time in milliseconds, mate scores in moves, each line flushed). The UCI loop sets the second
// for the rest of the run.
constexpr int THINKING_LINES = 0;
constexpr int UCI_INFO_LINES = 1;
extern int thinking_format;

// Negamax search to `depth` plies (extended in check) within the window alpha..beta.
template <class Trace = NoTrace>
int alpha_beta(int alpha, int beta, int depth);

// Resolves a leaf: stands on the static score or tries captures and promotions.
template <class Trace = NoTrace>
int capture_search(int alpha, int beta);
