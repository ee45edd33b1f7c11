// The main of every benchmark program that only registers its benchmarks statically.
#include "bench/bench_run.h"

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
