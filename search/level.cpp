#include "search/level.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/tables.h"
#include "eval/weights.h"
#include "platform/clock.h"
#include "position/attack.h"
#include "position/bitboards.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/known_draws.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/root_moves.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

// The levels, weakest first. The Elo figures and their intervals come from `make calibrate` (see
// the README's table); the last level is the engine itself, whose other fields are not read.
// clang-format off
constexpr Level LEVELS[LEVEL_COUNT] = {
    // elo  +-  guard  depth  nodes  noise  margin  temperature  mate sight  far blindness
    {180, 191, 200, 1, 1000, 40, 120, 60, 35, 75},
    {442, 172, 200, 1, 1000, 30, 80, 40, 60, 45},
    {596, 159, 200, 1, 1000, 30, 40, 20, 85, 20},
    {994, 115, 200, 2, 4000, 60, 80, 40, 100, 0},
    {1135, 121, 200, 3, 8000, 60, 80, 40, 100, 0},
    {1285, 97, 200, 3, 8000, 30, 40, 20, 100, 0},
    {1414, 85, 200, 4, 15000, 12, 12, 6, 100, 0},
    {1504, 106, 200, 5, 30000, 10, 10, 5, 100, 0},
    {1689, 88, 200, 7, 80000, 8, 8, 4, 100, 0},
    {1804, 105, 200, 20, 800000, 2, 3, 2, 100, 0},
    {1807, 106, 0, 0, 0, 0, 0, 0, 0, 0},
};
// clang-format on

// Variety at full strength: root moves within this many centipawns of the best, by a softmax of this
// temperature.
constexpr int VARIETY_MARGIN = 10;
constexpr int VARIETY_TEMPERATURE = 5;

// A move after whose exchanges the side keeps at least its level's guard less material than it has
// now, when another move keeps more, is never chosen: it hangs a piece (the lowest levels may hang a
// minor piece, as a beginner does, never a rook or the queen). (Missing a capture is a weaker player's
// mistake, and the guard leaves it to the level's search.)
constexpr int GUARD_PIECE = 200;
// When a piece is attacked already (the other side would win at least THREAT by an exchange if the
// side to move passed), every level keeps as much material as it can, short of GUARD_ATTACKED: so no
// level leaves a piece en prise for more than one move when it can be saved.
constexpr int THREAT = 200;
constexpr int GUARD_ATTACKED = 100;

// The salts that keep a level's draws apart: the mate it sees, the captures it overlooks.
constexpr uint64_t MATE_SALT = 0x6d617465ull, CAPTURE_SALT = 0x63617074ull;

// splitmix64's output for the state x: every bit of the word stirs every bit of the result.
uint64_t mix(uint64_t x) { return splitmix64(x); }

// The position's key: the table's in the hashing build, made from the pieces in the plain build.
uint64_t level_key() { return key_in_either_build(); }

// A root move and its score in a level's search: exact when above the candidates' floor, else at most
// that.
struct RootScore {
    Move move;
    int score;
};
RootScore iteration_scores[MAX_PLY_MOVES];  // the running iteration's
RootScore root_scores[MAX_PLY_MOVES];       // the last finished iteration's
int iteration_count, root_count;

// The guard's verdict on each root move, made before the search from the exchanges each move allows:
// the material it keeps, and whether the guard lets it be played.
struct Guarded {
    Move move;
    int kept;
    bool allowed;
};
Guarded guarded[MAX_PLY_MOVES];
int guarded_count;

bool guard_allows(Move m) {
    for (int i = 0; i < guarded_count; ++i)
        if (guarded[i].move == m) return guarded[i].allowed;
    return true;
}

}  // namespace

int level_root_search(int depth, int candidate_margin) {
    count_node();
    pv_length[0] = 0;
    uint16_t hash_move = NO_HASH_MOVE;
    if (const TtEntry *entry = tt_probe(current_key())) hash_move = entry->move;
    const KingSafety safety = king_safety();
    if (safety.in_check) ++depth;
    generate_moves();
    keep_root_moves();
    if (pv_follow) boost_pv_move();
    int best = -MATE_SCORE;
    // The floor lies the margin below the best move the guard allows, so that every allowed move
    // near it has an exact score, also when the best of all is set aside.
    int best_allowed = -MATE_SCORE;
    bool allowed_seen = false;
    iteration_count = 0;
    MoveWalk walk = start_move_walk(hash_move, safety);
    for (Move move; make_next_move(walk, move);) {
        int floor = allowed_seen ? best_allowed - candidate_margin : -MATE_SCORE;
        if (floor < -MATE_SCORE) floor = -MATE_SCORE;
        const int x = -alpha_beta(-MATE_SCORE, -floor, depth - 1);
        undo_move();
        if (guard_allows(move) && (!allowed_seen || x > best_allowed)) best_allowed = x, allowed_seen = true;
        iteration_scores[iteration_count++] = RootScore{move, x};
        if (iteration_count == 1 || x > best) {
            best = x;
            history_score[move.from_square][move.to_square] += depth;
            update_root_line(move, x);
        }
    }
    std::memcpy(root_scores, iteration_scores, sizeof(RootScore) * size_t(iteration_count));
    root_count = iteration_count;
    if (iteration_count == 0) return safety.in_check ? -MATE_SCORE : 0;
    return best;
}

namespace {

int material_of(int colour) {
    int sum = 0;
    for (int p = PAWN; p < KING; ++p) sum += piece_value[p] * piece_count[colour][p];
    return sum;
}

// The material that the side to move keeps when both sides capture on as long as it pays them: a
// capture search over material alone, which sees a piece left hanging and a piece won back.
int material_after_exchanges(int alpha, int beta) {
    const int stand = material_of(side_to_move) - material_of(side_waiting);
    if (stand >= beta || search_ply >= MAX_PLY) return stand;
    if (stand > alpha) alpha = stand;
    generate_captures();
    if (ply_start[search_ply] == ply_end[search_ply]) return alpha;
    MoveWalk walk = start_move_walk(NO_HASH_MOVE, king_safety());
    for (Move move; make_next_move(walk, move);) {
        if (level_far_blindness && level_overlooks_last_capture(move)) {
            undo_move();
            continue;
        }
        const int x = -material_after_exchanges(-beta, -alpha);
        undo_move();
        if (x > alpha) {
            alpha = x;
            if (alpha >= beta) break;
        }
    }
    return alpha;
}

// What the other side would win at once if the side to move passed: the material it is threatened
// with. The side passes (a null move), the list of the next ply serves the exchanges, and the root's
// list stays as it was. In check the question has no answer: 0.
int material_threatened() {
    if (side_in_check(side_to_move)) return 0;
    const int now = material_of(side_to_move) - material_of(side_waiting);
    do_null_move();
    const int kept = -material_after_exchanges(-MATE_SCORE, MATE_SCORE);
    undo_null_move();
    return now - kept;
}

// The material that root move m keeps after the exchanges it allows.
int material_kept(Move m) {
    if (!do_move(m)) return -MATE_SCORE;  // never: the move was searched
    const int kept = -material_after_exchanges(-MATE_SCORE, MATE_SCORE);
    undo_move();
    return kept;
}

// A king's move that is not castling.
bool is_king_step(Move m) {
    return board_piece[m.from_square] == KING && std::abs(int(m.to_square) - int(m.from_square)) != 2;
}

int best_root_score() {
    int best = -MATE_SCORE - 1;
    for (int i = 0; i < root_count; ++i)
        if (root_scores[i].score > best) best = root_scores[i].score;
    return best;
}

// The guard's verdict on every legal root move (guarded[]): a move after whose exchanges the side
// keeps `guard` less material than it has now, or than the best move keeps when no move keeps as
// much, is set aside. When a piece is attacked already (as the level sees it), the guard is
// GUARD_ATTACKED and the exchanges are judged with full sight: a level that sees its piece attacked
// saves it, even where it would overlook a capture from afar.
void judge_root_moves(int guard) {
    const int saved_blindness = level_far_blindness;
    if (material_threatened() >= THREAT) {
        if (guard > GUARD_ATTACKED) guard = GUARD_ATTACKED;
        level_far_blindness = 0;
    }
    generate_moves();
    keep_root_moves();
    guarded_count = 0;
    int best_kept = -MATE_SCORE;
    for (int i = ply_start[0]; i < ply_end[0]; ++i) {
        const Move m = move_stack[i].move;
        if (!do_move(m)) continue;
        undo_move();
        const int kept = material_kept(m);
        guarded[guarded_count++] = Guarded{m, kept, true};
        if (kept > best_kept) best_kept = kept;
    }
    level_far_blindness = saved_blindness;
    const int now = material_of(side_to_move) - material_of(side_waiting);
    const int reference = best_kept < now ? best_kept : now;
    for (int i = 0; i < guarded_count; ++i) guarded[i].allowed = guarded[i].kept > reference - guard;
}

// A number in [0, 1) drawn from the game's seed, the position and the moves played.
double seeded_unit() {
    const uint64_t r = mix(game_seed ^ mix(level_key() ^ mix(uint64_t(game_length))));
    return double(r >> 11) * (1.0 / 9007199254740992.0);
}

// The move a level plays, from the scores of the last finished iteration: the guard first sets aside
// every move that, after the exchanges it allows, keeps a piece's worth less material than the side
// has now, or than the best move keeps when no move keeps as much (unless it mates); of the rest,
// those within the margin of the best score are the candidates, and the seed chooses among them by a
// softmax of their scores, or the best is taken without variety.
Move choose_root_move(int margin, int temperature) {
    // A first iteration that the GUI's limits cut short: the moves it had searched.
    if (root_count == 0) {
        std::memcpy(root_scores, iteration_scores, sizeof(RootScore) * size_t(iteration_count));
        root_count = iteration_count;
    }
    if (root_count == 0) return pv_moves[0][0];
    bool allowed[MAX_PLY_MOVES];
    int best = -MATE_SCORE - 1, best_index = 0, best_allowed = -MATE_SCORE - 1, best_allowed_index = -1;
    const bool walks_matter = !side_in_check(side_to_move) && piece_count[side_waiting][QUEEN] > 0;
    for (int i = 0; i < root_count; ++i) {
        const int score = root_scores[i].score;
        allowed[i] = guard_allows(root_scores[i].move) || (is_mate_score(score) && score > 0);
        // With the other queen on the board and no check, a king steps only as the best move.
        if (walks_matter && is_king_step(root_scores[i].move) && score < best_root_score()) allowed[i] = false;
        if (score > best) best = score, best_index = i;
        if (allowed[i] && score > best_allowed) best_allowed = score, best_allowed_index = i;
    }
    // Every move that keeps the material is mated: the others are no worse.
    if (best_allowed_index < 0 || (is_mate_score(best_allowed) && best_allowed < 0 && best > best_allowed))
        return root_scores[best_index].move;
    if (!variety_wanted || temperature <= 0) return root_scores[best_allowed_index].move;
    double weight[MAX_PLY_MOVES], total = 0;
    for (int i = 0; i < root_count; ++i) {
        const int score = root_scores[i].score;
        const bool candidate = allowed[i] && (i == best_allowed_index || score > best_allowed - margin) &&
                               !(is_mate_score(best_allowed) && score != best_allowed);
        weight[i] = candidate ? std::exp(double(score - best_allowed) / temperature) : 0;
        total += weight[i];
    }
    double r = seeded_unit() * total;
    for (int i = 0; i < root_count; ++i) {
        if (weight[i] > 0 && (r -= weight[i]) < 0) return root_scores[i].move;
    }
    return root_scores[best_allowed_index].move;
}

}  // namespace

int current_level = FULL_STRENGTH;
bool variety_wanted = false;
uint64_t seed_setting = 0;
uint64_t game_seed = 1;
int evaluation_noise = 0;
int level_mate_sight = 0;
int level_far_blindness = 0;

// A draw in [0, 100) for the position and a salt, fixed by the game's seed.
static int seeded_percent(uint64_t salt) { return int(mix(level_key() ^ mix(game_seed ^ salt)) % 100); }

bool level_sees_mate_here() {
    if (!side_in_check(side_to_move)) return false;
    if (level_mate_sight < 100 && seeded_percent(MATE_SALT) >= level_mate_sight) return false;
    generate_moves();
    return move_word(first_legal_move()) == 0;
}

bool level_overlooks_last_capture(Move m) {
    const int piece = board_piece[m.to_square];
    if (piece != BISHOP && piece != ROOK && piece != QUEEN) return false;
    const int files = std::abs(int(m.to_square % 8) - int(m.from_square % 8));
    const int ranks = std::abs(int(m.to_square / 8) - int(m.from_square / 8));
    if ((files > ranks ? files : ranks) < 3) return false;
    return seeded_percent(CAPTURE_SALT ^ (uint64_t(m.from_square) << 8 | m.to_square)) < level_far_blindness;
}

int adjusted_evaluation() {
    if (play_to_win && known_draw()) return 0;
    return evaluation_noise ? noisy_evaluation() : evaluate_position();
}

const Level &level_settings(int level) {
    return LEVELS[(level < 1 ? 1 : level > LEVEL_COUNT ? LEVEL_COUNT : level) - 1];
}

void set_level(int level) {
    if (level == current_level) return;
    current_level = level;
    tt_clear();
}

int level_for_elo(int elo) {
    int best = 1;
    for (int level = 2; level <= LEVEL_COUNT; ++level)
        if (std::abs(LEVELS[level - 1].elo - elo) < std::abs(LEVELS[best - 1].elo - elo)) best = level;
    return best;
}

void print_levels() {
    std::printf("level   Elo        how it plays\n");
    for (int i = 1; i <= LEVEL_COUNT; ++i) {
        const Level &l = level_settings(i);
        std::printf("%5d  %5d +-%3d  ", i, l.elo, l.elo_margin);
        if (i == FULL_STRENGTH)
            std::printf("full strength\n");
        else
            std::printf(
                "depth %d, %lld nodes, noise +-%d, chooses within %d by softmax %d, guard %d, sees %d%% of mates, "
                "overlooks %d%% of captures from afar\n",
                l.depth, l.nodes, l.noise, l.choice_margin, l.temperature, l.guard, l.mate_sight, l.far_blindness);
    }
    std::printf("Level in force: %d.\n", current_level);
}

void start_game_seed() {
    static uint64_t games_started;
    game_seed = seed_setting ? mix(seed_setting) : mix(uint64_t(uint32_t(clock_ms())) ^ mix(++games_started));
}

// Held within EVAL_BOUND as the evaluation is, so that no noisy score reads as a mate.
int noisy_evaluation() {
    const uint64_t r = mix(level_key() ^ game_seed);
    return held_evaluation(evaluate_position() + int(r % uint64_t(2 * evaluation_noise + 1)) - evaluation_noise);
}

void search_at_level(const SearchLimits &limits, int quiet) {
    if (current_level == FULL_STRENGTH && !variety_wanted) {
        iterate_search({limits, LevelSearch{}}, quiet);
        return;
    }
    const Level &level = level_settings(current_level);
    const bool full = current_level == FULL_STRENGTH;
    LevelSearch search;
    search.root_plays = true;
    search.candidate_margin = full ? VARIETY_MARGIN : level.choice_margin;
    if (!full) {
        search.depth = level.depth;
        search.nodes = level.nodes;
        search.noise = level.noise;
        search.mate_sight = level.mate_sight;
        search.far_blindness = level.far_blindness;
    }
    root_count = 0;
    // The guard judges with the level's sight, as its search does.
    level_far_blindness = search.far_blindness;
    judge_root_moves(full ? GUARD_PIECE : level.guard);
    iterate_search({limits, search}, quiet);
    level_far_blindness = search.far_blindness;
    const Move m = choose_root_move(search.candidate_margin, full ? VARIETY_TEMPERATURE : level.temperature);
    guarded_count = 0;
    level_far_blindness = 0;
    // Another move than the line's first: the line is that move alone (a pondering GUI is given no
    // reply to a move that was not played), and UCI prints it with its score, so that the last line
    // names the move played.
    if (move_word(m) != 0 && m != pv_moves[0][0]) {
        pv_moves[0][0] = m;
        pv_length[0] = 1;
        search_progress.finished_line_length = 1;
        search_progress.move_chosen = true;
        for (int i = 0; i < root_count; ++i)
            if (root_scores[i].move == m) search_progress.chosen_score = root_scores[i].score;
    }
}
