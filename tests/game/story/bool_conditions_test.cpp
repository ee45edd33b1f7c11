// Level conditions: the combining step and folds as a table of cases, complex sets, the local
// trigger's reports (first frame, changes only, disabled), global modules read and set by their
// two-part names with their fixed message, reports to the triggers of a module's name, and the
// timeline marker that sets a global condition through its receiver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/timeline/playable_director.h"
#include "game/story/bool_condition_global_module.h"
#include "game/story/bool_conditions_trigger.h"
#include "tests/support/data_folder_test.h"

namespace {

using engine::GameObject;
using O = BoolOperatorType;

// Shared by the whole process, so SetUp clears it before each fixture test. The tests compare its
// exact contents, so order and repeats count.
std::vector<std::string> s_Heard;

// Stands in for a listener wired up in level data. Events reach Note through reflection, so it has
// to be declared in DeclareFields for the lookup in Report to find it.
class ConditionRecorder : public engine::Component {
  PF_OBJECT(ConditionRecorder, engine::Component)
 public:
  void Note(std::string what) { s_Heard.push_back(what); }
  static void DeclareFields(engine::Fields<ConditionRecorder>& f) { f.Method("Note", &ConditionRecorder::Note); }
};
PF_REGISTER_TYPE(ConditionRecorder, "Test.ConditionRecorder", engine::Component)

BoolCondition C(O type, bool value, std::string name = "") { return {type, std::move(name), value}; }

TEST(BoolConditionTest, TheCombiningStepAndTheFold) {
  struct Case {
    std::vector<BoolCondition> conditions;
    bool start, expected;
  };
  // NOT negates the AND of the running result and its value, not the value alone. Third row: true
  // AND false gives false, then NOT (false AND true) gives true, where "false AND NOT true" would
  // give false.
  const Case cases[] = {
      {{C(O::AND, true), C(O::NOT, true)}, true, false},
      {{C(O::AND, true), C(O::NOT, false)}, true, true},
      {{C(O::AND, false), C(O::NOT, true)}, true, true},
      {{C(O::AND, false), C(O::NOT, false)}, true, true},
      {{C(O::OR, false)}, true, true},  // an OR first element: start OR value
      {{C(O::AND, false), C(O::OR, true)}, true, true},  // no short cut
      {{C(BoolOperatorType(7), true)}, true, false},  // an unknown operator
      {{}, true, true},
      {{}, false, false},
  };
  // The last two rows pass a count of 0, and data() of an empty vector may be null, so the fold
  // has to return the start value without reading the pointer.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(FoldConditions(cases[i].conditions.data(), cases[i].conditions.size(), cases[i].start), cases[i].expected)
        << "case " << i;
}

TEST(BoolConditionTest, ComplexSetsCombineByTheirType) {
  // The start value belongs to the set's own fold; the type says how that result joins the sets
  // before it.
  auto Set = [](bool start, O type, std::vector<BoolCondition> c) { return ComplexCondition{"", start, type, c}; };
  const ComplexCondition yes = Set(true, O::AND, {C(O::AND, true)}), no = Set(true, O::AND, {C(O::AND, false)});
  std::vector<ComplexCondition> sets = {no, Set(true, O::OR, {C(O::AND, true)})};
  EXPECT_TRUE(ComplexCondition::SolveConditions(&sets)) << "fold(s0) OR fold(s1)";
  sets = {yes, Set(true, O::NOT, {C(O::AND, true)})};
  EXPECT_FALSE(ComplexCondition::SolveConditions(&sets)) << "NOT (fold(s0) AND fold(s1))";
  // The fold is false OR true, so true. Applying NOT with a true start would give false instead,
  // which is how this case shows the type is skipped.
  sets = {Set(false, O::NOT, {C(O::OR, true)})};
  EXPECT_TRUE(ComplexCondition::SolveConditions(&sets)) << "the first set's type is not used";
  sets.clear();
  // No sets at all is false, unlike an empty condition list, which keeps its start value.
  EXPECT_FALSE(ComplexCondition::SolveConditions(&sets));
  EXPECT_FALSE(ComplexCondition::SolveConditions(nullptr));
}

// Tests follow a fixed order: Authored, then Report, then Wake, then FirstFrame. Listeners
// attached after waking could miss the first evaluation.
class ConditionComponentsTest : public engine::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    s_Heard.clear();
    engine::World::Get().CreateScene("Main");
    recorder = GameObject::Create("Recorder")->AddComponent<ConditionRecorder>();
  }

  // A component of an inactive object, its fields read from YAML, woken when the object activates.
  template <class T>
  T* Authored(const std::string& name, const std::string& yaml) {
    GameObject* o = GameObject::Create(name);
    // Must come before AddComponent: on an active object the component would wake with default
    // fields, before the YAML has given it its conditions or module name.
    o->SetActive(false);
    T* c = o->AddComponent<T>();
    engine::ReadContext ctx;
    ctx.file = "test";
    // An ASSERT cannot be used here because it returns without a value. A failed read is therefore
    // recorded and the component is still handed back.
    EXPECT_TRUE(engine::ReadObjectFields(*c, YAML::Load(yaml), ctx)) << (ctx.errors.empty() ? "" : ctx.errors[0]);
    return c;
  }

  // One recorder serves all events, so the text bound here as the argument is what tells them
  // apart.
  void Report(engine::SceneEvent& e, const std::string& what) {
    e.bindings.push_back({engine::Ref<engine::Object>(recorder), "Note", std::string(what),
                          engine::FindMethod(engine::TypeOf<ConditionRecorder>(), "Note")});
  }
  void Wake(engine::Component* c) { c->gameObject()->SetActive(true); }
  void FirstFrame() { engine::World::Get().RunPendingStarts(); }

  engine::LogCapture log;
  ConditionRecorder* recorder = nullptr;
};

TEST_F(ConditionComponentsTest, ALocalTriggerReportsChangesOnly) {
  auto* t = Authored<BoolConditionsTrigger>("Door",
                                            "{m_Conditions: [{type: 0, name: a, value: true}, "
                                            "{type: 2, name: b, value: true}]}");
  Report(t->onActived, "on");
  Report(t->onDeactivated, "off");
  Wake(t);
  FirstFrame();
  EXPECT_TRUE(s_Heard.empty()) << "(a AND NOT b) with both true is false, as recorded";
  // With b false the fold is NOT (true AND false), which is true, so the trigger goes from false
  // to true and reports "on".
  t->SetConditionFalse("b");
  t->SetConditionFalse("b");  // the same value again: evaluated, nothing reported
  t->SetConditionTrue("missing");
  EXPECT_EQ(s_Heard, (std::vector<std::string>{"on"}));
  t->SetEnabled(false);
  t->SetConditionTrue("b");
  EXPECT_EQ(s_Heard.size(), 1u) << "a disabled trigger reports nothing";
  t->SetEnabled(true);
  // a is true already, so this changes no value. The "off" comes from b, set while the trigger was
  // disabled: NOT (true AND true) is false, against the true last reported.
  t->SetConditionTrue("a");
  EXPECT_EQ(s_Heard, (std::vector<std::string>{"on", "off"}));

  // With no conditions the result is true, so the first frame reports it; CheckConditions then
  // finds no change and adds nothing.
  auto* empty = Authored<BoolConditionsTrigger>("Empty", "{}");
  Report(empty->onActived, "empty on");
  Wake(empty);
  FirstFrame();
  empty->CheckConditions();
  EXPECT_EQ(s_Heard.back(), "empty on");
  EXPECT_EQ(std::count(s_Heard.begin(), s_Heard.end(), "empty on"), 1);
}

TEST_F(ConditionComponentsTest, GlobalModulesAreReadAndSetByTheirTwoPartNames) {
  auto* m = Authored<BoolConditionGlobalModule>(
      "Hints", "{m_ModuleName: Hint, m_Conditions: [{type: 0, name: ShowCloseTutorial, value: false}]}");
  auto* trigger = Authored<BoolConditionsGlobalTrigger>("Listener", "{m_ModuleName: Hint}");
  Report(trigger->onActived, "on");
  Report(trigger->onDeactivated, "off");
  Wake(m);
  Wake(trigger);
  FirstFrame();
  EXPECT_TRUE(s_Heard.empty()) << "false at start reports nothing";

  EXPECT_FALSE(BoolConditionGlobalModule::GetCondition("Hint.ShowCloseTutorial"));
  // Parts after the second are dropped, so this sets the same condition as the plain two-part
  // name. The trigger hears it within the call, with no frame in between.
  BoolConditionsGlobalFunctions::SetGlobalConditionTrue("Hint.ShowCloseTutorial.ignored");
  EXPECT_TRUE(BoolConditionGlobalModule::GetCondition("Hint.ShowCloseTutorial"));
  EXPECT_EQ(s_Heard, (std::vector<std::string>{"on"}));
  BoolConditionsGlobalTrigger::SetGlobalConditionFalse("Hint.ShowCloseTutorial");
  EXPECT_EQ(s_Heard, (std::vector<std::string>{"on", "off"}));

  // An unknown module reads as false and an unknown condition is ignored, both without logging.
  // Only a name with no dot is an error, so the zero count has to be checked before those calls.
  EXPECT_FALSE(BoolConditionGlobalModule::GetCondition("Nobody.ShowCloseTutorial"));
  BoolConditionGlobalModule::SetCondition("Hint.Nothing", true);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
  EXPECT_FALSE(BoolConditionGlobalModule::GetCondition("NoDot"));
  BoolConditionGlobalModule::SetCondition("NoDot", true);
  // One entry comes from the read and one from the set: GetCondition logs the same text, although
  // it names SetCondition.
  EXPECT_EQ(log.Messages(engine::LogLevel::Error),
            (std::vector<std::string>{"SetCondition input name is invalid.", "SetCondition input name is invalid."}));

  std::vector<BoolCondition> copy = m->conditions();
  copy[0].value = true;
  // This overload asks one module directly by the hash of the bare condition name. The stored
  // value is false since the global set above, so a true here would mean the edit reached the
  // module.
  EXPECT_FALSE(m->GetCondition(ConditionNameHash("ShowCloseTutorial"))) << "conditions() is a copy";
}

TEST_F(ConditionComponentsTest, AChangeWithNoTriggerOfTheNameIsNotRecorded) {
  auto* m =
      Authored<BoolConditionGlobalModule>("M", "{m_ModuleName: Gate, m_Conditions: [{name: open, value: false}]}");
  Wake(m);
  FirstFrame();
  BoolConditionGlobalModule::SetCondition("Gate.open", true);
  // Puts the value back to false before any trigger exists, so the later set to false brings the
  // newcomer no news and must stay silent.
  BoolConditionGlobalModule::SetCondition("Gate.open", false);
  auto* late = Authored<BoolConditionsGlobalTrigger>("Late", "{m_ModuleName: Gate}");
  Report(late->onActived, "on");
  Report(late->onDeactivated, "off");
  // No FirstFrame follows, so the expected "on" has to come from the module's set call, not from
  // the trigger's own start.
  Wake(late);
  BoolConditionGlobalModule::SetCondition("Gate.open", false);
  EXPECT_TRUE(s_Heard.empty());
  BoolConditionGlobalModule::SetCondition("Gate.open", true);
  EXPECT_EQ(s_Heard, (std::vector<std::string>{"on"}));
}

TEST_F(ConditionComponentsTest, ATimelineMarkerSetsAGlobalCondition) {
  auto* m = Authored<BoolConditionGlobalModule>("M", "{m_ModuleName: Story, m_Conditions: [{name: seen}]}");
  Wake(m);
  FirstFrame();
  std::string error;
  std::vector<std::string> warnings;
  auto asset = engine::TimelineAsset::Parse(
      "markers:\n  - {type: BoolConditionGlobalMarker, time: 1, conditionName: Story.seen, value: true, "
      "m_EmitOnce: true}\n",
      "Story.timeline", error, warnings);
  ASSERT_TRUE(asset) << error;
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(asset->markers()[0]->notificationFlags(), 1 | 4);
  GameObject* o = GameObject::Create("Director");
  o->AddComponent<BoolConditionGlobalReciever>();
  auto* director = o->AddComponent<engine::PlayableDirector>();
  director->timeUpdateMode = engine::DirectorUpdateMode::Manual;
  // The director gets a raw pointer while the test keeps ownership, so asset has to outlive the
  // last Tick.
  director->SetPlayableAsset(asset.get());
  director->Play();
  director->Tick(0.5);
  EXPECT_FALSE(BoolConditionGlobalModule::GetCondition("Story.seen"));
  // 0.5 + 0.5 is exactly 1, the marker's time, so it must fire when its time is reached, not only
  // once it is passed.
  director->Tick(0.5);
  EXPECT_TRUE(BoolConditionGlobalModule::GetCondition("Story.seen"));
}

}  // namespace
