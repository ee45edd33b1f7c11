#pragma once
// The game's world levels as the shipped level manager lists them (a level named after its world,
// `LevelEnum`), their recorded solutions (tests/fixtures/levels/solutions/<Level>.input), and a
// solution played on the shipped game stepped by hand from the moment its level is up: its frames
// count from its first event, which comes a short while after the level settles. The including
// program defines PF_BENCH_DATA_DIR (the shipped data) and PF_BENCH_SOURCE_DIR (the source tree).

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "bench/shipped_game.h"
#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "game/levels/level_enum.h"
#include "game/levels/level_map.h"

namespace bench {

// The frame time the solutions were recorded at (the executable's `--fixed-dt 0.0166667`).
constexpr float kSolutionDt = 0.0166667f;
// Frames between the level settling and a solution's first event.
constexpr uint64_t kLeadIn = 60;
// Frames a level may take after a solution's last event to reach its exit.
constexpr int kFinishLimit = 3000;

inline std::filesystem::path SolutionPath(const std::string& level) {
  return std::filesystem::path(PF_BENCH_SOURCE_DIR) / "tests" / "fixtures" / "levels" / "solutions" /
         (level + ".input");
}

// The levels of the shipped level manager that are named after their world, in its order. Read
// from the data files, so the list is known before any test or benchmark is registered; empty
// when the files can't be read.
inline std::vector<std::string> WorldLevels() {
  std::vector<std::string> out;
  const std::filesystem::path data(PF_BENCH_DATA_DIR);
  try {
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
  } catch (const std::exception&) {
    out.clear();
  }
  return out;
}

// Plays a solution's events on the game's own input, at the solution's frame time.
class SolutionPlayer {
 public:
  SolutionPlayer(ShippedGame& game, const engine::ScriptedInput& solution) : m_Game(game), m_Solution(solution) {
    m_Game.driver().SetScriptedInput(&m_Input);
  }
  ~SolutionPlayer() { m_Game.driver().SetScriptedInput(nullptr); }

  uint64_t firstFrame() const { return m_Solution.Events().empty() ? 0 : m_Solution.Events().front().frame; }
  uint64_t lastFrame() const { return m_Solution.LastFrame(); }
  // The frame of the solution's last press of a mouse button (its last click); 0 when it has none.
  uint64_t lastClickFrame() const {
    uint64_t last = 0;
    for (const engine::InputEvent& e : m_Solution.Events())
      if (e.type == engine::InputEventType::MouseButton && e.down) last = e.frame;
    return last;
  }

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
  // Steps until no move has been under way for a second (at most kFinishLimit frames).
  void SettleMoves() {
    for (int i = 0, still = 0; i < kFinishLimit && still < 60; ++i) {
      Step();
      const LevelMap* map = LevelMap::Bound();
      still = map && map->hasTransactions() ? 0 : still + 1;
    }
  }
  void Step() { m_Game.driver().Step(kSolutionDt); }

 private:
  ShippedGame& m_Game;
  const engine::ScriptedInput& m_Solution;
  engine::ScriptedInput m_Input;
};

}  // namespace bench
