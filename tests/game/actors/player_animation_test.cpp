// The player's animation controller: four walk directions from the body's facing angle, the
// one-update lag of a turn, and the walking flag from the drawn speed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/actors/player_animation_controller.h"

namespace {

using engine::Vector2;

TEST(PlayerAnimation, TheWalkDirectionIsTheWayTheBodyFacesInItsOwnFrame) {
  struct Case {
    Vector2 facing;
    // The facing is given in world axes and the owner's rotation is taken off it. World up for a
    // body turned by +90 degrees is therefore its own right, and world right is its own down.
    float ownerRotation;
    WalkDirection expected;
  };
  const float quarter = engine::Mathf::kPi / 2;
  const Case cases[] = {
      {{1, 0}, 0, WalkDirection::Right},       {{-1, 0}, 0, WalkDirection::Left},
      {{0, 1}, 0, WalkDirection::Up},          {{0, -1}, 0, WalkDirection::Down},
      {{1, 1}, 0, WalkDirection::Right},  // a diagonal: the horizontal tests come first
      {{-1, -1}, 0, WalkDirection::Left},      {{0.3f, 1}, 0, WalkDirection::Up},
      {{0, 0}, 0, WalkDirection::Right},  // no direction: the angle is -pi, facing right
      {{0, 1}, quarter, WalkDirection::Right},  // world up, seen by a body turned a quarter
      {{1, 0}, quarter, WalkDirection::Down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.facing.x << ", " << c.facing.y << " turned " << c.ownerRotation);
    // Both parts are negated, so the angle points opposite to the facing: right is -pi and up is
    // -pi/2. Negating a zero gives -0, which is why (1, 0) and (0, 0) come out as -pi and not as
    // +pi or 0.
    const float angle = std::atan2(-c.facing.y, -c.facing.x);
    EXPECT_EQ(PlayerAnimationController::WalkDirectionFromAngle(angle, c.ownerRotation), c.expected);
  }
}

class PlayerAnimationObject : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    animation = engine::GameObject::Create("Player")->AddComponent<PlayerAnimationController>();
    // The listener reads the fixture's fields each time it is called, so a test changes a field
    // and then calls Update. It holds the fixture's pointer, and the world is shut down in
    // TearDown while the fixture still exists.
    animation->onUpdateAnimationValues.Add([this] { animation->SetValues(false, walking, leaning, false, velocity); });
  }
  void TearDown() override {
    engine::World::Get().Shutdown();
    engine::Time::Reset();
  }
  void Update() {
    engine::Time::Advance(0.016f);
    // Pending starts run before the updates, so a component added since the last call is started
    // first.
    engine::World::Get().RunPendingStarts();
    engine::World::Get().RunUpdates();
    engine::World::Get().RunLateUpdates();
  }

  PlayerAnimationController* animation = nullptr;
  bool walking = true;
  bool leaning = false;
  float velocity = 1;
};

TEST_F(PlayerAnimationObject, ATurnReachesTheAnimatorOneUpdateLater) {
  using V = PlayerAnimatorValues;
  animation->ChangeBodyDirection({0, 1});
  Update();
  // Two updates are needed for the first direction as well, because of the same lag that is
  // measured below.
  Update();
  ASSERT_EQ(animation->walkDirection(), WalkDirection::Up);
  animation->ChangeBodyDirection({1, 0});
  // The target angle changes at once, while the walk direction still reads Up after the next
  // update and turns Right on the second.
  EXPECT_NEAR(animation->targetAngle(), -engine::Mathf::kPi, 1e-6f);
  Update();
  EXPECT_EQ(animation->walkDirection(), WalkDirection::Up);
  Update();
  EXPECT_EQ(animation->walkDirection(), WalkDirection::Right);
  const V& values = animation->animatorValues();
  EXPECT_TRUE(values.bools[V::Right]);
  EXPECT_FALSE(values.bools[V::Up] || values.bools[V::Down] || values.bools[V::Left]);
  // The controller's own facing vector is the angle's: it points away from the way the body faces.
  EXPECT_NEAR(animation->visualFacingDirection().x, -1, 1e-5f);
}

TEST_F(PlayerAnimationObject, WalkingNeedsSpeedAndNoLeaning) {
  using V = PlayerAnimatorValues;
  struct Case {
    bool walking, leaning;
    float velocity;
    bool expected;
  };
  // The drawn speed decides: 0.5 counts as walking even with the flag off, and 0.01 does not count
  // even with it on. Leaning rules walking out at full speed and sets PushIdle.
  for (const Case c : {Case{true, false, 1, true}, Case{true, false, 0.01f, false}, Case{false, false, 0.5f, true},
                       Case{true, true, 1, false}}) {
    walking = c.walking;
    leaning = c.leaning;
    velocity = c.velocity;
    Update();
    EXPECT_EQ(animation->isWalking(), c.expected);
    EXPECT_EQ(animation->animatorValues().bools[V::Walking], c.expected);
    EXPECT_EQ(animation->animatorValues().bools[V::PushIdle], c.leaning);
  }
}

TEST_F(PlayerAnimationObject, ClimbsSetTheirFlagsAndTurnSpeed) {
  using V = PlayerAnimatorValues;
  // The flags are read with no update in between, so both climb calls must write them directly.
  // The turn multiplier is 3 during the climb and has to return to 1 afterwards.
  animation->StartClimbing(true);
  EXPECT_TRUE(animation->animatorValues().bools[V::Climbing]);
  EXPECT_TRUE(animation->animatorValues().bools[V::FromTop]);
  EXPECT_EQ(animation->animatorValues().rotateMulti, 3);
  animation->EndClimbing(false);
  EXPECT_FALSE(animation->animatorValues().bools[V::Climbing]);
  EXPECT_EQ(animation->animatorValues().rotateMulti, 1);
}

}  // namespace
