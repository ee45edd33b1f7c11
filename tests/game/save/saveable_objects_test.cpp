// Saveable objects: the registry keeps every started one until that one is destroyed, an object's
// map holds one state per component type (the last one's), SaveObjectsActive keeps which of its
// objects are shown, and the maps keep their order, replace on a repeated key and remove one key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "game/core/saveable_object.h"
#include "game/save/save_objects_active.h"
#include "game/save/save_serializer.h"
#include "tests/support/game_test.h"

namespace {

// A saveable component whose state is one number.
class TestCounter : public engine::Component, public ISaveableComponent {
  PF_OBJECT(TestCounter, engine::Component)

 public:
  YAMLObject CaptureState() override { return YAMLObject::Of(value); }
  void RestoreState(const YAMLObject& state) override {
    if (const int* v = state.As<int>()) value = *v;
  }
  int value = 0;
};
PF_DEFINE_TYPE(TestCounter, "Test.TestCounter", engine::Component)
const bool kCounterState = StateTypes::Register<int>("Test.TestCounter+Count");

class SaveableObjectsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartDriver();
  }
  SaveableObject* Saveable(const std::string& name, const std::string& guid) {
    engine::GameObject* o = engine::GameObject::Create(name);
    SaveableObject* s = o->AddComponent<SaveableObject>();
    s->SetGUIDString(guid);
    return s;
  }
  GUIDBehaviour* Listed(const std::string& name, const std::string& guid) {
    GUIDBehaviour* g = engine::GameObject::Create(name)->AddComponent<GUIDBehaviour>();
    g->SetGUIDString(guid);
    return g;
  }
};

TEST_F(SaveableObjectsTest, DestroyingOneSaveableObjectRemovesOnlyThatOne) {
  SaveableObject* a = Saveable("A", "a");
  SaveableObject* b = Saveable("B", "b");
  SaveableObject* c = Saveable("C", "c");
  EXPECT_TRUE(SaveableObject::saveableObjects().empty()) << "objects register when they start";
  Frame();
  ASSERT_EQ(SaveableObject::saveableObjects().size(), 3u);
  engine::Destroy(b->gameObject());
  Frame();
  ASSERT_EQ(SaveableObject::saveableObjects().size(), 2u);
  EXPECT_EQ(SaveableObject::saveableObjects()[0].Get(), a);
  EXPECT_EQ(SaveableObject::saveableObjects()[1].Get(), c);
  engine::Destroy(a->gameObject());
  engine::Destroy(c->gameObject());
  Frame();
  EXPECT_TRUE(SaveableObject::saveableObjects().empty());
}

TEST_F(SaveableObjectsTest, TwoComponentsOfOneTypeKeepTheLastStateAndBothRestoreFromIt) {
  SaveableObject* s = Saveable("Counters", "counters");
  auto* first = s->gameObject()->AddComponent<TestCounter>();
  auto* second = s->gameObject()->AddComponent<TestCounter>();
  first->value = 1;
  second->value = 2;
  const YAMLTypeObjectMap state = s->CaptureState();
  ASSERT_EQ(state.Count(), 1u);
  EXPECT_EQ(*state.Find("Test.TestCounter")->As<int>(), 2);
  first->value = second->value = 0;
  s->RestoreState(state);
  EXPECT_EQ(first->value, 2);
  EXPECT_EQ(second->value, 2);
  // A component without an entry is left alone.
  first->value = 7;
  s->RestoreState(YAMLTypeObjectMap{});
  EXPECT_EQ(first->value, 7);
}

TEST_F(SaveableObjectsTest, SaveObjectsActiveKeepsWhichObjectsAreShown) {
  SaveableObject* s = Saveable("Switches", "switches");
  auto* active = s->gameObject()->AddComponent<SaveObjectsActive>();
  GUIDBehaviour* door = Listed("Door", "door");
  GUIDBehaviour* gate = Listed("Gate", "gate");
  GUIDBehaviour* twin = Listed("Twin", "gate");  // the same GUID as the gate: the last one wins
  active->SetObjectsToSave({door, gate, twin});
  gate->gameObject()->SetActive(false);
  const YAMLObject state = active->CaptureState();
  EXPECT_TRUE(log.Contains("lists two objects of the GUID", engine::LogLevel::Warning));
  EXPECT_TRUE(log.Contains("Saving Gate as enabled: False"));
  const auto* saved = state.As<SaveObjectsActive::SaveState>();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(state.type(), "Project.SaveObjectsActive+SaveState");
  ASSERT_EQ(saved->objectActivations.Count(), 2u);
  EXPECT_TRUE(*saved->objectActivations.Find(UniqueGUIDS::GetGUID("gate").ToString()));

  // An extra GUID is ignored; a listed object the state does not name is hidden.
  SaveObjectsActive::SaveState other;
  other.objectActivations.Set(UniqueGUIDS::GetGUID("door").ToString(), true);
  other.objectActivations.Set(UniqueGUIDS::GetGUID("nobody").ToString(), true);
  active->RestoreState(YAMLObject::Of(other));
  EXPECT_TRUE(door->gameObject()->activeSelf());
  EXPECT_FALSE(gate->gameObject()->activeSelf());
  EXPECT_FALSE(twin->gameObject()->activeSelf());

  // An empty list: a flow list holding an empty flow map, and a restore that changes nothing.
  SaveObjectsActive::SaveState none;
  SaveYaml::Writer w;
  const YAML::Node written = SaveYaml::Write(none, w);
  EXPECT_EQ(written.Style(), YAML::EmitterStyle::Flow);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(written[0].IsMap());
  EXPECT_EQ(written[0].size(), 0u);
  EXPECT_EQ(written[0].Style(), YAML::EmitterStyle::Flow);
  active->SetObjectsToSave({});
  active->RestoreState(YAMLObject::Of(none));
  EXPECT_TRUE(door->gameObject()->activeSelf());
}

TEST_F(SaveableObjectsTest, MapsKeepTheirOrderReplaceRepeatedKeysAndRemoveOne) {
  YAMLDictionary<std::string, int> d;
  EXPECT_TRUE(d.Add("b", 1));
  EXPECT_TRUE(d.Add("a", 2));
  EXPECT_TRUE(d.Add("c", 3));
  EXPECT_FALSE(d.Add("b", 4)) << "a repeated key takes the new value in its place";
  EXPECT_FALSE(d.Remove("z"));
  EXPECT_TRUE(d.Remove("a"));
  std::vector<std::pair<std::string, int>> entries(d.begin(), d.end());
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"b", 4}, {"c", 3}}));
  EXPECT_EQ(*d.Find("c"), 3) << "the index follows a removal";

  // Two spellings of one GUID in a text: the last value is kept, with a warning.
  const Guid g = UniqueGUIDS::GetGUID("x");
  std::string upper = g.ToString();
  for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  YAML::Node n = YAML::Load("{" + g.ToString() + ": [Test.TestCounter+Count, 1], " + upper +
                            ": [Test.TestCounter+Count, 2], 00000000-0000-0000-0000-000000000009: "
                            "[Project.YAMLTypeObjectMap, ~]}");
  YAMLGuidObjectMap map;
  SaveYaml::Reader r;
  ASSERT_TRUE(SaveYaml::Read(n, map, r, "objectsData")) << r.error;
  ASSERT_EQ(map.Count(), 2u);
  EXPECT_EQ(*map.Find(g)->As<int>(), 2);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("given twice"), std::string::npos);
  // A map given as an empty value reads as an empty map, not as nothing.
  Guid empty;
  ASSERT_TRUE(Guid::TryParse("00000000-0000-0000-0000-000000000009", empty));
  ASSERT_NE(map.Find(empty)->As<YAMLTypeObjectMap>(), nullptr);
  EXPECT_TRUE(map.Find(empty)->As<YAMLTypeObjectMap>()->empty());
}

}  // namespace
