// The program that OpenBench builds (make EXE=NAME): the hashing engine, which started as "NAME bench"
// runs the benchmark of what UCI plays (frontend/uci_bench.h), ends it with the line "N nodes M nps"
// that OpenBench reads, and exits. Started any other way it is oxel_tt, which OpenBench then plays
// over UCI. oxel and oxel_tt themselves take no arguments (frontend/main.cpp).
#include <cstdio>
#include <cstring>

#include "frontend/console.h"
#include "frontend/uci_bench.h"
#include "platform/system.h"

int main(int argc, char **argv) {
    set_up_standard_output();
    if (argc > 1 && std::strcmp(argv[1], "bench") == 0) {
        const UciBenchResult bench = run_uci_benchmark();
        const long long microseconds = bench.microseconds > 0 ? bench.microseconds : 1;
        std::printf("%.3f seconds\n", double(microseconds) / 1e6);
        std::printf("%lld nodes %lld nps\n", bench.nodes, bench.nodes * 1000000 / microseconds);
        std::fflush(stdout);
        return 0;
    }
    console_loop();
    return 0;
}
