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

void print_line(const Move *moves, int length) {
    for (int j = 0; j < length; ++j) {
        std::printf(" ");
        print_move(moves[j]);
    }
    std::printf("\n");
}
void print_pv() { print_line(pv_moves[0], pv_length[0]); }

// The UCI form: mate scores in moves, negative when the side to move is mated; flushed at once. A
// line of several (MultiPV) carries its number, from 1; line 0 is the search of one line.
void print_uci_info(int depth, int score, int line = 0, const Move *moves = pv_moves[0], int length = pv_length[0]) {
    const long elapsed = search_elapsed_ms(clock_ms());
    const long long nps = node_count * 1000 / (elapsed > 0 ? elapsed : 1);
    std::printf("info depth %d ", depth);
    if (line > 0) std::printf("multipv %d ", line);
    if (is_mate_score(score) && score > 0)
        std::printf("score mate %d", (MATE_SCORE - score + 1) / 2);
    else if (is_mate_score(score))
        std::printf("score mate %d", -((MATE_SCORE + score) / 2));
    else
        std::printf("score cp %d", score);
    std::printf(" time %ld nodes %lld nps %lld", elapsed, node_count, nps);
    if (length > 0) std::printf(" pv");
    print_line(moves, length);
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
    first_iteration_running = depth == 1;
    pv_follow = 1;
}

void finish_iteration(int depth, int score) {
    search_progress.finished_depth = depth;
    search_progress.finished_score = score;
    search_progress.finished_line_length = pv_length[0];
}

// The lines of a search of several (MultiPV), best first: those of the iteration that runs, up to
// line_count, and how many of them the iteration has finished.
struct RootLine {
    int score, length;
    Move moves[PLY_LIMIT];
};
RootLine root_lines[MULTI_PV_MAX];
int line_count, lines_found;

void keep_root_line(RootLine &line, int score) {
    line.score = score;
    line.length = pv_length[0];
    std::memcpy(line.moves, pv_moves[0], sizeof line.moves);
}
void put_root_line(const RootLine &line) {
    std::memcpy(pv_moves[0], line.moves, sizeof line.moves);
    pv_length[0] = line.length;
}

// How many of the root's moves, as the search limits them, are legal.
int legal_root_moves() {
    int count = 0;
    for (int i = ply_start[0]; i < ply_end[0]; ++i)
        if (do_move(move_stack[i].move)) {
            undo_move();
            ++count;
        }
    return count;
}

// The lines found so far, best first: a line's search holds every move of those before it out, so its
// score is at most theirs, but one found in the table may come out higher; the earlier line stays
// first among equals.
void sort_root_lines() {
    for (int i = 1; i < lines_found; ++i)
        for (int j = i; j > 0 && root_lines[j].score > root_lines[j - 1].score; --j) {
            const RootLine kept = root_lines[j];
            root_lines[j] = root_lines[j - 1];
            root_lines[j - 1] = kept;
        }
}

void print_root_lines(int depth) {
    for (int i = 0; i < lines_found; ++i)
        print_uci_info(depth, root_lines[i].score, i + 1, root_lines[i].moves, root_lines[i].length);
}

// One iteration of a search of several lines: the root searched once for each, with the moves of the
// lines found before it taken out. Each line's search walks down its own line of the iteration before
// first. The best line ends in pv_moves[0], as the search of one line leaves it; returns its score.
template <class Trace>
int search_root_lines(int depth) {
    RootLine previous[MULTI_PV_MAX];
    std::memcpy(previous, root_lines, sizeof previous);
    lines_found = 0;
    for (int k = 0; k < line_count; ++k) {
        if (depth > 1) put_root_line(previous[k]);
        pv_follow = depth > 1;
        search_progress.root_line_written = false;
        const int score = alpha_beta<Trace>(-MATE_SCORE, MATE_SCORE, depth);
        keep_root_line(root_lines[k], score);
        ++lines_found;
        exclude_root_move(pv_moves[0][0]);
    }
    clear_excluded_root_moves();
    sort_root_lines();
    put_root_line(root_lines[0]);
    return root_lines[0].score;
}

// A search of several lines cut off after its iteration's first line: the lines found then are that
// iteration's result, the best one in pv_moves[0] for the move given.
void keep_finished_lines() {
    clear_excluded_root_moves();
    if (line_count <= 1 || lines_found == 0) return;
    sort_root_lines();
    put_root_line(root_lines[0]);
    search_progress.root_line_written = true;
    search_progress.root_line_score = root_lines[0].score;
}

}  // namespace

int thinking_format = THINKING_LINES;
int multi_pv = 1;
SearchProgress search_progress;

void update_root_line(Move m, int score) {
    update_pv(m);
    search_progress.root_line_written = true;
    search_progress.root_line_score = score;
}

void print_unfinished_iteration() {
    if (search_progress.move_chosen) {
        const int depth = search_progress.finished_depth;
        print_uci_info(depth > 0 ? depth : search_progress.depth, search_progress.chosen_score);
    } else if (search_aborted && search_progress.root_line_written) {
        if (line_count > 1 && lines_found > 0)
            print_root_lines(search_progress.depth);
        else
            print_uci_info(search_progress.depth, search_progress.root_line_score, line_count > 1 ? 1 : 0);
    }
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
    stop_held = first_iteration_running = false;
    if (setjmp(abort_point)) {
        // The clock abandoned the search: take back every move still on the board.
        while (search_ply != 0) undo_move();
        keep_finished_lines();
        evaluation_noise = level_mate_sight = level_far_blindness = 0;
        evaluation_adjusted = false;
        return;
    }
    start_limits(settings.limits);
    evaluation_noise = level.noise;
    level_mate_sight = level.mate_sight;
    level_far_blindness = level.far_blindness;
    evaluation_adjusted = level.noise != 0 || play_to_win;
    search_progress = SearchProgress{};
    search_ply = 0;
    std::memset(pv_moves, 0, sizeof pv_moves);
    std::memset(history_score, 0, sizeof history_score);
    if (!quiet && thinking_format == THINKING_LINES && !OXEL_TT) std::printf("ply      nodes  score  pv\n");
    // A mated or stalemated root scores the same at every depth, so one iteration says all there is.
    generate_moves();
    keep_root_moves();
    const bool root_can_move = move_word(first_legal_move()) != 0;
    const int legal_moves =
        multi_pv > 1 && !level.root_plays && thinking_format == UCI_INFO_LINES ? legal_root_moves() : 1;
    line_count = multi_pv < legal_moves ? multi_pv : legal_moves;
    lines_found = 0;
    for (int depth = 1; depth <= last_depth(level); ++depth) {
        start_iteration(depth);
        // The first iteration always ends (unless the front end's own limits stop it), so that every
        // move has a score; a level's node budget counts from the second on, or from the third for a
        // level that sees every mate, so that it sees each mate in one the other side could reply with.
        if (depth == (level.mate_sight >= 100 ? 3 : 2)) limit_nodes_to_budget(level.nodes);
        const int score = level.root_plays ? level_root_search(depth, level.candidate_margin)
                          : line_count > 1 ? search_root_lines<Trace>(depth)
                          : lab            ? lab_root_search<Trace>(*lab, depth, search_progress.finished_score)
                                           : alpha_beta<Trace>(-MATE_SCORE, MATE_SCORE, depth);
        finish_iteration(depth, score);
        Trace::iteration_done(depth, score);
        if (!quiet && line_count > 1)
            print_root_lines(depth);
        else if (!quiet)
            print_thinking_line(depth, score);
        first_iteration_running = false;
        if (!root_can_move || mate_limit_reached(limits_in_force().mate, score) || stop_held) break;
    }
    evaluation_noise = level_mate_sight = level_far_blindness = 0;
    evaluation_adjusted = false;
}

template void iterate_search<NoTrace>(const SearchSettings &settings, int quiet);
template void iterate_search<SearchTrace>(const SearchSettings &settings, int quiet);
