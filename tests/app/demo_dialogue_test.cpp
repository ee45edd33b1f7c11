// The demo's talk through the shipped game: the click on the cell by the signpost walks the
// character there and the dialogue trigger starts the exchange; the character's line and then the
// signpost's each wait for a click; the talk over, a click walks the character again. Without the
// walk nothing is said.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/support/level_solution_run.h"
#include "tests/support/test_data_folder.h"

namespace {

// The lines of a run that tell its steps, in order.
std::vector<std::string> TalkLines(const std::vector<std::string>& messages) {
  return MessagesWith(messages,
                      {"Trigger 'Dialogue Cell' fired", "Speech bubble '", "Player arrived at node (-2, -4)"});
}

TEST(DemoDialogue, TheCharacterAndTheSignpostSpeakALineEachThenTheCharacterWalksOn) {
  struct Case {
    const char* script;
    int frames;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"app/demo_dialogue.input",
       1100,
       {"Trigger 'Dialogue Cell' fired", "Speech bubble 'Pip Bubble' says 'Dialogue/Demo:meadow_hello'",
        "Speech bubble 'Signpost Bubble' says 'Dialogue/Demo:meadow_answer'", "Player arrived at node (-2, -4)"}},
      {"app/demo_fold_and_walk.input", 700, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    engine::LogCapture log;
    EXPECT_EQ(RunLevel("Demo", FixturePath(c.script), c.frames), 0);
    EXPECT_EQ(TalkLines(log.Messages(engine::LogLevel::Info)), c.lines);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  }
}

}  // namespace
