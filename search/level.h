// Levels of play for people: level 1, the weakest, to FULL_STRENGTH, which is the engine
// itself, untouched. A level below it searches to a small depth or node budget, sees the positions
// through a seeded noise on the evaluation, and chooses among its best root moves by their scores;
// a guard keeps it from choosing a move that drops material at once when another move does not. All
// of it is drawn from the game's seed, so one seed replays one game.
#pragma once

#include <cstdint>

#include "eval/evaluate.h"
#include "search/limits.h"
#include "search/play_to_win.h"

constexpr int LEVEL_COUNT = 11;
constexpr int FULL_STRENGTH = LEVEL_COUNT;

// How a level plays. A level's Elo is the calibrated one (make calibrate), on the scale of Debian's
// stockfish with UCI_LimitStrength.
struct Level {
    int elo;
    int elo_margin;     // the calibration's 95% interval, +- this
    int guard;          // the material a move may lose at once (the guard), unless a piece is attacked
    int depth;          // iterations at most
    long long nodes;    // nodes a move at most (the clock may stop it sooner)
    int noise;          // the evaluation's noise, +- this many centipawns, fixed by seed and position
    int choice_margin;  // root moves within this of the best are candidates...
    int temperature;    // ...chosen by a softmax of their scores with this temperature
    int mate_sight;     // the share (%) of positions at its horizon in which it sees a mate there
    int far_blindness;  // the share (%) of captures by a bishop, rook or queen from three or more
                        // squares away that it overlooks, in its search and its guard
};
const Level &level_settings(int level);

// The level in force, 1 to FULL_STRENGTH, and how the front ends change it: the table is emptied when
// it changes, since its scores were found through another level's eyes.
extern int current_level;
void set_level(int level);

// Variety: at every move, choose among the root moves whose scores lie within a small margin of the
// best, by the game's seed. Always on below full strength.
extern bool variety_wanted;

// The game's seed. A fixed seed (seed_setting not 0) replays the same game; 0 draws a new seed for
// each game.
extern uint64_t seed_setting;
extern uint64_t game_seed;
void start_game_seed();

// The table of the levels, one line each, and the level in force.
void print_levels();

// The level whose Elo is nearest to `elo`.
int level_for_elo(int elo);

// The front ends' search within their limits: the engine's own (iterate_search) at full strength
// without variety, else the level's. Leaves the move to play in pv_moves[0][0], as iterate_search does.
void search_at_level(const SearchLimits &limits, int quiet);

// The root of a level's iteration, which the driver calls when a level's settings say so: every move
// is searched with a window whose floor lies candidate_margin below the best so far, so that the
// scores of all moves near the best are exact.
int level_root_search(int depth, int candidate_margin);

// The amplitude of the evaluation's noise in the running search: 0 but in a level's.
extern int evaluation_noise;

// A level's sight, in force while its search runs (both 0 in the engine's own search, which never
// reads the functions below): the share of horizon positions in which a mate is seen, and the share
// of captures from afar that are overlooked.
extern int level_mate_sight;
extern int level_far_blindness;
// Whether the side to move, at a leaf of the capture search, is mated and the level sees it.
bool level_sees_mate_here();
// Whether the level overlooks the capture just made (it is on the board, not yet taken back).
bool level_overlooks_last_capture(Move m);

// The evaluation that the searchers stand on: the position's own, with the noise of a level's search;
// a draw where the search plays to win and the position is a known draw (search/known_draws.h). The
// driver sets evaluation_adjusted for the search it runs, when either applies, so that the search of
// the console and the bench asks one thing, as it always has.
int noisy_evaluation();
inline bool evaluation_adjusted = false;
int adjusted_evaluation();
inline int search_evaluation() { return evaluation_adjusted ? adjusted_evaluation() : evaluate_position(); }
