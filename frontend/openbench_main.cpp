// The program that OpenBench builds (make EXE=NAME): the hashing engine, which started as "NAME bench"
// runs the benchmark, ends it with the line "N nodes M nps" that OpenBench reads, and exits. Started
// any other way it is oxel_tt, which OpenBench then plays over UCI. oxel and oxel_tt themselves take no
// arguments (frontend/main.cpp).
#include <cstdio>
#include <cstring>

#include "frontend/bench.h"
#include "frontend/console.h"
#include "platform/system.h"

int main(int argc, char **argv) {
    set_up_standard_output();
    if (argc > 1 && std::strcmp(argv[1], "bench") == 0) {
        const BenchResult bench = run_benchmark();
        const long long nps = bench.nodes * 1000 / (bench.best_ms > 0 ? bench.best_ms : 1);
        std::printf("%lld nodes %lld nps\n", bench.nodes, nps);
        std::fflush(stdout);
        return 0;
    }
    console_loop();
    return 0;
}
