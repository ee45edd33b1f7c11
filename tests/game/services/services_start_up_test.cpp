// The online services' start in the shipped start scene, as the executable runs it: the SDK, the
// services, the deep-link handler and the review prompt's first request come before the managers
// begin (the analytics manager first) and before the game flow starts; the review prompt and the
// handler stay for the whole run, and a finished village reaches the prompt through the binding
// the shipped analytics manager makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/levels/level_analytics.h"
#include "game/levels/level_manager.h"
#include "game/levels/transition_controller.h"
#include "game/services/achievement_granter.h"
#include "game/services/deep_link_handler.h"
#include "game/services/review_prompt.h"
#include "tests/support/game_test.h"
#include "tests/support/test_access.h"

namespace {

class ServicesStartUpTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    m_SavedData = engine::Application::dataPath();
    engine::Application::SetDataPath(PF_TEST_DATA_DIR);  // the languages the local sign-in chooses from
    TestAccess::ResetOstrelSdk();
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::Application::SetDataPath(m_SavedData);
    TestAccess::ResetOstrelSdk();
  }
  // Where the first message holding `text` is in the log (the log's size when none does).
  size_t At(const std::string& text) const {
    const std::vector<std::string> messages = log.Messages();
    for (size_t i = 0; i < messages.size(); ++i)
      if (messages[i].find(text) != std::string::npos) return i;
    return messages.size();
  }

 private:
  std::string m_SavedData;
};

TEST_F(ServicesStartUpTest, TheShippedStartSceneStartsTheServicesInOrderAndKeepsThemForTheRun) {
  StartDriver(PF_TEST_DATA_DIR);
  ASSERT_TRUE(engine::World::Get().LoadScene("Scenes/Start"));
  dt = 0.016f;
  Frame(300);

  const char* order[] = {"Online services initialised, environment Production",
                         "OstrelDeepLinkHandler awake",
                         "Store review: review info requested",
                         "Begin play: AnalyticsManager",
                         "Begin play: LevelManager",
                         "Game flow 'DefaultGameFlow' asked to start"};
  const size_t end = log.Messages().size();
  size_t previous = 0;
  for (const char* step : order) {
    SCOPED_TRACE(step);
    const size_t at = At(step);
    ASSERT_LT(at, end) << "never logged";
    EXPECT_GE(at, previous) << "out of order";
    previous = at;
  }
  EXPECT_TRUE(ServicesInitializer::initialized());
  EXPECT_EQ(ServicesInitializer::environmentName(), "Production");
  EXPECT_EQ(StoreReviewService::requests, (std::vector<std::string>{"requestReviewInfo"}));

  // The services' object outlives the start scene.
  AppRating* rating = AppRating::Instance();
  ASSERT_NE(rating, nullptr);
  ASSERT_NE(OstrelDeepLinkHandler::Instance(), nullptr);
  EXPECT_EQ(rating->gameObject(), OstrelDeepLinkHandler::Instance()->gameObject());
  EXPECT_EQ(rating->gameObject()->scene(), engine::World::Get().persistentScene());
  EXPECT_EQ(OstrelDeepLinkHandler::Instance()->deeplinkURL, "[none]");

  // A finished village asks for the review once the next transition has ended.
  ASSERT_NE(LevelAnalytics::Bound(), nullptr);
  LevelAnalytics::Bound()->PushLevelCompleteEvent(LevelEnum::Village, 12);
  Frame(3);
  EXPECT_FALSE(log.Contains("Rate and review prompt"));
  TransitionController* transitions = GlobalManagers::levelManager()->transitionController();
  ASSERT_NE(transitions, nullptr);
  transitions->onTransitionOutEnd.Raise();
  Frame(3);
  EXPECT_TRUE(log.Contains("Rate and review prompt"));
  EXPECT_EQ(StoreReviewService::requests, (std::vector<std::string>{"requestReviewInfo", "launchReviewFlow 1"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

}  // namespace
