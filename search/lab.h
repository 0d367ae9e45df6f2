// The lab: the search that UCI plays by default, the specified search with the techniques that engines
// have used since, each a switch. With every switch off it is the specified search node for node (the
// unit tests compare them); the console, XBoard and the bench never use it. Its settings and its
// ordering state are a struct handed to the search; nothing of it is shared with the specified search.
#pragma once

#include "position/types.h"

// The switches. docs/search-lab.md tells what each does, what it is worth in Elo and where its code is.
struct LabSettings {
    bool pvs;         // principal variation search: later moves with a window of one, re-searched on a fail high
    bool aspiration;  // the root's window around the last iteration's score, widened when it fails
    bool killers;     // two killer moves a ply and a counter-move, ordered after the good captures
    bool see;         // captures ordered by their exchange; losing ones late, and skipped in the capture search
    bool null_move;   // a pass searched shallower: when even that reaches beta, the node is cut
    bool lmr;         // late quiet moves searched shallower, again at full depth when they beat alpha
    bool futility;    // reverse futility (static score far above beta) and futility of quiet moves near leaves
    bool lmp;         // late quiet moves at shallow depth not searched at all
};

// Every switch on, and every switch off.
constexpr LabSettings LAB_ALL_ON{true, true, true, true, true, true, true, true};
constexpr LabSettings LAB_ALL_OFF{};
// The techniques on by default, the search UCI plays with: those whose ablation (all on against all on
// but this one, 200 games at 2 s + 0.02 s, docs/search-lab.md) showed a gain beyond its 95% interval.
// PVS, the exchange evaluation and the null move did not: they stay off until a longer measurement
// shows what they are worth.
constexpr LabSettings LAB_DEFAULTS{false, true, true, false, false, true, true, true};

// The state of one lab search: its settings, and the killer and counter moves it learns.
struct LabSearch {
    LabSettings on;
    Move killers[PLY_LIMIT][2];
    Move counter_moves[64][64];  // by the previous move's from and to squares
};

// The root of one iteration: with aspiration windows, a window around `previous` (the last finished
// iteration's score; the first iterations search the full window), widened until the score falls in it.
template <class Trace>
int lab_root_search(LabSearch &lab, int depth, int previous);

// The reductions and margins, for the trace's report and the tests.
int lab_reduction(int depth, int move_number);  // late move reductions, in plies
int null_move_reduction(int depth);             // the plies a null move's search is shallower, besides its own
int reverse_futility_margin(int depth);
int futility_margin(int depth);
int late_move_limit(int depth);  // quiet moves searched at the depth before the rest are pruned

// The searchers, for the tests: a node at `depth`, and the capture search.
template <class Trace>
int lab_alpha_beta(LabSearch &lab, int alpha, int beta, int depth, bool after_null);
template <class Trace>
int lab_capture_search(LabSearch &lab, int alpha, int beta);
