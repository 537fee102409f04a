// bench/vcl/Main.cpp
// The entry point of the class library's benchmarks; each file adds its own.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
