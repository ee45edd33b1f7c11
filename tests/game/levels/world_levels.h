#pragma once
// The world levels' tests' side of bench/world_levels.h: the level manager's world levels, their
// solutions and the solution player, with what only the tests need.

#include <gtest/gtest.h>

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

// The solution's events, read from its file; false (with the reason) when it can't be read.
inline bool ReadSolution(const std::string& level, engine::ScriptedInput& out, std::string& error) {
  return out.LoadFile(SolutionPath(level).string(), error);
}

}  // namespace world_levels
