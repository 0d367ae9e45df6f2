#include <climits>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "position/text.h"
#include "search/lab.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/root_moves.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

void print_pv() {
    for (int j = 0; j < pv_length[0]; ++j) {
        std::printf(" ");
        print_move(pv_moves[0][j]);
    }
    std::printf("\n");
}

// The UCI form: mate scores in moves, negative when the side to move is mated; flushed at once.
void print_uci_info(int depth, int score) {
    const long elapsed = search_elapsed_ms(clock_ms());
    const long long nps = node_count * 1000 / (elapsed > 0 ? elapsed : 1);
    std::printf("info depth %d ", depth);
    if (is_mate_score(score) && score > 0)
        std::printf("score mate %d", (MATE_SCORE - score + 1) / 2);
    else if (is_mate_score(score))
        std::printf("score mate %d", -((MATE_SCORE + score) / 2));
    else
        std::printf("score cp %d", score);
    std::printf(" time %ld nodes %lld nps %lld", elapsed, node_count, nps);
    if (pv_length[0] > 0) std::printf(" pv");
    print_pv();
    std::fflush(stdout);
}

// The hashing build prints its lines in the column order of the XBoard protocol, with the time in
// hundredths of a second; the plain build under a header printed before the first.
void print_thinking_line(int depth, int score) {
    if (thinking_format == UCI_INFO_LINES) {
        print_uci_info(depth, score);
        return;
    }
#if OXEL_TT
    std::printf("%3d  %5d  %ld  %9lld ", depth, score, long(search_elapsed_ms(clock_ms()) / 10), node_count);
#else
    std::printf("%3d  %9lld  %5d ", depth, node_count, score);
#endif
    print_pv();
}

// The deepest iteration that the depth limits allow, read before each iteration (the UCI loop puts the
// limits of a search that ponders in force when the pondering ends). Each ply's check extension adds
// at most one to the depth, so stopping short of the int range keeps every depth the search computes
// inside it.
int last_depth(const LevelSearch &level) {
    const int depth = limits_in_force().depth < level.depth ? limits_in_force().depth : level.depth;
    return depth < INT_MAX - PLY_LIMIT ? depth : INT_MAX - PLY_LIMIT;
}

void start_iteration(int depth) {
    search_progress.depth = depth;
    search_progress.root_line_written = false;
    pv_follow = 1;
}

void finish_iteration(int depth, int score) {
    search_progress.finished_depth = depth;
    search_progress.finished_score = score;
    search_progress.finished_line_length = pv_length[0];
}

}  // namespace

int thinking_format = THINKING_LINES;
SearchProgress search_progress;

void update_root_line(Move m, int score) {
    update_pv(m);
    search_progress.root_line_written = true;
    search_progress.root_line_score = score;
}

void print_unfinished_iteration() {
    if (search_aborted && search_progress.root_line_written)
        print_uci_info(search_progress.depth, search_progress.root_line_score);
}

int given_line_length() {
    return search_aborted && !search_progress.root_line_written ? search_progress.finished_line_length : pv_length[0];
}

template <class Trace>
void iterate_search(const SearchSettings &settings, int quiet) {
    // A trace shows the engine's own search, never a level's.
    constexpr bool engine_only = !std::is_same<Trace, NoTrace>::value;
    const LevelSearch level = engine_only ? LevelSearch{} : settings.level;
    // The lab's state: its switches, and the killers and counter-moves that this search learns.
    static LabSearch lab_search;
    LabSearch *const lab = settings.lab ? &lab_search : nullptr;
    if (lab) {
        std::memset(lab, 0, sizeof *lab);
        lab->on = settings.lab_switches;
    }
    tt_age();  // the entries of earlier searches become replaceable
    search_aborted = 0;
    if (setjmp(abort_point)) {
        // The clock abandoned the search: take back every move still on the board.
        while (search_ply != 0) undo_move();
        evaluation_noise = 0;
        return;
    }
    start_limits(settings.limits);
    evaluation_noise = level.noise;
    search_progress = SearchProgress{};
    search_ply = 0;
    std::memset(pv_moves, 0, sizeof pv_moves);
    std::memset(history_score, 0, sizeof history_score);
    if (!quiet && thinking_format == THINKING_LINES && !OXEL_TT) std::printf("ply      nodes  score  pv\n");
    // A mated or stalemated root scores the same at every depth, so one iteration says all there is.
    generate_moves();
    keep_root_moves();
    const bool root_can_move = move_word(first_legal_move()) != 0;
    for (int depth = 1; depth <= last_depth(level); ++depth) {
        start_iteration(depth);
        // The first iteration always ends (unless the front end's own limits stop it), so that every
        // move has a score; a level's node budget counts from the second on.
        if (depth == 2) limit_nodes_to_budget(level.nodes);
        const int score = level.root_plays ? level_root_search(depth, level.candidate_margin)
                          : lab            ? lab_root_search<Trace>(*lab, depth, search_progress.finished_score)
                                           : alpha_beta<Trace>(-MATE_SCORE, MATE_SCORE, depth);
        finish_iteration(depth, score);
        Trace::iteration_done(depth, score);
        if (!quiet) print_thinking_line(depth, score);
        if (!root_can_move || mate_limit_reached(limits_in_force().mate, score)) break;
    }
    evaluation_noise = 0;
}

template void iterate_search<NoTrace>(const SearchSettings &settings, int quiet);
template void iterate_search<SearchTrace>(const SearchSettings &settings, int quiet);
