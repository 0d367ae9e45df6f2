// The search: iterative deepening over a full-width alpha-beta search that hands its leaves to a
// capture search.
#pragma once

// Chooses the computer's move in the current position and leaves it in pv_moves[0][0] (0 when there
// is none). quiet = 0 prints a thinking line after each finished iteration.
void iterate_search(int quiet);

// Negamax search to `depth` plies (extended in check) within the window alpha..beta.
int alpha_beta(int alpha, int beta, int depth);

// Resolves a leaf: stands on the static score or tries captures and promotions.
int capture_search(int alpha, int beta);

// Nodes at this ply or beyond return their static score without searching.
constexpr int MAX_SEARCH_PLY = 31;
