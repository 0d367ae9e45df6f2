// The search: iterative deepening over a full-width alpha-beta search that hands its leaves to a
// capture search. The three are templates on a tracer (search/trace.h): NoTrace, the default, is the
// search that plays, and compiles to it alone; SearchTrace records the same search node by node.
#pragma once

#include <climits>

#include "position/types.h"
#include "search/lab.h"
#include "search/limits.h"
#include "search/play_to_win.h"
#include "search/trace.h"

// How a level's search differs from the engine's own (search/level.h); the defaults are the engine's.
struct LevelSearch {
    bool root_plays = false;      // the level's root search scores every move near the best...
    int candidate_margin = 0;     // ...within this of it
    int depth = INT_MAX;          // iterations at most
    long long nodes = LLONG_MAX;  // the node budget, in force from the second iteration on
    int noise = 0;                // the evaluation's noise, +- this many centipawns
    int mate_sight = 0;           // the share (%) of horizon positions in which a mate is seen (0: none);
                                  // at 100 the node budget counts from the third iteration on
    int far_blindness = 0;        // the share (%) of captures from afar overlooked
};

// What a search is handed: its limits, at a level the level's settings, and whether the lab searches
// (search/lab.h) with which of its techniques, else the specified search.
struct SearchSettings {
    SearchLimits limits;
    LevelSearch level;
    bool lab = false;
    LabSettings lab_switches = LAB_ALL_OFF;
};

// What the UCI engine plays with its options at their defaults: the lab with LAB_DEFAULTS, within these
// limits. A bench that searches as the UCI engine does hands its limits to this.
inline SearchSettings uci_default_settings(const SearchLimits &limits) {
    SearchSettings settings{limits, LevelSearch{}};
    settings.lab = true;
    settings.lab_switches = LAB_DEFAULTS;
    return settings;
}

// Chooses the computer's move in the current position and leaves it in pv_moves[0][0] (0 when there
// is none). quiet = 0 prints a thinking line after each finished iteration. A trace always shows the
// engine's own search: it reads no level's settings.
template <class Trace = NoTrace>
void iterate_search(const SearchSettings &settings, int quiet);

// The form of the thinking output: the lines of the console and XBoard, or the UCI protocol's info
// lines (time in milliseconds, mate scores in moves, each line flushed). The UCI loop sets the second
// for the rest of the run.
constexpr int THINKING_LINES = 0;
constexpr int UCI_INFO_LINES = 1;
extern int thinking_format;

// What the running search, or the last one, has done, for the UCI loop, which reports it and stops the
// search by it: the iteration that runs (or ran last); the depth, score and line length of the last
// finished iteration (depth 0 before the first); whether the root of the running iteration has
// written its line, with the score of the move that wrote it last; and whether a level chose another
// move than its line's first once the search was over (search/level.h), with that move's score.
struct SearchProgress {
    int depth;
    int finished_depth, finished_score, finished_line_length;
    bool root_line_written;
    int root_line_score;
    bool move_chosen;
    int chosen_score;
};
extern SearchProgress search_progress;

// The root's part of the principal-variation update: the line of a root move that raised alpha, and
// its score.
void update_root_line(Move m, int score);

// Prints, in the UCI form, the line of the move given when no thinking line has named it: after a
// search that was cut off once a root move of its unfinished iteration had raised alpha (the move
// comes from that iteration, whose line is printed nowhere else), with that iteration's depth; after a
// level's choice of another move than its line's first, that move alone with its score, at the depth
// of the last finished iteration. Prints nothing after any other search.
void print_unfinished_iteration();

// The length of the line whose first move the last search gives (pv_moves[0][0] onward).
int given_line_length();

// How many lines the UCI search finds (its option MultiPV): in each iteration the best root move, then
// the best of the others, and so on, each line printed with its number ("multipv K"), best first; the
// move played is the first line's. 1, the default, is the search of one line, which the console, XBoard
// and the bench always use. A level's search finds one line whatever it says.
constexpr int MULTI_PV_MAX = 5;
extern int multi_pv;

// Negamax search to `depth` plies (extended in check) within the window alpha..beta.
template <class Trace = NoTrace>
int alpha_beta(int alpha, int beta, int depth);

// Resolves a leaf: stands on the static score or tries captures and promotions.
template <class Trace = NoTrace>
int capture_search(int alpha, int beta);
