#pragma once
// The world levels' tests' side of bench/world_levels.h: the level manager's world levels, their
// solutions and the solution player, with what only the tests need.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define PF_BENCH_DATA_DIR PF_TEST_DATA_DIR
#define PF_BENCH_SOURCE_DIR PF_SOURCE_DIR
#include "bench/world_levels.h"

namespace world_levels {

using bench::kFinishLimit;
using bench::kLeadIn;
using bench::kSolutionDt;
using bench::SolutionPath;
using bench::SolutionPlayer;
using bench::WorldLevels;

// A test parameter's name: the level's.
inline std::string LevelName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

// A run's scripted input counts the frames of the process, which earlier runs in it have moved
// on: a copy of the solution (in the test's temporary folder) with its frames counted from now.
inline std::string SolutionFromNow(const std::string& level) {
  std::ifstream in(SolutionPath(level));
  const std::string path = (std::filesystem::path(::testing::TempDir()) / (level + ".from_now.input")).string();
  std::ofstream out(path);
  const uint64_t now = engine::Time::frameCount();
  for (std::string line; std::getline(in, line);) {
    size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits == 0) {
      out << line << "\n";
      continue;
    }
    out << (std::stoull(line.substr(0, digits)) + now) << line.substr(digits) << "\n";
  }
  return path;
}

// The solution's events, read from its file; false (with the reason) when it can't be read.
inline bool ReadSolution(const std::string& level, engine::ScriptedInput& out, std::string& error) {
  return out.LoadFile(SolutionPath(level).string(), error);
}

}  // namespace world_levels
