// The game's own callers of the analytics events, through the interface the shipped analytics
// manager binds: a return to an earlier checkpoint, a restart from the pause menu, a quit to the
// title and the end of the main game each push their event with its parameters, in the order and
// with the values the analytics list gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/actors/player_manager.h"
#include "game/levels/level_analytics.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_manager.h"
#include "game/ui/pause_menu_ui_screen.h"
#include "tests/game/levels/flow_test_bed.h"
#include "tests/game/services/analytics_test_support.h"

namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

class AnalyticsCallersTest : public FlowTestBed {
 protected:
  // The events pushed by `act`, after `frames` frames settle what it started.
  std::vector<PushedEvent> PushedBy(const std::function<void()>& act, int frames = 3) {
    const size_t before = analytics().gameEvents().size();
    act();
    Frame(frames);
    return PushedEvents(analytics(), before);
  }
  static const PushedEvent* Find(const std::vector<PushedEvent>& events, const std::string& name) {
    for (const PushedEvent& e : events)
      if (e.name == name) return &e;
    return nullptr;
  }
  std::string PlayTime() const { return std::to_string(int(GlobalManagers::playerManager()->timeOnGameplayLevel())); }
};

TEST_F(AnalyticsCallersTest, EachCallerPushesItsEventWithItsParameters) {
  StartFlows();
  ASSERT_EQ(LevelAnalytics::Bound(), static_cast<LevelAnalytics*>(&analytics())) << "the shipped binding";
  ASSERT_TRUE(Enter("Alpha"));
  ASSERT_EQ(instance().GetCurrentCheckpoint(), "A");
  Frame(20);  // some play time

  // Into B's section (new: B becomes current), then back into A's: a return, the checkpoint stays.
  levels().SetActiveSectionReference(Section("Alpha_S2"));
  Frame();
  ASSERT_EQ(instance().GetCurrentCheckpoint(), "B");
  const std::string played = PlayTime();
  const auto back = PushedBy([&] { levels().SetActiveSectionReference(Section("Alpha_S1")); }, 1);
  const PushedEvent* backtrack = Find(back, "backtrackCheckpoint");
  ASSERT_NE(backtrack, nullptr) << ::testing::PrintToString(back.size());
  EXPECT_EQ(backtrack->parameters,
            (Parameters{
                {"levelName", "Village"}, {"checkpointName", "B"}, {"prevCheckpointName", "A"}, {"playTime", played}}));
  EXPECT_EQ(instance().GetCurrentCheckpoint(), "B");
  EXPECT_EQ(Find(PushedBy([&] { levels().SetActiveSectionReference(Section("Alpha_S2")); }, 1), "backtrackCheckpoint"),
            nullptr)
      << "a section of the current checkpoint is no return";

  MenuManager* menu = GlobalManagers::menuManager();
  ASSERT_NE(menu, nullptr);
  struct Case {
    const char* name;
    std::function<void()> act;
    Parameters expected;  // "<time>": the play time when the caller acted
  };
  const Case cases[] = {
      {"restartLevel",
       [&] {
         menu->pauseMenuScreen()->RestartLevel();
         menu->dialogueWindow()->AcceptDialogue();
       },
       {{"levelName", "Village"}, {"playTime", "<time>"}}},
      {"gameCompleted", [] { GlobalManagers::playerManager()->CompleteMainGame(); }, {{"playTime", "<time>"}}},
      {"exitGame", [&] { menu->QuitGame(); }, {{"levelName", "Village"}, {"playTime", "<time>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Settle());
    const std::string time = PlayTime();
    const auto pushed = PushedBy(c.act);
    const PushedEvent* e = Find(pushed, c.name);
    ASSERT_NE(e, nullptr);
    Parameters expected = c.expected;
    for (auto& [key, value] : expected)
      if (value == "<time>") value = time;
    EXPECT_EQ(e->parameters, expected);
  }
  EXPECT_EQ(Find(PushedBy([] { GlobalManagers::playerManager()->CompleteMainGame(); }), "gameCompleted"), nullptr)
      << "the main game completes once";
}

}  // namespace
