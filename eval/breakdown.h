// The evaluation term by term, for a person to read: every term that the static evaluation adds up,
// for each colour, worked out by the evaluation's own functions (the pawn, rook and king terms), so
// that what it shows is the engine's evaluation and not a second one beside it. Where the evaluation
// adds terms up ahead of time (the pawn entry keeps a colour's pawn terms and its king's file terms as
// sums), the breakdown takes the parts, and a check on every position of the tests' walks holds it to
// evaluate_position()'s value. The evaluation written apart from the engine's, which checks both, is
// the tests' (tests/reference/literal_evaluate.cpp).
#pragma once

// The terms in the order they are shown. The king's square, shield, storm and open-file terms are
// the parts of its king-safety score, each already multiplied by the scale; a king reads either
// those or the endgame table, never both.
enum EvalTerm {
    TERM_MATERIAL_PIECES,
    TERM_MATERIAL_PAWNS,
    TERM_PAWN_TABLE,
    TERM_DOUBLED_PAWNS,
    TERM_ISOLATED_PAWNS,
    TERM_BACKWARD_PAWNS,
    TERM_PASSED_PAWNS,
    TERM_KNIGHT_TABLE,
    TERM_BISHOP_TABLE,
    TERM_ROOK_FILES,
    TERM_ROOK_SEVENTH_ROW,
    TERM_KING_SAFETY_TABLE,
    TERM_KING_SAFETY_SHIELD,
    TERM_KING_SAFETY_STORM,
    TERM_KING_SAFETY_OPEN_FILES,
    TERM_KING_ENDGAME_TABLE,
    EVAL_TERM_COUNT
};

// What each term is called where it is shown: lower-case words.
extern const char *const eval_term_names[EVAL_TERM_COUNT];

struct EvalBreakdown {
    int term[2][EVAL_TERM_COUNT];  // by colour
    int total[2];                  // the sum of the colour's terms
    int king_scale[2];             // what the colour's king-safety terms were multiplied by; 0 on the endgame table
    int difference;                // the difference of the totals seen from the side to move
    int value;                     // the difference held within EVAL_BOUND: evaluate_position()'s value
};

// Fills `b` for the position on the board. Changes nothing else (but for the pawn entry it may fill,
// which holds what the pawns give whenever it is read).
void evaluate_breakdown(EvalBreakdown &b);
