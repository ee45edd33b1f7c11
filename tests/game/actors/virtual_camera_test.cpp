// Virtual cameras: the shipped player camera blends toward a connected one by its weights, and the
// virtual camera track writes those weights from its clips at fixed times, giving the camera's
// own values back when the timeline stops.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/drawable.h"
#include "engine/scene/game_object.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_virtual_camera.h"
#include "game/core/math_utils.h"
#include "tests/game/actors/player_test_bed.h"

namespace {

class VirtualCameraTest : public PlayerTestBed {
 protected:
  void TearDown() override {
    timeline.reset();
    PlayerTestBed::TearDown();
  }
  PlayerCamera& camera() const { return *players().playerCamera(); }
  PlayerVirtualCamera* MakeVirtualCamera(engine::Vector3 at) {
    engine::GameObject* o = engine::GameObject::Create("CutCamera");
    o->transform().SetPosition(at);
    return o->AddComponent<PlayerVirtualCamera>();
  }
  engine::PlayableDirector* Director(const std::string& text) {
    std::string error;
    std::vector<std::string> warnings;
    timeline = engine::TimelineAsset::Parse(text, "Camera.timeline", error, warnings);
    EXPECT_TRUE(timeline) << error;
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings[0]);
    auto* d = engine::GameObject::Create("Director")->AddComponent<engine::PlayableDirector>();
    d->timeUpdateMode = engine::DirectorUpdateMode::Manual;
    d->SetPlayableAsset(timeline.get());
    return d;
  }
  std::unique_ptr<engine::TimelineAsset> timeline;
};

TEST_F(VirtualCameraTest, TheTrackBlendsTheCameraTowardTheVirtualOneAtFixedTimes) {
  PlayerVirtualCamera* v = MakeVirtualCamera({6, 2, 0});
  ASSERT_EQ(camera().virtualCamera(), v) << "enabled, it connects to the game camera";
  v->positionPercentage = 0.2f;  // the scene's own weight, under the timeline
  v->orthographicSizeDiff = 2;
  engine::PlayableDirector* d = Director(R"(
tracks:
  - type: PlayerVirtualCameraTrack
    binding: CutCamera
    clips:
      - {type: PlayerVirtualCameraClip, start: 0, duration: 2, easeOut: 1, template: {positionPercentage: 1, orthoSizeDiffPercentage: 1}}
      - {type: PlayerVirtualCameraClip, start: 3, duration: 1, template: {positionPercentage: 0.5}}
)");
  struct Case {
    double time;
    float position, sizeDiff;
  };
  const Case cases[] = {
      {0.5, 1, 1},  // full clip weight
      {1.5, 0.6f, 0.5f},  // halfway through the ease-out: 0.5 + 0.5 x the default
      {2.5, 0.2f, 0},  // between clips: the defaults
      {3.5, 0.5f, 0},
  };
  camera().SnapAllValues();
  const float restSize = camera().camera()->orthographicSize;
  d->Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    d->SetTime(c.time);
    d->Evaluate();
    EXPECT_NEAR(v->positionPercentage, c.position, 1e-4f);
    EXPECT_NEAR(v->orthoSizeDiffPercentage, c.sizeDiff, 1e-4f);
    camera().UpdateCamera();
    const engine::Vector2 rest = camera().calculatedPosition();
    const engine::Vector3 at = camera().transform().position();
    EXPECT_NEAR(at.x, rest.x + (6 - rest.x) * c.position, 1e-3f);
    EXPECT_NEAR(at.y, rest.y + (2 - rest.y) * c.position, 1e-3f);
  }
  d->Stop();
  EXPECT_NEAR(v->positionPercentage, 0.2f, 1e-6f) << "the stop gives the scene's weights back";
  EXPECT_NEAR(v->orthoSizeDiffPercentage, 0, 1e-6f);

  // Disabled, it lets the camera go, and the camera rests on its own target again.
  v->SetEnabled(false);
  EXPECT_EQ(camera().virtualCamera(), nullptr);
  camera().UpdateCamera();
  EXPECT_NEAR(camera().transform().position().x, camera().calculatedPosition().x, 1e-4f);
  EXPECT_NEAR(camera().camera()->orthographicSize, restSize, 1e-3f);
}

TEST_F(VirtualCameraTest, ItsRectangleRotationAndSizeDifferenceWeighIn) {
  PlayerVirtualCamera* v = MakeVirtualCamera({0, 0, 0});
  v->transform().SetRotation(engine::Quaternion::AboutZ(90));
  camera().SnapAllValues();
  camera().UpdateCamera();
  const float base = camera().camera()->orthographicSize;
  const float upright = camera().rotation();
  // Rotation: the virtual camera's turn, at half weight half of it.
  v->rotationPercentage = 0.5f;
  camera().UpdateCamera();
  EXPECT_NEAR(MathUtils::LerpAngleRadians(upright, v->targetRotation(), 0.5f), camera().rotation(), 1e-4f);
  EXPECT_GT(std::abs(camera().rotation() - upright), 0.1f);
  v->rotationPercentage = 0;
  // The size difference adds to the size at full weight (after the orientation blend settles).
  v->orthographicSizeDiff = 3;
  v->orthoSizeDiffPercentage = 1;
  for (int i = 0; i < 60; ++i) camera().UpdateCamera();
  EXPECT_NEAR(camera().camera()->orthographicSize, base + 3, 0.05f);
  // The rectangle moves the point to its centre at full rect weight.
  v->orthoSizeDiffPercentage = 0;
  v->targetRect = engine::Rect(10, -2, 4, 4);
  v->rectLerping = 1;
  v->positionPercentage = 1;
  EXPECT_TRUE(camera().usingVirtualCamera());
  camera().UpdateCamera();
  EXPECT_NEAR(camera().transform().position().x, 12, 1e-3f);
  EXPECT_NEAR(camera().transform().position().y, 0, 1e-3f);
}

TEST_F(VirtualCameraTest, ASecondOneReplacesTheFirstAndAForeignBindingChangesNothing) {
  PlayerVirtualCamera* v = MakeVirtualCamera({0, 0, 0});
  v->positionPercentage = 0.3f;
  PlayerVirtualCamera* w = MakeVirtualCamera({1, 1, 0});
  EXPECT_EQ(camera().virtualCamera(), w) << "the newer one replaces the first at once";
  v->SetEnabled(false);
  EXPECT_EQ(camera().virtualCamera(), w) << "only the connected one disconnects";
  // The mixer given something that is no virtual camera touches nothing, nor when it is destroyed.
  PlayerVirtualCameraMixerBehaviour mixer;
  engine::Playable root;
  mixer.ProcessFrame(root, {}, v->gameObject());
  mixer.OnPlayableDestroy(root);
  EXPECT_NEAR(v->positionPercentage, 0.3f, 1e-6f);
}

}  // namespace
