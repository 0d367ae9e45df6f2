// The "eval" command of the console and of UCI: the evaluation of the position on the board, term by
// term. The form, one line each, plain text that a program can read as well as a person:
//   term                          white  black   diff      (heading)
//   <term name>                   <white> <black> <white - black>   (one line per term)
//   total                         <white> <black> <white - black>
//   king safety scale             <white> <black>   (0: the king reads the endgame table)
//   evaluation <value> (<White or Black> to move)   (the static evaluation, from the side to move)
// and when the difference of the totals lies beyond the bound within which the evaluation is held,
//   evaluation <value> (<White or Black> to move; held from <difference>)
// Term names are lower-case words; the numbers are the last fields of their line.
#include <cstdio>

#include "eval/breakdown.h"
#include "frontend/eval_report.h"
#include "position/position.h"

void print_eval_breakdown() {
    EvalBreakdown b;
    evaluate_breakdown(b);
    std::printf("%-26s %6s %6s %6s\n", "term", "white", "black", "diff");
    for (int k = 0; k < EVAL_TERM_COUNT; ++k)
        std::printf("%-26s %6d %6d %6d\n", eval_term_names[k], b.term[WHITE][k], b.term[BLACK][k],
                    b.term[WHITE][k] - b.term[BLACK][k]);
    std::printf("%-26s %6d %6d %6d\n", "total", b.total[WHITE], b.total[BLACK], b.total[WHITE] - b.total[BLACK]);
    std::printf("%-26s %6d %6d\n", "king safety scale", b.king_scale[WHITE], b.king_scale[BLACK]);
    std::printf("evaluation %d (%s to move", b.value, side_to_move == WHITE ? "White" : "Black");
    if (b.value != b.difference) std::printf("; held from %d", b.difference);
    std::printf(")\n");
    std::fflush(stdout);
}
