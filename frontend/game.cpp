#include "frontend/game.h"

#include <climits>
#include <cstring>

#include "position/fen.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/root_moves.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/trace.h"
#include "search/tt.h"

void start_new_game() { start_game_from(START_FEN); }

const char *start_game_from(const char *fen) {
    // A refused FEN returns here, before the table is cleared, so the game in progress keeps its
    // table entries.
    if (const char *error = load_fen(fen)) return error;
    tt_clear();
    start_game_seed();
    generate_moves();
    return nullptr;
}

bool play_move(Move move) {
    if (!do_move(move)) return false;
    record_played_move();
    generate_moves();
    return true;
}

bool take_back_moves(int count) {
    if (game_length < count) return false;
    for (int i = 0; i < count; ++i) retract_last_move();
    generate_moves();
    return true;
}

void search_position(int quiet) { search_at_level(console_search_limits(), quiet); }

Move search_and_play(int quiet) {
    search_position(quiet);
    // The first move of the line found from the root is the move chosen.
    const Move m = pv_moves[0][0];
    if (move_word(m) != 0) play_move(m);  // the search only chooses moves that do_move accepts
    return m;
}

void reset_engine() {
    std::memset(move_stack, 0, sizeof move_stack);
    std::memset(ply_start, 0, sizeof ply_start);
    std::memset(ply_end, 0, sizeof ply_end);
    std::memset(undo_stack, 0, sizeof undo_stack);
    std::memset(game_record, 0, sizeof game_record);
    std::memset(history_score, 0, sizeof history_score);
    std::memset(pv_moves, 0, sizeof pv_moves);
    std::memset(pv_length, 0, sizeof pv_length);
    pv_follow = 0;
    time_limit = LONG_TIME_LIMIT;
    depth_limit = START_DEPTH_LIMIT;
    limit_root_moves(nullptr, 0);
    clear_excluded_root_moves();
    multi_pv = 1;
    node_count = 0;
    next_check_node = NODES_PER_CHECK;
    search_aborted = 0;
    search_listener = nullptr;
    thinking_format = THINKING_LINES;
    play_to_win = false;
    evaluation_noise = 0;
    evaluation_adjusted = false;
    variety_wanted = false;
    seed_setting = 0;
    set_level(FULL_STRENGTH);
    trace_capacity = TRACE_CAPACITY;
    tt_resize(TT_SLOTS);
    start_new_game();
}
