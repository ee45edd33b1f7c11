// The guide arrow helper through the shipped managers: a delayed show hides the arrow at once,
// sends the target and shows it after the delay of unpaused play (the default for 0); a second
// helper's delay replaces the first; a show, a stop or the level unloading cancels a pending one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/story/guide_arrow_helper.h"
#include "tests/support/expect_near.h"
#include "tests/support/manager_host_fixture.h"

namespace {

class GuideArrowTest : public ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    WriteManagers();
    StartDriver();
    GlobalManagers::CreateInstance();
    dt = 0.5f;
    m_Token = GuideArrowHelper::onShow.Add([this](bool show) { shows.push_back(show); });
  }
  void TearDown() override {
    GuideArrowHelper::onShow.Remove(m_Token);
    ManagerHostTest::TearDown();
  }
  GuideArrowHelper* Helper(engine::Vector2 node) {
    auto* helper = engine::GameObject::Create("Arrow")->AddComponent<GuideArrowHelper>();
    helper->SetNodePosition(node);
    return helper;
  }

  std::vector<bool> shows;
  engine::EventToken m_Token;
};

TEST_F(GuideArrowTest, ADelayedShowWaitsForUnpausedPlayAndTheLastRequestWins) {
  struct Case {
    float delay;
    int framesBefore;  // frames of 0.5 s that still show nothing
  };
  const Case cases[] = {{0, 59}, {2, 3}};  // 0: the default 30 s
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    shows.clear();
    GuideArrowHelper* helper = Helper({3, 4});
    helper->ShowGuideArrowWithDelay(c.delay);
    EXPECT_EQ(shows, std::vector<bool>{false}) << "hidden at once";
    ExpectNear(GuideArrowHelper::lastTarget().position, {3, 4});
    Frame(c.framesBefore);
    EXPECT_EQ(shows.size(), 1u);
    Frame(2);
    EXPECT_EQ(shows, (std::vector<bool>{false, true}));
    EXPECT_FALSE(GuideArrowHelper::delayPending());
  }

  // Time standing still (a pause) holds the wait.
  shows.clear();
  Helper({1, 1})->ShowGuideArrowWithDelay(1);
  engine::Time::SetTimeScale(0);  // as a pause does
  Frame(10);
  EXPECT_EQ(shows, std::vector<bool>{false});
  engine::Time::SetTimeScale(1);
  Frame(4);
  EXPECT_EQ(shows, (std::vector<bool>{false, true}));

  // Two helpers: only the second one's show comes, pointing at its target.
  shows.clear();
  Helper({1, 1})->ShowGuideArrowWithDelay(1);
  Helper({7, 2})->ShowGuideArrowWithDelay(2);
  Frame(8);
  EXPECT_EQ(shows, (std::vector<bool>{false, false, true}));
  ExpectNear(GuideArrowHelper::lastTarget().position, {7, 2});
}

TEST_F(GuideArrowTest, AShowAStopOrTheLevelUnloadingCancelsAPendingShow) {
  enum class Cancel { HideNow, Stop, Unload };
  for (Cancel cancel : {Cancel::HideNow, Cancel::Stop, Cancel::Unload}) {
    SCOPED_TRACE(int(cancel));
    shows.clear();
    GuideArrowHelper* helper = Helper({2, 2});
    helper->ShowGuideArrowWithDelay(1);
    switch (cancel) {
      case Cancel::HideNow: helper->ShowGuideArrow(false); break;
      case Cancel::Stop: helper->StopGuideArrow(); break;
      case Cancel::Unload: GlobalManagers::levelManager()->onBeforeUnloadLevel.Raise(); break;
    }
    EXPECT_FALSE(GuideArrowHelper::delayPending());
    Frame(6);
    EXPECT_FALSE(GuideArrowHelper::shown());
    EXPECT_EQ(shows.back(), false);
  }
  // A missing target section: one error, and the target is still sent.
  GuideArrowHelper* helper = Helper({5, 5});
  helper->TargetSectionName = "Nowhere";
  helper->SubmitTargetPosition();
  EXPECT_TRUE(log.Contains("Nowhere is not present in the level", engine::LogLevel::Error));
  ExpectNear(GuideArrowHelper::lastTarget().position, {5, 5});
  log.Clear();
}

}  // namespace
