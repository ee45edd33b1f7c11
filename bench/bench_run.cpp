// Runs the registered benchmarks for every benchmark program. Google Benchmark exits 0 even when
// runs ended with an error, so the runs are watched on their way to the display: the result is 1
// when any failed (not counting runs that cannot be made on this machine), and before anything
// runs it makes sure the allocation counter sees allocations at all, since a counter that misses
// them would let every zero-allocation promise pass.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bench_run.h"

namespace {

// Passes every report on to the reporter the command line asked for, counting the failed runs.
class FailureWatch : public benchmark::BenchmarkReporter {
 public:
  FailureWatch(std::unique_ptr<benchmark::BenchmarkReporter> display, const bench::RunObserver& observe)
      : m_Display(std::move(display)), m_Observe(observe) {}

  bool ReportContext(const Context& context) override {
    m_Display->SetOutputStream(&GetOutputStream());
    m_Display->SetErrorStream(&GetErrorStream());
    return m_Display->ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (m_Observe) m_Observe(run);
      if (!run.error_occurred) continue;
      if (run.error_message.rfind(bench::kNotRunHere, 0) == 0) continue;
      m_Failed.push_back(run.benchmark_name() + ": " + run.error_message);
    }
    m_Display->ReportRuns(runs);
  }
  void Finalize() override { m_Display->Finalize(); }

  const std::vector<std::string>& failed() const { return m_Failed; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> m_Display;
  const bench::RunObserver& m_Observe;
  std::vector<std::string> m_Failed;
};

// The display reporter of --benchmark_format: json, or the console (coloured on a terminal).
std::unique_ptr<benchmark::BenchmarkReporter> DisplayReporter(int argc, char** argv) {
  std::string format = "console";
  for (int i = 1; i < argc; ++i) {
    const char* prefix = "--benchmark_format=";
    if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) format = argv[i] + std::strlen(prefix);
  }
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  return std::make_unique<benchmark::ConsoleReporter>(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                                            : benchmark::ConsoleReporter::OO_None);
}

// True when one plain allocation moves the counter by exactly one.
bool CounterSeesAllocations() {
  const uint64_t before = bench::AllocationCount();
  auto* probe = new int(7);
  benchmark::DoNotOptimize(probe);
  const uint64_t counted = bench::AllocationCount() - before;
  delete probe;
  return counted == 1;
}

}  // namespace

int bench::RunBenchmarks(int argc, char** argv, const RunObserver& observe) {
  auto display = DisplayReporter(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!CounterSeesAllocations()) {
    std::fprintf(stderr, "The allocation counter does not see this program's allocations\n");
    return 1;
  }
  FailureWatch watch(std::move(display), observe);
  benchmark::RunSpecifiedBenchmarks(&watch);
  benchmark::Shutdown();
  for (const std::string& failure : watch.failed()) std::fprintf(stderr, "FAILED %s\n", failure.c_str());
  return watch.failed().empty() ? 0 : 1;
}
