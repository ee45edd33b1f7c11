// The player camera: the orthographic size that fits a sheet on a screen, the eased way from one
// target to the next, the small-change filter and the shakes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/actors/player_camera.h"
#include "tests/game/actors/player_test_bed.h"
#include "tests/support/expect_near.h"

namespace {

using engine::Vector2;

class PlayerCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    engine::Screen::SetDisplay(&display);
    engine::GameObject* o = engine::GameObject::Create("Camera");
    o->AddComponent<engine::Camera>()->orthographicSize = 5;
    camera = o->AddComponent<PlayerCamera>();
  }
  void TearDown() override {
    engine::World::Get().Shutdown();
    engine::Screen::SetDisplay(nullptr);
    engine::Time::Reset();
  }
  void Step(float dt) {
    engine::Time::Advance(dt);
    camera->UpdateCamera();
  }

  engine::FakeDisplay display;
  PlayerCamera* camera = nullptr;
};

TEST_F(PlayerCameraTest, TheSizeFitsTheSheetOnTheScreenInWidthAndHeight) {
  struct Case {
    engine::Vector2Int screen;
    Vector2 sheet;
    Vector2 fits;  // (width fit, height fit), margin 3
  };
  const Case cases[] = {
      {{1280, 720}, {10, 10}, {3.65625f, 6.5f}},  // landscape, square sheet: the height decides
      {{1280, 720}, {20, 10}, {6.46875f, 6.5f}},  // the demo's two sections, just
      {{1280, 720}, {30, 10}, {9.28125f, 6.5f}},  // a wide strip: the width decides
      {{720, 1280}, {10, 10}, {11.5556f, 6.5f}},  // portrait
      {{1000, 1000}, {10, 30}, {6.5f, 16.5f}},  // square screen, tall sheet
      {{1280, 720}, {-10, 10}, {3.65625f, 6.5f}},  // a mirrored size counts by its length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " " << c.sheet.x << "x" << c.sheet.y);
    display.size = c.screen;
    const Vector2 fits = camera->GetOrthographicSize(c.sheet, 3);
    ExpectNear(fits, c.fits, 1e-3f);
    // Fully eased, the larger of the two wins, so the whole rectangle is on screen.
    EXPECT_NEAR(camera->EvalOrientation(fits, 1), std::max(c.fits.x, c.fits.y), 1e-3f);
  }
}

TEST_F(PlayerCameraTest, ItEasesFromTargetToTargetAlongItsCurves) {
  camera->SnapAllValues();
  camera->SetTargetPosition({10, 0});
  camera->SetTargetRotation(engine::Mathf::kPi / 2);
  // Position: linear over one second. Rotation (and size): ease in and out over the same second.
  std::vector<float> xs, rs;
  for (int i = 0; i < 12; ++i) {
    Step(0.1f);
    xs.push_back(camera->calculatedPosition().x);
    rs.push_back(camera->rotation());
  }
  EXPECT_NEAR(xs[0], 1, 1e-3f);
  EXPECT_NEAR(xs[4], 5, 1e-3f);
  EXPECT_NEAR(xs[9], 10, 1e-3f);
  EXPECT_NEAR(xs[11], 10, 1e-3f);
  EXPECT_LT(rs[1], engine::Mathf::kPi / 2 * 0.2f);  // slow start
  EXPECT_NEAR(rs[4], engine::Mathf::kPi / 4, 1e-3f);
  EXPECT_NEAR(rs[9], engine::Mathf::kPi / 2, 1e-3f);
  const engine::Vector3 p = camera->transform().position();
  EXPECT_NEAR(p.x, 10, 1e-3f);

  // A new target half way restarts the clock from where the camera is.
  camera->SetTargetPosition({0, 0});
  Step(0.5f);
  EXPECT_NEAR(camera->calculatedPosition().x, 5, 1e-3f);
}

TEST_F(PlayerCameraTest, TheSizeEasesAndTheWidthFitTakesOverForAWideSheet) {
  camera->SetTargetSize({10, 10}, 3);
  camera->SnapAllValues();
  EXPECT_NEAR(camera->camera()->orthographicSize, 6.5f, 1e-3f);
  EXPECT_EQ(camera->lerpOrientation(), 0);
  camera->SetTargetSize({30, 10}, 3);
  Step(0.5f);
  // Half way along the ease-in-out curve the fits are half way too.
  EXPECT_NEAR(camera->calculatedOrthographicSize().x, (3.65625f + 9.28125f) / 2, 1e-3f);
  for (int i = 0; i < 10; ++i) Step(0.1f);
  // 0.2 s of orientation speed: long past 99 % of the way to the width fit.
  EXPECT_GT(camera->lerpOrientation(), 0.999f);
  EXPECT_NEAR(camera->camera()->orthographicSize, 9.28125f, 1e-2f);
}

TEST_F(PlayerCameraTest, SmallChangesDoNotRestartTheAnimation) {
  camera->SetTargetPosition({4, 0});
  const double started = camera->animationStartTime();
  Step(0.3f);
  camera->SetTargetPosition({4.02f, 0.01f});  // squared distance 0.0005
  EXPECT_EQ(camera->animationStartTime(), started);
  camera->SetTargetSize({10, 10}, 3);
  Step(0.1f);
  camera->SetTargetSize({10.01f, 10}, 3);
  EXPECT_NEAR(camera->animationStartTime(), 0.3, 1e-6);
  camera->targetOrthoSize = {12, 12};
  camera->SetTargetSize({30, 30}, 3);
  const double fixed = camera->animationStartTime();
  Step(0.1f);
  camera->SetTargetSize({5, 8}, 3);  // every size reads as the authored one
  EXPECT_EQ(camera->animationStartTime(), fixed);
}

TEST_F(PlayerTestBed, ShakesEndOnTimeAndShortOnesEndAtOnce) {
  PlayerCamera& camera = *players().playerCamera();
  struct Case {
    float duration;
    int minFrames, maxFrames;  // at 0.05 s
  };
  // A shake lasts about its duration less 0.2 s; one of 0.2 s or less would divide by zero or
  // less and never end: it gives a single frame of jitter.
  for (const Case c : {Case{2, 35, 37}, Case{1, 15, 17}, Case{0.2f, 0, 1}, Case{0.1f, 0, 1}, Case{0, 0, 1}}) {
    SCOPED_TRACE(c.duration);
    camera.ShakeCamera(c.duration, 1);
    int frames = 0;
    while (camera.isShaking() && frames < 200) {
      Frame();
      ++frames;
    }
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
  }
  // The offset decays back to rest once the shake is over.
  Frame(20);
  EXPECT_LT(std::fabs(camera.shakeOffset().x) + std::fabs(camera.shakeOffset().y), 1e-3f);
}

TEST_F(PlayerTestBed, ASecondCameraGivesWayToTheManagersOwn) {
  engine::GameObject* o = engine::GameObject::Create("Scene Camera");
  o->AddComponent<engine::Camera>();
  o->AddComponent<PlayerCamera>();
  const engine::Ref<engine::GameObject> placed(o);
  Frame();
  EXPECT_FALSE(placed);
  ASSERT_NE(players().playerCamera(), nullptr);
  EXPECT_NE(players().playerCamera()->gameObject(), nullptr);
}

}  // namespace
