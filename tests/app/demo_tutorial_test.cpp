// The demo's opening tutorial and its hints through the shipped game. The tutorial's first task
// waits for the fold of the left-hand sheet's top-left corner (and keeps the reverse view shut), the
// second for the walk onto the cell that fold lays down, the third for the reverse view; each
// starts only when the one before it is done, and a fold of another sheet moves nothing on. The
// hint key opens the offered hint and closes it again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "tests/support/level_solution_run.h"
#include "tests/support/test_data_folder.h"

namespace {

// The lines of a run that tell its steps, in order.
std::vector<std::string> TutorialLines(const std::vector<std::string>& messages) {
  return MessagesWith(messages, {"Tutorial task '", "Hint opened", "Hint closed", "Reverse view"});
}

const std::vector<std::string> kFoldAndWalk = {
    "Tutorial task 'FoldFirstCorner' started", "Tutorial task 'FoldFirstCorner' completed",
    "Tutorial task 'WalkOntoTheFold' started", "Tutorial task 'WalkOntoTheFold' completed",
    "Tutorial task 'LookThroughThePaper' started"};

std::vector<std::string> Then(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The tutorial's lines of one run of the demo (a process plays one script: one run per test).
std::vector<std::string> RunDemo(const std::string& script) {
  engine::LogCapture log;
  EXPECT_EQ(RunLevel("Demo", script, 900), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  return TutorialLines(log.Messages(engine::LogLevel::Info));
}

// The fold and the walk, then the reverse input held over `keys`.
std::string FoldWalkAndReverse(const char* name, const char* keys) {
  std::ifstream in(FixturePath("app/demo_fold_and_walk.input"));
  std::stringstream script;
  script << in.rdbuf() << keys;
  const std::string text = script.str();
  return WriteLevelInput(name, text.c_str());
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
      {"app/demo_fold_and_walk.input", Then(kFoldAndWalk, {"Tutorial task 'LookThroughThePaper' cancelled"})},
      // The other sheet's corner: the tutorial keeps waiting for its own.
      {"app/demo_story_fold.input", {foldStarted, foldCancelled}},
      {"", {foldStarted, foldCancelled}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.script ? c.script : "no input");
    EXPECT_EQ(RunDemo(*c.script ? FixturePath(c.script) : ""), c.lines);
  }
}

// Held while the first task keeps the view shut: it never opens, and the last task waits on.
TEST(DemoTutorial, TheFirstTaskKeepsTheReverseViewShut) {
  const std::string script = FoldWalkAndReverse("reverse_early.input", "200 key down R\n260 key up R\n");
  EXPECT_EQ(RunDemo(script), Then(kFoldAndWalk, {"Tutorial task 'LookThroughThePaper' cancelled"}));
}

// Held once the last task runs: the view opens, which completes the task, and closes.
TEST(DemoTutorial, TheLastTaskCompletesWhenTheReverseViewOpens) {
  const std::string script = FoldWalkAndReverse("reverse_late.input", "720 key down R\n820 key up R\n");
  EXPECT_EQ(RunDemo(script), Then(kFoldAndWalk, {"Reverse view opened", "Tutorial task 'LookThroughThePaper' completed",
                                                 "Reverse view closed"}));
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
