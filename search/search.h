// The search: iterative deepening over a full-width alpha-beta search that hands its leaves to a
// capture search.
#pragma once

// Chooses the computer's move in the current position and leaves it in pv_moves[0][0] (0 when there
// is none). quiet = 0 prints a thinking line after each finished iteration.
void iterate_search(int quiet);

// The search of the root in each iteration, when not alpha_beta's own (nullptr): a level's, which
// scores every move near the best (search/level.cpp).
extern int (*search_root)(int depth);

// The form of the thinking output: the lines of the console and XBoard, or the UCI protocol's info
// lines (time in milliseconds, mate scores in moves, each line flushed). The UCI loop sets the second
// for the rest of the run.
constexpr int THINKING_LINES = 0;
constexpr int UCI_INFO_LINES = 1;
extern int thinking_format;

// Negamax search to `depth` plies (extended in check) within the window alpha..beta.
int alpha_beta(int alpha, int beta, int depth);

// Resolves a leaf: stands on the static score or tries captures and promotions.
int capture_search(int alpha, int beta);
