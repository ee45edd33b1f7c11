#pragma once
// The level test bed with game flows and a level that carries a level instance, from
// tests/fixtures/levels/game_flows/: flows "Main" (menu once, Alpha at checkpoint B, the Intro
// cutscene, then on to "Other"), "Main_Night" (Beta) registered before it, and "Other" (the menu
// once; also the save-error flow). Alpha's main scene holds the level instance (checkpoints A, B
// and Hidden), two exits and a start position; its second section scene holds a one-time section
// event and, on its front side, a side-bound object. SceneCounter components count the designer
// events bound to them, by their object's name.

#include <map>
#include <string>

#include "engine/scene/component.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_instance.h"
#include "game/services/analytics_manager.h"
#include "tests/support/level_test_bed.h"

// Counts the calls of its bound method under its object's name.
class SceneCounter : public engine::Component {
  PF_OBJECT(SceneCounter, engine::Component)

 public:
  void Count();
  static std::map<std::string, int>& counts();
  static void DeclareFields(engine::Fields<SceneCounter>& f);
};

class FlowTestBed : public LevelTestBed {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The test bed's start, with the game-flow controller; `alphaExtra` is appended to Alpha's main scene.
  void StartFlows(const std::string& alphaExtra = "");

  GameFlowController& flows() const { return *levels().gameFlowController(); }
  GameFlow* Flow(const char* name) const { return flows().GetGameFlow(name); }
  LevelInstance& instance() const { return *levels().levelInstance(); }
  AnalyticsManager& analytics() const { return *GlobalManagers::analyticsManager(); }
  // Changes to the level and waits until it is ready; false when it never settled.
  bool Enter(const char* level, const std::string& checkpoint = "");
  static int Counted(const std::string& name);
};
