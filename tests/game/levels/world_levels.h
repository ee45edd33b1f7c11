#pragma once
// The game's world levels as the shipped level manager lists them (a level named after its world,
// `LevelEnum`), their recorded solutions (tests/fixtures/levels/solutions/<Level>.input), and the
// shipped game stepped by hand playing a solution from the moment its level is up: the solution's
// frames count from its first event, which comes a short while after the level settles.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "game/levels/level_enum.h"

#define PF_BENCH_DATA_DIR PF_TEST_DATA_DIR
#include "bench/shipped_game.h"

namespace world_levels {

// The frame time the solutions were recorded at (the executable's `--fixed-dt 0.0166667`).
constexpr float kSolutionDt = 0.0166667f;
// Frames between the level settling and a solution's first event.
constexpr uint64_t kLeadIn = 60;
// Frames a level may take after a solution's last event to reach its exit.
constexpr int kFinishLimit = 3000;

inline std::filesystem::path SolutionPath(const std::string& level) {
  return std::filesystem::path(PF_FIXTURES_DIR) / "levels" / "solutions" / (level + ".input");
}

// The levels of the shipped level manager that are named after their world, in its order. Read
// from the data files, so the list is known before any test runs.
inline std::vector<std::string> WorldLevels() {
  std::vector<std::string> out;
  const std::filesystem::path data(PF_TEST_DATA_DIR);
  YAML::Node manager = YAML::LoadFile((data / "Managers" / "LevelManager.asset").string());
  for (const YAML::Node& name : manager["m_LevelReferences"]) {
    const std::filesystem::path file = data / "Levels" / (name.as<std::string>() + ".asset");
    if (!std::filesystem::exists(file)) continue;
    YAML::Node level = YAML::LoadFile(file.string());
    if (level["type"].as<std::string>() != "Project.LevelReference" || !level["m_Level"]) continue;
    const int world = level["m_Level"].as<int>();
    if (world >= int(LevelEnum::Village) && world <= int(LevelEnum::Endgame) &&
        name.as<std::string>() == ToString(LevelEnum(world)))
      out.push_back(name.as<std::string>());
  }
  return out;
}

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

// Plays the solution's events from `from` (inclusive) to `to` (exclusive) on the game's own input,
// the first of them `firstAt` frames from now (the solution's frames keep their spacing).
class SolutionPlayer {
 public:
  SolutionPlayer(bench::ShippedGame& game, const engine::ScriptedInput& solution) : m_Game(game), m_Solution(solution) {
    m_Game.driver().SetScriptedInput(&m_Input);
  }
  ~SolutionPlayer() { m_Game.driver().SetScriptedInput(nullptr); }

  uint64_t firstFrame() const { return m_Solution.Events().empty() ? 0 : m_Solution.Events().front().frame; }
  uint64_t lastFrame() const { return m_Solution.LastFrame(); }

  // Queues the events of frames [from, to) of the solution so that frame `from` comes `delay`
  // frames from now, and steps frames until they are all applied.
  void Play(uint64_t from, uint64_t to, uint64_t delay = kLeadIn) {
    const uint64_t now = engine::Time::frameCount();
    for (engine::InputEvent e : m_Solution.Events()) {
      if (e.frame < from || e.frame >= to) continue;
      e.frame = e.frame - from + now + delay;
      m_Input.Add(e);
    }
    while (!m_Input.Finished()) Step();
  }
  void Step() { m_Game.driver().Step(kSolutionDt); }

 private:
  bench::ShippedGame& m_Game;
  const engine::ScriptedInput& m_Solution;
  engine::ScriptedInput m_Input;
};

}  // namespace world_levels
