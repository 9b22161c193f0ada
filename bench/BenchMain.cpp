// Google Benchmark's run, then the table of figures the benchmarks left, with the load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Figures.hpp"

int main(int argc, char** argv) {
    std::string load;
    std::getline(std::ifstream("/proc/loadavg"), load);
    std::printf("load (/proc/loadavg) at the start: %s\n", load.c_str());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Figures::print();
    return 0;
}
