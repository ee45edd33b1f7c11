// Objects the reader and Instantiate make meet the lifecycle sound: a read that throws half-way
// leaves nothing behind and the lifecycle running, and a copy placed at the root wakes where its
// original is.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "tests/support/data_folder_test.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

// Throws from its constructor when asked: a component type whose making fails half-way through a read.
class Brittle : public Component {
  PF_OBJECT(Brittle, Component)
 public:
  static inline bool s_Throw = false;
  Brittle() {
    if (s_Throw) throw std::runtime_error("brittle");
  }
};
PF_REGISTER_TYPE(Brittle, "Test.Brittle", Component)

// Remembers where it was when it woke.
class Placed : public Component {
  PF_OBJECT(Placed, Component)
 public:
  Vector3 awakePosition;
  float awakeDegrees = -1;

 protected:
  void Awake() override {
    awakePosition = transform().position();
    awakeDegrees = transform().rotation().ZDegrees();
  }
};
PF_REGISTER_TYPE(Placed, "Test.Placed", Component)

class ReadingLifecycleTest : public DataFolderTest {};

TEST_F(ReadingLifecycleTest, AReadThatThrowsHalfWayLeavesNothingAndTheLifecycleRunning) {
  Write("Brittle.scene",
        "objects:\n  - name: A\n    components:\n      - type: Test.Placed\n  - name: B\n    components:\n"
        "      - type: Test.Placed\n      - type: Test.Brittle\n");
  LogCapture log;
  Brittle::s_Throw = true;
  Scene* scene = World::Get().LoadScene("Brittle");
  Brittle::s_Throw = false;
  EXPECT_EQ(scene, nullptr);
  EXPECT_TRUE(log.Contains("brittle", LogLevel::Error));
  EXPECT_EQ(World::Get().liveComponentCount(), 0u);
  // The lifecycle is not left suspended: a new component wakes at once.
  Placed* p = GameObject::Create("After")->AddComponent<Placed>();
  EXPECT_TRUE(p->isActiveAndEnabled());
}

TEST_F(ReadingLifecycleTest, ACopyAtTheRootWakesWhereTheOriginalIs) {
  World& w = World::Get();
  Scene* scene = w.CreateScene("Main");
  w.SetActiveScene(scene);
  GameObject* parent = GameObject::Create("Parent", scene);
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localRotation = Quaternion::AboutZ(90);
  GameObject* child = GameObject::Create("Child", &parent->transform());
  child->transform().localPosition = {1, 0, 0};  // world: (10, 0) + (1, 0) turned 90 degrees = (10, 1)
  child->AddComponent<Placed>();
  GameObject* copy = Instantiate(*child);
  ASSERT_NE(copy, nullptr);
  Placed* placed = copy->GetComponent<Placed>();
  ExpectNear(Vector2(placed->awakePosition.x, placed->awakePosition.y), {10, 1}, 1e-4f);
  EXPECT_NEAR(placed->awakeDegrees, 90, 1e-3);
  EXPECT_NEAR(copy->transform().position().y, 1, 1e-4);
}

}  // namespace
}  // namespace engine
