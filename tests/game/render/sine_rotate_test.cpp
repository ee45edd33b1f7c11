// A rotator that sways only in the active paper, in a section scene of the small game's level Alpha
// on the real level manager: it follows the active-section changes, a neighbouring section not
// counting.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/render/sine_rotate.h"
#include "tests/support/level_test_bed.h"

namespace {

class SineRotateTest : public LevelTestBed {
 protected:
  SineRotate* Rotator(engine::Scene& scene, const char* name, bool onlyInActivePaper) {
    SineRotate* r = engine::GameObject::Create(name, &scene)->AddComponent<SineRotate>();
    r->onlyInActivePaper = onlyInActivePaper;
    return r;
  }
  static float Angle(SineRotate* r) { return r->transform().localRotation.ZDegrees(); }
};

TEST_F(SineRotateTest, RotatorsOfASectionSwayOnlyWhileItIsActive) {
  Start();
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  levels().SetActiveSectionReference(Section("Alpha_S1"));
  engine::Scene* scene = engine::World::Get().GetSceneByName("Scenes/Alpha_S1");
  ASSERT_NE(scene, nullptr);
  SineRotate* a = Rotator(*scene, "Sway A", true);
  SineRotate* b = Rotator(*scene, "Sway B", true);
  SineRotate* always = Rotator(*scene, "Sway Always", false);
  EXPECT_TRUE(a->isActive());
  Frame();
  const float a0 = Angle(a), b0 = Angle(b), always0 = Angle(always);
  Frame(2);
  EXPECT_NE(Angle(a), a0);
  EXPECT_NE(Angle(b), b0);
  EXPECT_NE(Angle(a) - a0, Angle(b) - b0) << "each starts at its own phase";

  // S1 becomes the neighbour of the active S2: its rotators stop where they are.
  levels().SetActiveSectionReference(Section("Alpha_S2"));
  EXPECT_FALSE(a->isActive());
  EXPECT_FALSE(b->isActive());
  const float a1 = Angle(a), b1 = Angle(b), always1 = Angle(always);
  Frame(2);
  EXPECT_EQ(Angle(a), a1);
  EXPECT_EQ(Angle(b), b1);
  EXPECT_NE(Angle(always), always1) << "a rotator for every section sways on";
  EXPECT_NE(always1, always0);

  levels().SetActiveSectionReference(Section("Alpha_S1"));
  EXPECT_TRUE(a->isActive());
  Frame(2);
  EXPECT_NE(Angle(a), a1);
}

}  // namespace
