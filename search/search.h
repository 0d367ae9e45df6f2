// The search: iterative deepening over a full-width alpha-beta search that hands its leaves to a
// capture search.
#pragma once

// Chooses the computer's move in the current position and leaves it in pv_moves[0][0] (0 when there
// is none). quiet = 0 prints a thinking line after each finished iteration.
void iterate_search(int quiet);

// The form of the thinking output: the lines of the console and XBoard, or the UCI protocol's info
// lines (time in milliseconds, mate scores in moves, each line flushed). The UCI loop sets the second
// for the rest of the run.
constexpr int THINKING_LINES = 0;
constexpr int UCI_INFO_LINES = 1;
extern int thinking_format;

// Whether the search plays to win: it scores a position that occurred before as a draw, and keeps
// mate scores in the table counted from the node that stores them, so that a stored mate stays true
// wherever it is found again. The UCI loop turns it on (its option "Repetitions And Mate Distance");
// the console, XBoard and the bench search without it, as they always have.
extern bool repetitions_and_mate_distance;

// Negamax search to `depth` plies (extended in check) within the window alpha..beta.
int alpha_beta(int alpha, int beta, int depth);

// Resolves a leaf: stands on the static score or tries captures and promotions.
int capture_search(int alpha, int beta);
