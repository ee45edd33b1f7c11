// A fold ends where the pointer is let go, however fast it got there: on the shipped cathedral,
// played headless as the game runs it (`--level Cathedral --input ...`, so through the input
// manager, the gameplay input module and the handle), the nave's top-left corner and its top edge
// are dragged the same way in one move, in a few, a tenth of a cell a frame and two pixels a frame,
// and each drag commits the same whole cells.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/vector2.h"
#include "tests/support/level_solution_run.h"

namespace {

using engine::Vector2;

// On the 1280 x 720 screen of a headless run the two sheets side by side have cells of 55.4
// pixels, and the nave's top-left corner is at (86, 83), its top edge's middle at (363, 83).
constexpr float kCell = 55.4f;

struct Drag {
  const char* what;
  Vector2 press;  // a few pixels inside the paper, on the handle
  Vector2 cells;  // the way the pointer goes, in cells (screen y down)
  const char* fold;  // the commit the log tells
};

struct Pace {
  const char* what;
  int moves;  // > 0: that many moves, every other frame
  float pixelsPerFrame;  // otherwise: one move a frame of about this length
};

// Pointer down on the handle, the way in `pace`'s moves (whole pixels, as a mouse reports them),
// a moment held still, and up.
std::string DragScript(const Drag& drag, const Pace& pace, int& lastFrame) {
  const Vector2 way = drag.cells * kCell;
  const int moves = pace.moves > 0 ? pace.moves : int(std::ceil(way.Magnitude() / pace.pixelsPerFrame));
  const int gap = pace.moves > 0 ? 2 : 1;
  std::string script = engine::Format("300 mouse move {0} {1}\n302 mouse down\n", drag.press.x, drag.press.y);
  int frame = 303;
  for (int i = 1; i <= moves; ++i, frame += gap) {
    const Vector2 at = drag.press + way * (float(i) / float(moves));
    script += engine::Format("{0} mouse move {1} {2}\n", frame, std::round(at.x), std::round(at.y));
  }
  lastFrame = frame + 20;
  script += engine::Format("{0} mouse up\n", lastFrame);
  return script;
}

TEST(DragSpeed, ACornerAndAnEdgeDraggedTheSameWayAtAnySpeedCommitTheSameFold) {
  const Drag drags[] = {
      {"the corner six cells", {91, 88}, {6, 6}, "folded at point 1 by (6, -6)"},
      {"the corner three cells", {91, 88}, {3, 3}, "folded at point 1 by (3, -3)"},
      {"the edge four cells", {363, 88}, {0, 4}, "folded at point 0 by (0, -4)"},
      {"the edge two cells", {363, 88}, {0, 2}, "folded at point 0 by (0, -2)"},
  };
  const Pace paces[] = {
      {"in one move", 1, 0},
      {"in four moves", 4, 0},
      {"a tenth of a cell a frame", 0, kCell / 10},
      {"two pixels a frame", 0, 2},
  };
  for (const Drag& drag : drags)
    for (const Pace& pace : paces) {
      SCOPED_TRACE(std::string(drag.what) + " " + pace.what);
      int last = 0;
      const std::string script = DragScript(drag, pace, last);
      const std::string input = WriteLevelInput("drag_speed.input", script.c_str());
      engine::LogCapture log;
      EXPECT_EQ(RunLevel("Cathedral", input, last + 60), 0);
      const std::vector<std::string> folds = MessagesWith(log.Messages(engine::LogLevel::Info), {" folded at "});
      EXPECT_EQ(folds, std::vector<std::string>{std::string("Paper 'Cathedral_Section1' ") + drag.fold});
      EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
          << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u)
          << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
    }
}

}  // namespace
