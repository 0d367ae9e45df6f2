#include "frontend/game.h"

#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"

void start_new_game() {
    reset_position();
    tt_clear();
    generate_moves();
}

void search_position(int quiet) {
    search_allowance_ms = time_limit_ms();
    iterate_search(quiet);
}

Move search_and_play(int quiet) {
    search_position(quiet);
    const Move m = pv_moves[0][0];
    if (move_word(m) == 0) return m;
    do_move(m);  // the search only chooses moves that do_move accepts
    record_played_move();
    generate_moves();
    return m;
}
