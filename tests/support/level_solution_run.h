#pragma once
// Runs a shipped level headless as the game runs it (`--level NAME`), with scripted input, and
// collects the log; an input file's text can be written into the test's temporary folder first. In
// such a run a solution's frames count from the run's start (the level is up by frame 300 or so);
// the in-process tests and the benchmark play it from its first event instead, 60 frames after the
// level settles, at the same frame time, so its events keep their spacing, not their frame numbers.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"

inline std::string WriteLevelInput(const std::string& name, const char* text) {
  const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
  std::ofstream(path) << text;
  return path;
}

// The messages that hold one of the texts, in their order (the steps a run's log tells).
inline std::vector<std::string> MessagesWith(const std::vector<std::string>& messages,
                                             std::initializer_list<const char*> texts) {
  std::vector<std::string> out;
  for (const std::string& m : messages)
    for (const char* text : texts)
      if (m.find(text) != std::string::npos) {
        out.push_back(m);
        break;
      }
  return out;
}

// `frames` frames at 1/60 s; the game's exit code.
inline int RunLevel(const std::string& level, const std::string& input, int frames = 800) {
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = frames;
  options.fixedDt = 0.0166667f;
  options.level = level;
  options.logLevel = engine::LogLevel::Debug;
  options.inputScript = input;
  return app::RunGame(options);
}

// What every run of a one-section level with a corner fold shows: the level ready, the fold and the
// exit to the start menu exactly when solved, and no warning or error.
inline void ExpectLevelRun(const engine::LogCapture& log, const std::string& level, bool completed) {
  EXPECT_TRUE(log.Contains("Level '" + level + "' ready with 1 sections", engine::LogLevel::Info));
  EXPECT_EQ(log.Contains("Paper '" + level + "_Section' folded at point 0 by (-6, -6)", engine::LogLevel::Info),
            completed);
  // The level's exit moves the flow on to the start menu.
  EXPECT_EQ(log.Contains("LevelOption_" + level + "@StartMenu", engine::LogLevel::Info), completed)
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}
