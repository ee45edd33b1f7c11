// The demo's opening tutorial and its hints through the shipped game. The tutorial's first task
// waits for the fold of the left-hand sheet's top-left corner and the second for the walk onto the
// cell that fold lays down; each starts only when the one before it is done, and a fold of another
// sheet moves nothing on. The hint key opens the offered hint and closes it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "tests/support/level_solution_run.h"
#include "tests/support/test_data_folder.h"

namespace {

// The lines of a run that tell its steps, in order.
std::vector<std::string> TutorialLines(const std::vector<std::string>& messages) {
  return MessagesWith(messages, {"Tutorial task '", "Hint opened", "Hint closed"});
}

TEST(DemoTutorial, TheTasksFollowTheFoldAndTheWalkInOrder) {
  struct Case {
    const char* script;  // empty: no input
    std::vector<std::string> lines;
  };
  const std::string foldStarted = "Tutorial task 'FoldFirstCorner' started";
  // The level going at the end of the run stops the task still waiting.
  const std::string foldCancelled = "Tutorial task 'FoldFirstCorner' cancelled";
  const Case cases[] = {
      {"app/demo_fold_and_walk.input",
       {foldStarted, "Tutorial task 'FoldFirstCorner' completed", "Tutorial task 'WalkOntoTheFold' started",
        "Tutorial task 'WalkOntoTheFold' completed"}},
      // The other sheet's corner: the tutorial keeps waiting for its own.
      {"app/demo_story_fold.input", {foldStarted, foldCancelled}},
      {"", {foldStarted, foldCancelled}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.script ? c.script : "no input");
    engine::LogCapture log;
    EXPECT_EQ(RunLevel("Demo", *c.script ? FixturePath(c.script) : "", 900), 0);
    EXPECT_EQ(TutorialLines(log.Messages(engine::LogLevel::Info)), c.lines);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  }
}

TEST(DemoTutorial, TheHintKeyOpensTheOfferedHintAndClosesIt) {
  engine::LogCapture log;
  const std::string input = WriteLevelInput("hint.input", "200 key press H\n260 key press H\n");
  EXPECT_EQ(RunLevel("Demo", input, 300), 0);
  std::vector<std::string> lines = TutorialLines(log.Messages(engine::LogLevel::Info));
  EXPECT_EQ(lines, (std::vector<std::string>{"Tutorial task 'FoldFirstCorner' started", "Hint opened: 'Hints'",
                                             "Hint closed", "Tutorial task 'FoldFirstCorner' cancelled"}));
}

}  // namespace
