// The village on the keyboard alone, through the shipped input map and the game's own run
// (`--level Village --input <script>`): Tab takes the fold cursor, the arrow keys or WASD push it
// onto the first sheet's top-left corner (the sheets' top-left corner, where it stays on the
// paper), Space held grabs the handle, the same keys drag it three cells in and letting go of Space
// folds, without a step walked. Without Tab the same keys walk and fold nothing. And the keyboard's
// own recorded solution, with no mouse event in it, reaches the level's exit.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/input/scripted_input.h"
#include "tests/support/level_solution_run.h"

namespace {

constexpr const char* kFolded = "Paper 'Village_Section1' folded at point 1 by (3, -3)";

// Tab (when `tab`), up and left held for 190 frames (5.9 pixels a frame each way: from anywhere on
// the screen to the corner), Space held, down and right for 28 frames (166 pixels: three cells
// of 55), Space let go.
std::string FoldScript(bool tab, const char* left, const char* up, const char* right, const char* down) {
  std::string s = tab ? "300 key press Tab\n" : "";
  s += engine::Format("302 key down {0}\n302 key down {1}\n492 key up {0}\n492 key up {1}\n", left, up);
  s += "495 key down Space\n";
  s += engine::Format("498 key down {0}\n498 key down {1}\n526 key up {0}\n526 key up {1}\n", right, down);
  s += "530 key up Space\n";
  return s;
}

TEST(VillageKeyboard, TheFoldCursorKeysTakeTheCornerAndFoldItWithoutAStep) {
  struct Case {
    const char* how;
    bool tab;
    const char *left, *up, *right, *down;
    bool folds;
  };
  const Case cases[] = {
      {"the arrow keys", true, "LeftArrow", "UpArrow", "RightArrow", "DownArrow", true},
      {"WASD", true, "A", "W", "D", "S", true},
      // Without the fold cursor the keys walk the character and Space grabs nothing.
      {"the arrow keys without Tab", false, "LeftArrow", "UpArrow", "RightArrow", "DownArrow", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string script = FoldScript(c.tab, c.left, c.up, c.right, c.down);
    const std::string path = WriteLevelInput("village_keyboard_fold.input", script.c_str());
    engine::LogCapture log;
    EXPECT_EQ(RunLevel("Village", path, 600), 0);
    EXPECT_EQ(log.Contains(kFolded, engine::LogLevel::Info), c.folds)
        << ::testing::PrintToString(MessagesWith(log.Messages(engine::LogLevel::Info), {"Paper '", "Player "}));
    EXPECT_EQ(log.Contains("Paper 'Village_Section1' folded", engine::LogLevel::Info), c.folds);
    EXPECT_NE(log.Contains("Player arrived", engine::LogLevel::Info), c.folds) << "aiming never walks";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  }
}

// Both bridges folded and every step walked with keys alone: the level's exit moves the flow on.
TEST(VillageKeyboard, TheKeyboardSolutionReachesTheExit) {
  const std::string path = PF_FIXTURES_DIR "/levels/solutions/Village.keyboard.input";
  engine::ScriptedInput solution;
  std::string error;
  ASSERT_TRUE(solution.LoadFile(path, error)) << error;
  ASSERT_GT(solution.Size(), 0u);
  for (const engine::InputEvent& e : solution.Events())
    ASSERT_EQ(e.type, engine::InputEventType::Key) << "a keyboard solution at frame " << e.frame;

  engine::LogCapture log;
  EXPECT_EQ(RunLevel("Village", path, int(solution.LastFrame()) + 900), 0);
  EXPECT_TRUE(log.Contains(kFolded, engine::LogLevel::Info));
  EXPECT_TRUE(log.Contains("Paper 'Village_Section2' folded", engine::LogLevel::Info));
  EXPECT_TRUE(log.Contains("LevelOption_Village@StartMenu", engine::LogLevel::Info))
      << "the level's exit never moved the flow on\n"
      << ::testing::PrintToString(MessagesWith(log.Messages(engine::LogLevel::Info), {"Paper '", "Player "}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

}  // namespace
