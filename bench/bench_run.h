#pragma once
// The run of a benchmark program: every program's main is bench_main.cpp's, which calls this; a
// program that registers its benchmarks in code or reports on the runs afterwards has its own
// main (listed in bench/CMakeLists.txt) and calls it too.

#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

using RunObserver = std::function<void(const benchmark::BenchmarkReporter::Run&)>;

// Initializes the library with the command line, runs what is registered and shows it as
// --benchmark_format asks; `observe` sees every run. 1 when a run failed or the allocation counter
// does not count, else 0.
int RunBenchmarks(int argc, char** argv, const RunObserver& observe = {});

}  // namespace bench
