// Serialized scene events at their edges: a binding to an object outside the written scene reads
// back unbound (and the text round-trips), and a bound method that destroys the event's own owner
// ends the raise safely.
#include <gtest/gtest.h>

#include <string>

#include "engine/event/scene_event.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

// Checks scene events with a small component that has one method counting its calls and one
// destroying the object that carries the event. The first test sends two bindings through a
// written scene and back, and the second raises an event whose first binding removes its owner.
class Bell : public Component {
  PF_OBJECT(Bell, Component)
 public:
  SceneEvent onRing;
  int rings = 0;
  void Ring() { ++rings; }
  void Vanish() { DestroyImmediate(gameObject()); }
  static void DeclareFields(Fields<Bell>& f) {
    f.Add("m_OnRing", &Bell::onRing).Method("Ring", &Bell::Ring).Method("Vanish", &Bell::Vanish);
  }
};
PF_REGISTER_TYPE(Bell, "Test.Bell", Component)

class SceneEventBindingTest : public DataFolderTest {};

TEST_F(SceneEventBindingTest, ToObjectsOutsideTheSceneReadBackUnbound) {
  World& w = World::Get();
  Scene* other = w.CreateScene("Other");
  Bell* far = GameObject::Create("Far", other)->AddComponent<Bell>();
  Scene* scene = w.CreateScene("Here");
  Bell* bell = GameObject::Create("Near", scene)->AddComponent<Bell>();
  // `far` lives in a scene that is not written, so this reference has nothing to point to in the
  // text; the second binding stays inside the scene.
  bell->onRing.bindings.push_back({Ref<Object>(far), "Ring", {}, FindMethod(TypeOf<Bell>(), "Ring")});
  bell->onRing.bindings.push_back({Ref<Object>(bell), "Ring", {}, FindMethod(TypeOf<Bell>(), "Ring")});
  std::string text = WriteScene(*scene);
  Write("Written.scene", text);
  // Loaded beside the other scenes, because `far` is still read below.
  Scene* back = w.LoadScene("Written", LoadSceneMode::Additive);
  ASSERT_NE(back, nullptr) << text;
  Bell* copy = back->GetRootGameObjects()[0]->GetComponent<Bell>();
  // The unbound entry keeps its place in the list, so index 0 is still the binding to `far`.
  ASSERT_EQ(copy->onRing.Count(), 2u);
  EXPECT_FALSE(copy->onRing.bindings[0].target);
  copy->onRing.Raise();
  EXPECT_EQ(copy->rings, 1);
  EXPECT_EQ(far->rings, 0);
  EXPECT_EQ(WriteScene(*back), text);
}

TEST_F(SceneEventBindingTest, ThatDestroysTheEventsOwnerEndsTheRaiseSafely) {
  Bell* bell = GameObject::Create("Bell")->AddComponent<Bell>();
  const MethodInfo* vanish = FindMethod(TypeOf<Bell>(), "Vanish");
  const MethodInfo* ring = FindMethod(TypeOf<Bell>(), "Ring");
  bell->onRing.bindings.push_back({Ref<Object>(bell), "Vanish", {}, vanish});
  // Placed after Vanish, so the raise still has a binding left when its target and the event
  // itself are gone.
  bell->onRing.bindings.push_back({Ref<Object>(bell), "Ring", {}, ring});
  // The raw pointer must not be used after the raise; the Ref can still be asked and turns false.
  Ref<Bell> ref(bell);
  bell->onRing.Raise();
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace engine
