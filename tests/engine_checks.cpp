#include "engine_checks.h"

#include <algorithm>
#include <cstring>

#include "eval/breakdown.h"
#include "eval/evaluate.h"
#include "eval/weights.h"
#include "position/attack.h"
#include "position/bitboards.h"
#include "position/board.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "tests/reference/literal.h"

namespace {

// The ply-0 list and the other few things that checking touches, to be put back afterwards.
struct SavedLists {
    ScoredMove moves[MAX_PLY_MOVES];
    int start, end, next_start;
    UndoRecord undo_root;
};

// Saves the ply-0 list; false when it is no list at all: it must start at 0 and hold no more moves than
// a position has.
bool save_lists(SavedLists &s) {
    s.start = ply_start[0];
    s.end = ply_end[0];
    s.next_start = ply_start[1];
    s.undo_root = undo_stack[0];
    // Tested before the copy because the difference becomes its length: an end below the start
    // would turn into a huge size_t. An empty list, 0 to 0, passes. After false the moves were not
    // copied, so callers return without restore_lists.
    if (s.start != 0 || s.end < s.start || s.end - s.start > MAX_PLY_MOVES) return false;
    std::memcpy(s.moves, move_stack + s.start, sizeof(ScoredMove) * size_t(s.end - s.start));
    return true;
}

void restore_lists(const SavedLists &s) {
    ply_start[0] = s.start;
    ply_end[0] = s.end;
    ply_start[1] = s.next_start;
    undo_stack[0] = s.undo_root;
    std::memcpy(move_stack + s.start, s.moves, sizeof(ScoredMove) * size_t(s.end - s.start));
}

// The words of the moves in ply 0's list, sorted.
int sorted_root_moves(uint32_t *words) {
    // Sorting makes the comparison independent of the generator's order, while a move listed twice
    // still shows, as an extra word. The caller's array needs room for MAX_PLY_MOVES words.
    int n = 0;
    for (int i = ply_start[0]; i < ply_end[0]; ++i) words[n++] = move_word(move_stack[i].move);
    std::sort(words, words + n);
    return n;
}

// Compares field by field, so any padding between fields has no say. The position key is compared
// in the hashing build alone.
bool same_record(const UndoRecord &a, const UndoRecord &b) {
    return a.move == b.move && a.moved_piece == b.moved_piece && a.captured_piece == b.captured_piece &&
           a.prior_castle_rights == b.prior_castle_rights && a.prior_ep_square == b.prior_ep_square &&
           a.prior_halfmove_clock == b.prior_halfmove_clock
#if OXEL_TT
           && a.prior_position_key == b.prior_position_key
#endif
        ;
}

bool in_root_list(Move m) {
    for (int i = ply_start[0]; i < ply_end[0]; ++i)
        if (move_stack[i].move == m) return true;
    return false;
}

// Puts back a snapshot's position. The piece sets and the key are not copied from it but rebuilt
// by the last two calls, which must therefore follow the assignments. The game record and the move
// lists are left to the caller.
void restore(const Snapshot &s) {
    std::memcpy(board_color, s.color, sizeof board_color);
    std::memcpy(board_piece, s.piece, sizeof board_piece);
    side_to_move = s.side_to_move;
    side_waiting = s.side_waiting;
    castle_rights = s.castle_rights;
    ep_square = s.ep_square;
    halfmove_clock = s.halfmove_clock;
    search_ply = s.search_ply;
    sync_piece_sets();
    compute_position_key();
}

// Must pass before piece_set_fault runs, which uses these colours and pieces as array indexes.
const char *board_fault() {
    for (int s = 0; s < 64; ++s) {
        const int c = board_color[s], p = board_piece[s];
        if ((c == EMPTY) != (p == EMPTY)) return "the board arrays disagree on an empty square";
        if (c != WHITE && c != BLACK && c != EMPTY) return "a square holds no colour";
        if (p < PAWN || p > EMPTY) return "a square holds no piece";
    }
    return nullptr;
}

// The piece sets, counts and square sums that the board arrays call for.
const char *piece_set_fault() {
    // Counts everything afresh from the two board arrays, then compares it with the sets, counts
    // and sums that the engine keeps. An empty square is skipped because EMPTY has no place in the
    // two-colour arrays.
    uint64_t sets[2][6] = {}, colours[2] = {}, occupied = 0;
    int counts[2][6] = {}, sums[2] = {};
    for (int s = 0; s < 64; ++s) {
        const int c = board_color[s], p = board_piece[s];
        if (c == EMPTY) continue;
        sets[c][p] |= square_bit(s);
        colours[c] |= square_bit(s);
        occupied |= square_bit(s);
        ++counts[c][p];
        sums[c] += square_values.at[c][p][s];
    }
    if (occupied != occupied_set || colours[WHITE] != colour_set[WHITE] || colours[BLACK] != colour_set[BLACK])
        return "the occupied squares are not those of the board arrays";
    if (sums[WHITE] != square_sum[WHITE] || sums[BLACK] != square_sum[BLACK])
        return "a square sum is not that of the board arrays";
    for (int c = WHITE; c <= BLACK; ++c)
        for (int p = PAWN; p <= KING; ++p)
            if (sets[c][p] != piece_set[c][p] || counts[c][p] != piece_count[c][p])
                return "a piece set or count is not that of the board arrays";
    return nullptr;
}

}  // namespace

// Includes the key and search_ply, so a move unmade on the board but not in the key or the ply
// count still makes two snapshots differ.
bool Snapshot::operator==(const Snapshot &o) const {
    return !std::memcmp(color, o.color, sizeof color) && !std::memcmp(piece, o.piece, sizeof piece) &&
           side_to_move == o.side_to_move && side_waiting == o.side_waiting && castle_rights == o.castle_rights &&
           ep_square == o.ep_square && halfmove_clock == o.halfmove_clock && search_ply == o.search_ply && key == o.key;
}

// The piece sets are not part of a snapshot, which is why make_fault asks piece_set_fault about
// them separately.
Snapshot snapshot() {
    Snapshot s;
    std::memcpy(s.color, board_color, sizeof s.color);
    std::memcpy(s.piece, board_piece, sizeof s.piece);
    s.side_to_move = side_to_move;
    s.side_waiting = side_waiting;
    s.castle_rights = castle_rights;
    s.ep_square = ep_square;
    s.halfmove_clock = halfmove_clock;
    s.search_ply = search_ply;
    s.key = current_key();
    return s;
}

const char *state_fault() {
    if (const char *fault = board_fault()) return fault;
    if (const char *fault = piece_set_fault()) return fault;
    if (side_to_move != WHITE && side_to_move != BLACK) return "side_to_move is no colour";
    if (side_waiting != (side_to_move ^ 1)) return "side_waiting is not side_to_move ^ 1";
    // The list check below relies on this: generate_moves has to write the same ply-0 list that
    // sorted_root_moves reads.
    if (search_ply != 0) return "search_ply is not 0 between commands";
    if (game_length < 0 || game_length > GAME_RECORD_CAPACITY) return "game_length is outside the record";
    if (castle_rights < 0 || castle_rights > 15) return "castle_rights has bits beyond the four";
    if (side_in_check(side_waiting)) return "the side not to move is in check: its king can be taken";
    // The shift gives the row: with White to move the square must lie in 16 to 23 (20 >> 3 is 2),
    // with Black to move in 40 to 47 (44 >> 3 is 5).
    if (ep_square != NO_SQUARE && (ep_square >> 3) != (side_to_move == WHITE ? 2 : 5))
        return "the en-passant square is not on the row behind the pawn that just moved";
    // Kept aside first, because compute_position_key overwrites the running key with one computed
    // from the position.
    const uint64_t key = current_key();
    compute_position_key();
    if (current_key() != key) return "position_key is not the key of the position";

    static SavedLists saved;
    if (!save_lists(saved)) return "the ply-0 list is not a list";
    static uint32_t listed[MAX_PLY_MOVES], fresh[MAX_PLY_MOVES];
    // Read before generate_moves writes over the list. The saved list goes back before the
    // comparison, so it is in place whichever way the function returns.
    const int n_listed = sorted_root_moves(listed);
    generate_moves();
    const int n_fresh = sorted_root_moves(fresh);
    restore_lists(saved);
    if (n_listed != n_fresh || !std::equal(listed, listed + n_listed, fresh))
        return "the ply-0 list is not the moves of the position";
    return nullptr;
}

// Retracts the recorded moves down to an empty record, expects the base position there, then plays
// them forward and expects the same records and the starting position. The early returns come
// before anything has been changed.
const char *take_back_fault(const Snapshot &base) {
    const Snapshot before = snapshot();
    const int length = game_length;
    if (length < 0 || length > GAME_RECORD_CAPACITY) return "game_length is outside the record";
    static SavedLists saved;
    static UndoRecord records[GAME_RECORD_CAPACITY];
    if (!save_lists(saved)) return "the ply-0 list is not a list";
    // The replay writes game_record again from the first entry, so both the moves to play and the
    // records to compare come from this copy.
    std::memcpy(records, game_record, sizeof(UndoRecord) * size_t(length));

    while (game_length > 0) retract_last_move();
    const char *fault = nullptr;
    if (!(snapshot() == base))
        fault = "taking back every move does not give the position at which the record was emptied";

    for (int i = 0; i < length && !fault; ++i) {
        generate_moves();
        // The move is looked up in the fresh list first, so do_move is handed only moves that the
        // generator lists here; it answers 0 for a move it refuses.
        if (!in_root_list(records[i].move) || !do_move(records[i].move)) {
            fault = "a recorded move cannot be played again where it was played";
            break;
        }
        record_played_move();
        if (!same_record(game_record[i], records[i])) fault = "a move played again gives another record";
    }
    if (!fault && !(snapshot() == before)) fault = "playing the moves again does not give the position back";

    // Whatever happened, the engine goes on from where it was.
    restore(before);
    std::memcpy(game_record, records, sizeof(UndoRecord) * size_t(length));
    game_length = length;
    restore_lists(saved);
    return fault;
}

namespace {

// A list copied out of the move stack, to compare what two generators listed.
struct List {
    int size;
    ScoredMove moves[MAX_PLY_MOVES];
};

// Copies the list of the current ply, not of ply 0, so it serves the scratch ply of
// reference_fault.
void copy_list(List &list) {
    list.size = ply_end[search_ply] - ply_start[search_ply];
    std::memcpy(list.moves, move_stack + ply_start[search_ply], sizeof(ScoredMove) * size_t(list.size));
}

// Stricter than the root list check in state_fault: the order of the moves and their ordering
// scores must agree too.
bool same_list(const List &a, const List &b) {
    if (a.size != b.size) return false;
    for (int i = 0; i < a.size; ++i)
        if (a.moves[i].move != b.moves[i].move || a.moves[i].order_score != b.moves[i].order_score) return false;
    return true;
}

// Every move of the list made by the engine and by the reference: the same answer, the same position
// after it, piece sets that follow the board, and the position as it was after the unmake.
const char *make_fault(const List &list) {
    const Snapshot before = snapshot();
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i].move;
        const int made = do_move(m);
        const Snapshot engine = snapshot();
        const char *sets_fault = piece_set_fault();
        if (made) undo_move();
        if (sets_fault) return "do_move leaves piece sets that are not those of the board";
        if (!(snapshot() == before) || piece_set_fault()) return "undo_move does not give the position back";
        if (literal::do_move(m) != made)
            return "do_move refuses another move than tests/reference/literal_makemove.cpp does";
        if (!made) continue;
        compute_position_key();  // the reference keeps no key: the key of the position it made
        const Snapshot reference = snapshot();
        literal::undo_move();
        compute_position_key();
        if (!(engine == reference))
            return "do_move leaves another position than tests/reference/literal_makemove.cpp does";
    }
    return nullptr;
}

}  // namespace

namespace {

// The breakdown adds up: each colour's terms to its total, the totals to the value, which is the
// engine's evaluation.
const char *breakdown_fault() {
    EvalBreakdown b;
    evaluate_breakdown(b);
    for (int c = WHITE; c <= BLACK; ++c) {
        int sum = 0;
        for (int k = 0; k < EVAL_TERM_COUNT; ++k) sum += b.term[c][k];
        if (sum != b.total[c]) return "evaluation breakdown: the terms do not add up to the total";
    }
    const int difference = b.total[WHITE] - b.total[BLACK];
    // The value is seen from the side to move: totals of 120 for White and 100 for Black give 20
    // with White to move and -20 with Black to move.
    if (b.difference != (side_to_move == WHITE ? difference : -difference))
        return "evaluation breakdown: the value is not the difference of the totals";
    if (b.value != (b.difference > EVAL_BOUND ? EVAL_BOUND : b.difference < -EVAL_BOUND ? -EVAL_BOUND : b.difference))
        return "evaluation breakdown: the value is not held within the bound";
    if (b.value != evaluate_position()) return "evaluation breakdown differs from evaluate_position";
    return nullptr;
}

}  // namespace

const char *reference_fault() {
    for (int c = WHITE; c <= BLACK; ++c) {
        for (int s = 0; s < 64; ++s)
            if (square_attacked(s, c) != literal::square_attacked(s, c))
                return "square_attacked differs from tests/reference/literal_attack.cpp";
        if (side_in_check(c) != literal::side_in_check(c))
            return "side_in_check differs from tests/reference/literal_attack.cpp";
    }
    if (king_safety().in_check != literal::side_in_check(side_to_move))
        return "king_safety's check differs from tests/reference/literal_attack.cpp";
    if (evaluate_position() != literal::evaluate_position())
        return "evaluate_position differs from tests/reference/literal_evaluate.cpp";
    if (const char *fault = breakdown_fault()) return fault;

    // The lists are made at a ply of their own near the end of the move stack, which no caller uses
    // between commands or in a short walk, so every list of the caller stays as it is.
    static List fast, reference;
    constexpr int SCRATCH_PLY = PLY_LIMIT - 2;
    const int saved_ply = search_ply, saved_start = ply_start[SCRATCH_PLY], saved_end = ply_end[SCRATCH_PLY],
              saved_next = ply_start[SCRATCH_PLY + 1];
    search_ply = SCRATCH_PLY;
    ply_start[SCRATCH_PLY] = SCRATCH_PLY * MAX_PLY_MOVES;
    const char *fault = nullptr;
    for (int kind = 0; kind < 2 && !fault; ++kind) {
        kind ? generate_captures() : generate_moves();
        copy_list(fast);
        kind ? literal::generate_captures() : literal::generate_moves();
        copy_list(reference);
        if (!same_list(fast, reference))
            fault = kind ? "generate_captures differs from tests/reference/literal_movegen.cpp"
                         : "generate_moves differs from tests/reference/literal_movegen.cpp";
        if (!fault && !kind) fault = make_fault(fast);
    }
    search_ply = saved_ply;
    ply_start[SCRATCH_PLY] = saved_start;
    ply_end[SCRATCH_PLY] = saved_end;
    ply_start[SCRATCH_PLY + 1] = saved_next;
    return fault;
}
