/*
 * Starts a small game and steps it until level changes come to rest. SetUp puts the files in
 * place, and Start loads them and hooks the level and transition events, whose handlers push their
 * names onto `trace`. A test then asks for a change, calls Settle and compares TakeTrace with the
 * expected order.
 */
#include "tests/support/level_test_bed.h"

#include "engine/animation/transition_animator.h"
#include "engine/scene/world.h"
#include "game/levels/transition_controller.h"
#include "game/save/save_manager.h"

void LevelTestBed::SetUp() {
  GameTest::SetUp();
  // With this step, Settle's default of 200 frames covers 200 * 0.05 = 10 seconds of game time.
  dt = 0.05f;
  WriteManagers();
  folder().AddShipped("Levels/TransitionScreen.template");
  folder().AddFixture("levels/small_game");
}

void LevelTestBed::Start(const std::string& levelManagerExtra) {
  // Must come before StartDriver, which indexes and reads the folder.
  folder().Append("Managers/LevelManager.asset", levelManagerExtra);
  StartDriver();
  ASSERT_NE(engine::World::Get().LoadScene("Scenes/Start"), nullptr);
  GlobalManagers::CreateInstance();
  ASSERT_NE(GlobalManagers::levelManager(), nullptr);
  ASSERT_NE(levels().transitionController(), nullptr);

  LevelManager& l = levels();
  auto add = [&](engine::Event<>& e, const char* name) { e.Add([this, name] { trace.push_back(name); }); };
  add(l.onBeforeUnloadLevel, "onBeforeUnloadLevel");
  add(l.onAfterUnloadGameplayLevel, "onAfterUnloadGameplayLevel");
  add(l.onAfterUnloadCutsceneLevel, "onAfterUnloadCutsceneLevel");
  add(l.onBeforeLoadGameplayLevel, "onBeforeLoadGameplayLevel");
  add(l.onBeforeLoadCutsceneLevel, "onBeforeLoadCutsceneLevel");
  add(l.onBeforeLoadLevel, "onBeforeLoadLevel");
  add(l.onActiveSectionChange, "onActiveSectionChange");
  add(l.onAfterLoadGameplayLevel, "onAfterLoadGameplayLevel");
  add(l.onAfterLoadCutsceneLevel, "onAfterLoadCutsceneLevel");
  TransitionController& t = *l.transitionController();
  add(t.onTransitionInStart, "cover start");
  add(t.onTransitionInEnd, "cover end");
  add(t.onTransitionOutStart, "uncover start");
  add(t.onTransitionOutEnd, "uncover end");
}

// Needs a successful Start, as it reads the manager and its animator unchecked. A trigger still
// set counts as busy: the animation has been asked for even if isPlaying doesn't show it yet.
bool LevelTestBed::Busy() const {
  const LevelManager& l = levels();
  engine::TransitionAnimator* a = l.transitionController()->animator();
  return l.isLoadingScene() || l.isUnloadingScene() || l.isPreparingLevelScene() || a->isPlaying() ||
         a->GetTrigger("DiamondIn") || a->GetTrigger("DiamondOut");
}

// Steps before it looks, so a change requested just before the call gets a frame to begin.
bool LevelTestBed::Settle(int limit) {
  for (int i = 0; i < limit; ++i) {
    Frame();
    if (!Busy()) return true;
  }
  return false;
}

std::vector<std::string> LevelTestBed::TakeTrace() { return std::exchange(trace, {}); }

void LevelTestBed::FinishSaves() {
  // The frames after the first release may start further writes; the second pass waits for those.
  for (int pass = 0; pass < 2; ++pass) {
    engine::Task<> free = SaveManager::WaitForDisk();
    Until([&] { return free.IsDone(); });
    SaveManager::ReleaseDisk();
    Frame(3);
  }
}
