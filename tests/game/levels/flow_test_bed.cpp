/*
 * Prepares levels with game flows for tests and counts the designer events they raise. An event
 * bound to the reflected Count method adds one under its object's name in a single static map,
 * which Counted reads. SetUp and TearDown both clear that map, so no count carries over between
 * tests.
 */
#include "tests/game/levels/flow_test_bed.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SceneCounter, "Test.SceneCounter", engine::Component)

void SceneCounter::Count() { ++counts()[gameObject()->Name()]; }

std::map<std::string, int>& SceneCounter::counts() {
  static std::map<std::string, int> s_Counts;
  return s_Counts;
}

void SceneCounter::DeclareFields(engine::Fields<SceneCounter>& f) { f.Method("Count", &SceneCounter::Count); }

void FlowTestBed::SetUp() {
  LevelTestBed::SetUp();
  SceneCounter::counts().clear();
  folder().AddFixture("levels/game_flows");
}

void FlowTestBed::TearDown() {
  LevelTestBed::TearDown();
  SceneCounter::counts().clear();
}

void FlowTestBed::StartFlows(const std::string& alphaExtra) {
  // Appended before Start, so the scene file is complete by the time anything loads it.
  folder().Append("Scenes/Alpha.scene", alphaExtra);
  Start("m_GameFlowController: GameFlowController\n");
}

bool FlowTestBed::Enter(const char* level, const std::string& checkpoint) {
  return levels().ChangeLevel(Level(level), checkpoint) && Settle();
}

int FlowTestBed::Counted(const std::string& name) {
  // Looked up with find so that asking about an object that never fired gives 0 without adding an
  // entry.
  auto it = SceneCounter::counts().find(name);
  return it == SceneCounter::counts().end() ? 0 : it->second;
}
