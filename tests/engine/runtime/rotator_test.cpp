// The rotator turns its target, or nothing once the target is gone, and a long run of small turns
// stays a unit rotation.
#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/math/quaternion.h"
#include "engine/runtime/builtin_components.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

class RotatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    std::string error;
    ASSERT_TRUE(m_Platform->Open(WindowSettings{}, error)) << error;
  }
  void TearDown() override {
    World::Get().Shutdown();
    Time::Reset();
  }
  std::unique_ptr<HeadlessPlatform> m_Platform = CreateHeadlessPlatform();
};

TEST_F(RotatorTest, TurnsNothingOnceItsTargetIsGone) {
  FrameDriver driver(*m_Platform);
  GameObject* self = GameObject::Create("Rotator");
  Rotator* rotator = self->AddComponent<Rotator>();
  GameObject* target = GameObject::Create("Target");
  rotator->target = target;
  rotator->degreesPerSecond = 90;
  driver.Step(0.5f);  // the target turns 45 degrees
  EXPECT_NEAR(target->transform().localRotation.ZDegrees(), 45, 1e-3);
  Destroy(target);
  driver.Step(0.5f);
  driver.Step(0.5f);
  EXPECT_NEAR(self->transform().localRotation.ZDegrees(), 0, 1e-3);
}

TEST_F(RotatorTest, ALongRunOfTurnsStaysAUnitRotation) {
  FrameDriver driver(*m_Platform);
  GameObject* spinner = GameObject::Create("Spinner");
  Rotator* rotator = spinner->AddComponent<Rotator>();
  rotator->degreesPerSecond = 7;
  driver.Step(0.01f);
  // 100,000 more small products at the same step: float error grows the length of an
  // unnormalised quaternion.
  for (int i = 0; i < 100000; ++i) World::Get().RunUpdates();
  Quaternion q = spinner->transform().localRotation;
  EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
