// The demo's scripted moment through the shipped game: a few seconds in a caption asks for a fold
// of the right-hand sheet and the story's timeline waits for it; the recorded fold completes the
// paper event and the timeline goes on to its thanks. Without the fold it waits on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "tests/support/test_data_folder.h"

namespace {

// The lines of a run that tell the moment's steps, in order.
std::vector<std::string> StoryLines(const std::vector<std::string>& messages) {
  static const char* kSteps[] = {"Caption '", "holds the timeline", "Paper 'Demo_SectionB' folded",
                                 "Paper event 'DemoStory_FoldFarCorner' completed", "resumes the timeline"};
  std::vector<std::string> out;
  for (const std::string& m : messages)
    for (const char* step : kSteps)
      if (m.find(step) != std::string::npos) out.push_back(m);
  return out;
}

TEST(DemoStory, TheCaptionAsksForAFoldAndTheTimelineWaitsForIt) {
  struct Case {
    const char* script;  // empty: no input
    std::vector<std::string> lines;
  };
  const std::string held =
      "Paper event director 'Story' holds the timeline at 7 until 'DemoStory_FoldFarCorner' is complete";
  const Case cases[] = {
      {"app/demo_story_fold.input",
       {"Caption 'Demo/Story/AskFold' on 'Story Caption'", held, "Paper 'Demo_SectionB' folded at point 3 by (-3, 3)",
        "Paper event 'DemoStory_FoldFarCorner' completed",
        "Paper event director 'Story' resumes the timeline: 'DemoStory_FoldFarCorner' is complete",
        "Caption 'Demo/Story/Folded' on 'Story Caption'"}},
      {"", {"Caption 'Demo/Story/AskFold' on 'Story Caption'", held}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.script ? c.script : "no input");
    engine::LogCapture log;
    app::AppOptions options;
    options.dataDir = PF_TEST_DATA_DIR;
    options.headless = true;
    options.frames = 1000;
    options.fixedDt = 0.016f;
    options.level = "Demo";
    if (*c.script) options.inputScript = FixturePath(c.script);
    EXPECT_EQ(app::RunGame(options), 0);
    EXPECT_EQ(StoryLines(log.Messages(engine::LogLevel::Info)), c.lines);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  }
}

}  // namespace
