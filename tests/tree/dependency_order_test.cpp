// Holds the code to the dependency order that engine/CMakeLists.txt and game/CMakeLists.txt
// declare: a file under engine/ or game/ includes only its own folder, the folders declared
// before it and, for the game, the engine. A subsystem that calls one declared after it does so
// through an interface it declares (game/core/bound_interface.h) or an event, never an include;
// the composition root that includes every manager (game/boot) is declared last. There are no
// exceptions: a file that needs one has its code in the wrong folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders of one layer in declared order, read from its pf_module(...) lines.
std::vector<std::string> DeclaredOrder(const fs::path& cmakeLists) {
  std::ifstream in(cmakeLists);
  std::vector<std::string> folders;
  const std::regex line(R"(^\s*pf_module\(\s*\S+\s+(\S+))");
  for (std::string text; std::getline(in, text);)
    if (std::smatch m; std::regex_search(text, m, line)) folders.push_back(m[1]);
  return folders;
}

class DependencyOrder {
 public:
  explicit DependencyOrder(const fs::path& root)
      : m_Engine(DeclaredOrder(root / "engine" / "CMakeLists.txt")),
        m_Game(DeclaredOrder(root / "game" / "CMakeLists.txt")) {}

  DependencyOrder(std::vector<std::string> engine, std::vector<std::string> game)
      : m_Engine(std::move(engine)), m_Game(std::move(game)) {}

  size_t engineCount() const { return m_Engine.size(); }
  size_t gameCount() const { return m_Game.size(); }

  // Why `from` (a path under the source root) may not include `included`, or nothing when it may.
  std::optional<std::string> Check(const std::string& from, const std::string& included) const {
    const auto [fromLayer, fromIndex] = Locate(from);
    const auto [toLayer, toIndex] = Locate(included);
    if (toLayer == Layer::None) return std::nullopt;  // the standard library, tests, bench, ...
    if (fromLayer == Layer::None) return std::nullopt;
    if (fromIndex < 0) return "is in a folder that no pf_module declares";
    if (toIndex < 0) return "includes a folder that no pf_module declares";
    if (fromLayer == Layer::Engine && toLayer == Layer::Game) return "is engine code including the game";
    if (fromLayer == Layer::Game && toLayer == Layer::Engine) return std::nullopt;
    if (toIndex <= fromIndex) return std::nullopt;
    const auto& order = fromLayer == Layer::Engine ? m_Engine : m_Game;
    return "includes '" + order[size_t(toIndex)] + "', which is declared after '" + order[size_t(fromIndex)] + "'";
  }

 private:
  enum class Layer { None, Engine, Game };

  std::pair<Layer, int> Locate(const std::string& path) const {
    for (auto [layer, prefix, order] :
         {std::tuple{Layer::Engine, "engine/", &m_Engine}, std::tuple{Layer::Game, "game/", &m_Game}}) {
      const std::string p = prefix;
      if (path.rfind(p, 0) != 0) continue;
      // The longest declared folder the path lies in: a module may sit inside another's folder
      // (services/sdk inside services).
      int best = -1;
      size_t bestLength = 0;
      for (size_t i = 0; i < order->size(); ++i) {
        const std::string folder = p + (*order)[i] + "/";
        if (path.rfind(folder, 0) == 0 && folder.size() > bestLength) {
          best = int(i);
          bestLength = folder.size();
        }
      }
      return {layer, best};
    }
    return {Layer::None, -1};
  }

  std::vector<std::string> m_Engine;
  std::vector<std::string> m_Game;
};

TEST(DependencyOrderRules, AllowsWhatIsBelowAndRefusesWhatIsAbove) {
  const DependencyOrder order(
      {"base", "math", "scene", "serialize", "event"},
      {"core", "services/sdk", "host", "levels", "paper", "render", "save", "services", "boot"});
  struct Case {
    const char* from;
    const char* included;
    bool allowed;
  };
  const Case cases[] = {
      {"engine/math/vector2.h", "engine/base/log.h", true},
      {"engine/math/vector2.h", "engine/math/mathf.h", true},
      {"engine/base/log.h", "engine/math/vector2.h", false},
      {"engine/base/log.h", "game/core/list_pool.h", false},
      {"engine/base/log.h", "engine/nowhere/x.h", false},
      {"engine/scene/component.h", "engine/base/event.h", true},  // the multicast event is low
      {"engine/scene/component.h", "engine/event/scene_event.h", false},  // events bound by data are not
      {"game/core/math_utils.h", "engine/scene/component.h", true},
      {"game/core/math_utils.h", "game/host/global_managers.h", false},
      {"game/levels/level_manager.h", "game/host/global_managers.h", true},
      {"game/levels/level_manager.h", "game/host/game_level.h", true},
      // The levels reach what is above them through their own interfaces, sources included.
      {"game/levels/level_manager.cpp", "game/paper/paper_manager.h", false},
      {"game/levels/level_manager.h", "game/paper/paper_manager.h", false},
      {"game/levels/level_manager.cpp", "game/paper/paper_sheet.h", false},
      {"game/paper/paper_sheet.h", "game/render/paper_render_feature.h", false},  // headers never reach up
      {"game/paper/ui_paper_handle_visual.cpp", "game/render/multiple_2d_render_fading.h", false},
      {"game/levels/level_instance.cpp", "game/save/save_manager.h", false},
      {"game/save/save_manager.cpp", "game/levels/level_manager.h", true},  // save sits above the levels
      {"game/paper/paper_point.h", "game/render/polygon_mesh.h", false},
      // The host's locator is low; its composition root, last, includes every manager.
      {"game/host/global_managers.cpp", "game/paper/paper_manager.h", false},
      {"game/host/game_manager.cpp", "game/levels/level_manager.h", false},
      {"game/boot/global_managers_boot.cpp", "game/paper/paper_manager.h", true},
      {"game/boot/platform_init.h", "game/save/save_manager.h", true},
      {"game/save/save_manager.cpp", "game/boot/platform_init.h", false},
      {"game/paper/paper_sheet.cpp", "game/elsewhere/x.h", false},
      {"game/elsewhere/x.cpp", "game/core/list_pool.h", false},
      {"app/game_app.cpp", "game/render/polygon_mesh.h", true},
      {"game/core/list_pool.h", "vector", true},
      // A module inside another's folder is placed by its own declaration.
      {"game/save/save_manager.cpp", "game/services/sdk/ostrel_cloud_save.h", true},
      {"game/save/save_manager.cpp", "game/services/analytics_manager.h", false},
      {"game/services/sdk/sdk_provider.cpp", "game/services/ostrel_helper.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!order.Check(c.from, c.included).has_value(), c.allowed) << c.from << " -> " << c.included;
}

// The puzzle elements are actors, drawn by the render: their folder sits between the two, and the
// actors reach them only through what they declare (ActorPuzzles), bound by the composition root.
TEST(DependencyOrderRules, ThePuzzlesSitAfterTheActorsAndBeforeTheRender) {
  const DependencyOrder order(fs::path(PF_SOURCE_DIR));
  struct Case {
    const char* from;
    const char* included;
    bool allowed;
  };
  const Case cases[] = {
      {"game/puzzles/power_source_actor.h", "game/actors/pushable_actor.h", true},
      {"game/puzzles/power_line_description.cpp", "game/paper/paper_sheet.h", true},
      {"game/actors/actor_manager.cpp", "game/puzzles/power_line_controller.h", false},
      {"game/actors/actor_manager.cpp", "game/actors/actor_puzzles.h", true},
      {"game/render/paper_sheet_render.cpp", "game/puzzles/power_line_visuals.h", true},
      {"game/puzzles/power_line_visuals.cpp", "game/render/paper_render_feature.h", false},
      {"game/boot/global_managers_boot.cpp", "game/puzzles/power_line_controller.h", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!order.Check(c.from, c.included).has_value(), c.allowed) << c.from << " -> " << c.included;
}

TEST(DependencyOrderRules, EveryFileOfTheTreeKeepsToTheDeclaredOrder) {
  const fs::path root = PF_SOURCE_DIR;
  const DependencyOrder order(root);
  ASSERT_GT(order.engineCount(), 0u);
  ASSERT_GT(order.gameCount(), 0u);

  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> faults;
  for (const char* top : {"engine", "game"})
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string from = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      int lineNumber = 0;
      for (std::string text; std::getline(in, text);) {
        ++lineNumber;
        std::smatch m;
        if (!std::regex_search(text, m, include)) continue;
        if (auto why = order.Check(from, m[1]))
          faults.push_back(from + ":" + std::to_string(lineNumber) + " " + *why + " (#include \"" + m[1].str() + "\")");
      }
    }
  std::ostringstream report;
  for (const std::string& f : faults) report << "\n  " << f;
  EXPECT_TRUE(faults.empty()) << "includes against the declared order:" << report.str();
}

}  // namespace
