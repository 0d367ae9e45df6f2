#include "frontend/uci_bench.h"

#include <climits>
#include <cstdio>

#include "frontend/game.h"
#include "frontend/uci.h"
#include "platform/clock.h"
#include "search/limits.h"
#include "search/root_moves.h"

namespace {

// Positions of games that oxel_tt played against itself over UCI at 40000 nodes a move, from 14 of the
// match openings (match/openings/balanced.txt): each opening's position and those after 25, 51 and 80
// plies of the games that lasted so long. Openings, middle games and endings, either side to move.
const char *const BENCH_FENS[] = {
    "rnbqk2r/ppp1bppp/3p1n2/4p3/2B1P3/2N2P2/PPPP2PP/R1BQK1NR w KQkq - 4 5",
    "r2q2k1/pp3rpp/3p4/N2Qp1b1/3pP3/5P2/PPP3PP/R4RK1 b - - 2 17",
    "3r4/p1r3pp/1p1pk3/4p3/1P2P3/R3KP2/P5PP/3R4 b - - 6 30",
    "8/8/p6p/1p1kpKp1/1P4P1/P4P1P/8/8 w - - 3 45",
    "rnb1kb1r/ppq1pppp/5n2/2pp4/8/P1PP1N2/1P2PPPP/RNBQKB1R w KQkq - 1 5",
    "2r2rk1/pp1n1ppp/3q4/3pP3/8/PP1BP3/5PPP/R2QK2R b KQ - 0 17",
    "6k1/p4pp1/1pR5/4r2p/8/PP1K4/5PPP/8 b - - 3 30",
    "8/5p2/1p2k1p1/1Pr4p/4K2P/5PP1/3R4/8 w - - 5 45",
    "r1bqkb1r/pp2pppp/2np1n2/2p5/2P5/1PN2N2/P2PPPPP/R1BQKB1R w KQkq - 2 5",
    "2k2b1r/pp1r2pp/5p2/3pp3/2PB1P2/1P1B4/P5PP/R3R1K1 b - - 0 17",
    "8/3k2pp/pp3p2/2b2P2/P1Pp2PP/8/8/4RK2 b - - 0 30",
    "8/7p/8/1k6/p2K3P/2Q5/8/8 w - - 2 45",
    "rnbqkb1r/pp3ppp/2p2n2/3pp3/8/2P3P1/PPQPPPBP/RNB1K1NR w KQkq - 0 5",
    "r2q2k1/pp3ppp/2p5/3prb2/8/1NP1PPPn/PP1B3P/R1Q2R1K b - - 6 17",
    "2r3k1/pp3ppp/q1r5/3p4/1P3P2/P2bPP2/R2B3P/3QR1K1 b - - 4 30",
    "6k1/5pp1/7p/3p3P/5P2/2B1PP2/p7/1bK5 w - - 0 45",
    "rnbqk2r/pp1pppbp/5np1/2p5/3P1B2/P1P5/1P2PPPP/RN1QKBNR w KQkq - 2 5",
    "r1qk2Br/ppnb3p/3p1Qp1/2b1p3/4P3/P1P3P1/1P3PP1/RN2K1NR b KQ - 0 17",
    "rnb1kbnr/1pqp1ppp/2p1p3/p7/3PP3/8/PPP1QPPP/RNB1KBNR w KQkq - 0 5",
    "r2r2k1/1bq2ppp/1p2p3/p1nB4/8/P1B2N2/1PPQ1PPP/2K1R2R b - - 0 17",
    "5k2/6pp/1p6/p2b4/4p3/P1K1P3/2P3PP/5N2 b - - 2 30",
    "8/8/8/2P1k2p/pK4p1/P1N1P1P1/2b4P/8 w - - 1 45",
    "rnbqk1nr/p1p2ppp/1p2p3/3p4/1bPP4/5N2/PP2PPPP/RNBQKB1R w KQkq - 1 5",
    "r4rk1/1R3ppp/1p2nn2/3p4/1p1P4/4PN2/PP1N1PPP/R5K1 b - - 2 17",
    "8/5ppp/1p1kn3/3p4/1N1P2n1/4P2P/PP2KPP1/2N5 b - - 0 30",
    "8/8/2Pkn3/1K4pp/pN6/6PP/1P6/8 w - - 0 45",
    "rnbq1rk1/ppppbppp/4pn2/8/2P5/2N2N1P/PP1PPPP1/R1BQKB1R w KQ - 1 5",
    "r2q1rk1/pp3p1p/6p1/2bpPbN1/1n3B2/2N4P/PP3PP1/R1Q2RK1 b - - 3 17",
    "2r1r2k/pp3N1p/q5p1/3Q4/P2b4/3p3P/1PnB1PP1/3R1RK1 b - - 2 30",
    "7k/p6p/8/5p2/P7/3nb2P/6PK/5R2 w - - 0 45",
    "rnbqkb1r/p3pppp/1p1p1n2/2p5/2P5/3P4/PP1BPPPP/RN1QKBNR w KQkq - 0 5",
    "2q1r1k1/1r2bppp/pp1pbn2/2p3N1/2PpPN2/PP1P4/4BPPP/2RQ1RK1 b - - 2 17",
    "3q2k1/1r3p1p/p2p1P2/1ppPr1p1/3pP3/PP1P4/2R2QPP/5RK1 b - - 1 30",
    "6k1/5p2/3R4/3P2pp/1Q1qr3/8/6PP/6K1 w - - 0 45",
    "rn1qkbnr/pb2pppp/1pp5/3p4/2PP4/4P3/PP2BPPP/RNBQK1NR w KQkq - 1 5",
    "r2q2rk/pb1n1p1p/1p2p3/1B1p4/5Q2/4P3/PP1B1PPP/R4RK1 b - - 6 17",
    "r5r1/5pk1/bp3q2/3Q4/8/5P2/1P3RPP/R5K1 b - - 0 30",
    "2b5/5pk1/1p6/8/7P/8/1P4PK/r7 w - - 0 45",
    "rnbqk1nr/1pp1ppbp/6p1/p2p4/3P4/P4N2/1PP1PPPP/R1BQKBNR w KQkq - 0 5",
    "r4rk1/1ppbnp1p/6p1/p1bpP3/5P1P/P1NB2P1/1PPB4/3RK2R b K - 0 17",
    "r5k1/2p5/1p2r1p1/p7/2nN1P2/PR4P1/1PP2K2/7R b - - 1 30",
    "5k2/8/1R6/p3N1P1/3n1P2/1P4K1/4r3/8 w - - 1 45",
    "rnbqkb1r/pp3ppp/2pp1n2/4p3/2PP4/P3P3/1P3PPP/RNBQKBNR w KQkq - 0 5",
    "r4k1r/pp3ppp/2pbb3/2n5/2P5/PPN1P3/2B2P1P/R1BR2K1 b - - 6 17",
    "4r1kr/pp1R1ppp/2p5/8/1PP1P3/P1B5/2B2P2/6K1 b - - 0 30",
    "7r/3B4/8/2B3p1/1P2Pk2/P6p/5P1K/8 w - - 0 45",
    "rnbqk1nr/pp3ppp/3bp3/2pp4/3P4/2P1PN2/PP3PPP/RNBQKB1R w KQkq - 1 5",
    "r1br2k1/p4ppp/2p5/4N3/4n3/4P3/PB3PPP/R4RK1 b - - 2 17",
    "rnbqkbnr/p2p1pp1/1p2p2p/2p5/3P4/2P2N2/PPQ1PPPP/RNB1KB1R w KQkq - 0 5",
    "2rq2kr/p2b1pp1/1p3n1p/8/2Nb1B2/3B4/PP2QPPP/4RRK1 b - - 3 17",
    "3Q2kr/N4pp1/1p6/7p/5q2/5P2/P5PP/4R1K1 b - - 3 30",
    "8/3R1pp1/P7/2N1k3/7p/5PK1/r5PP/8 w - - 0 45",
};
constexpr int BENCH_DEPTH = 9;

}  // namespace

// Each position is searched as a new game's first: the table is emptied and the game record holds
// nothing before it, so no search depends on another, and the driver clears the history and the line.
UciBenchResult run_uci_benchmark() {
    uci_default_options();
    search_listener = nullptr;
    SearchLimits limits;
    limits.depth = BENCH_DEPTH;
    limits.first_iteration_ends = true;  // as over UCI, though a search to a depth alone never needs it
    limit_root_moves(nullptr, 0);
    const int count = int(sizeof BENCH_FENS / sizeof BENCH_FENS[0]);
    UciBenchResult total{0, 0};
    std::printf("the search of UCI's go to depth %d in %d positions, each a new game\n", BENCH_DEPTH, count);
    for (int i = 0; i < count; ++i) {
        start_game_from(BENCH_FENS[i]);  // every one is good
        const long long start = clock_us();
        uci_search(limits, 1);
        const long long elapsed = clock_us() - start;
        total.nodes += node_count;
        total.microseconds += elapsed;
        std::printf("position %2d of %d: %10lld nodes %8.1f ms  %s\n", i + 1, count, node_count, double(elapsed) / 1000,
                    BENCH_FENS[i]);
    }
    return total;
}
