// Decoration helpers: the 60-a-second base at several refresh rates, rotators, clock hands,
// the drop shadow's offset and copies, sprite helpers with empty lists, and the view fit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/runtime/line_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/map/map_transform.h"
#include "game/render/animate_sprite_renderer.h"
#include "game/render/cutscene_color_all_children.h"
#include "game/render/disable_sprite_renderer_if_alpha_zero.h"
#include "game/render/drop_shadow.h"
#include "game/render/emit_particles_from_transforms.h"
#include "game/render/fixed_framerate_behaviour.h"
#include "game/render/parallax_sort_order.h"
#include "game/render/randomise_tile_template_sprite.h"
#include "game/render/rotate_date_time.h"
#include "game/render/rotate_over_time.h"
#include "game/render/scale_and_fill_by_camera.h"
#include "game/render/scale_render_texture_to_screen.h"
#include "game/render/scale_sprite_by_alpha.h"
#include "game/render/set_renderer_mask.h"
#include "game/render/set_sort_order.h"
#include "game/render/sine_position.h"
#include "game/render/sprite_mask_match_sprite.h"
#include "game/render/sprite_match_sprite.h"

using engine::GameObject;
using engine::Time;
using engine::World;

namespace {

// A stepping component that records the time of its calls measures the fixed-rate base, while the
// other tests set up one decoration helper each and read back what it did to its object. Apart
// from the clock hands and the view factors, which are plain functions, the helpers run on frames
// made by hand: time moves first, then pending starts, updates and late updates run. Time and the
// world are shared by the whole process, so the fixture clears them after a test to keep objects
// and clock readings from leaking into the next.
class CountingStep : public FixedFramerateBehaviour {
  PF_OBJECT(CountingStep, FixedFramerateBehaviour)

 public:
  std::vector<double> steps;

 protected:
  void FixedFramerateUpdate() override { steps.push_back(Time::time()); }
};

}  // namespace

PF_DEFINE_TYPE(CountingStep, "Tests.CountingStep", FixedFramerateBehaviour)

namespace {

class DecorationTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void TearDown() override {
    World::Get().Shutdown();
    Time::Reset();
  }
  // The clock advances before the phases run, so they see this frame's time. Starts come before
  // updates, which lets a component added between two calls be started before its first update.
  static void Frame(float dt) {
    Time::Advance(dt);
    World::Get().RunPendingStarts();
    World::Get().RunUpdates();
    World::Get().RunLateUpdates();
  }
};

TEST_F(DecorationTest, FixedRateStepsAtMostOncePerFrameAndSixtyTimesASecond) {
  struct Case {
    float hz;
    int minSteps, maxSteps;  // over two seconds
  };
  // A step happens at most once per frame, so 30 Hz yields 60 steps in two seconds and not 120. At
  // 144 Hz the 288 frames must still yield only about 120. The lower bound of 119 leaves room for
  // a last step that rounding pushes just past the end.
  for (const Case c : {Case{30, 60, 60}, Case{60, 119, 120}, Case{144, 119, 120}, Case{120, 119, 120}}) {
    auto* step = GameObject::Create("Step")->AddComponent<CountingStep>();
    const double start = Time::time();
    const int frames = int(std::lround(2 * c.hz));
    for (int i = 0; i < frames; ++i) Frame(1 / c.hz);
    const int count = int(step->steps.size());
    EXPECT_GE(count, c.minSteps) << c.hz << " Hz";
    EXPECT_LE(count, c.maxSteps) << c.hz << " Hz";
    // Evenly spread: no gap between steps is longer than a step plus one frame.
    for (size_t i = 1; i < step->steps.size(); ++i)
      EXPECT_LE(step->steps[i] - step->steps[i - 1], 1.0 / 60 + 1.0 / c.hz + 1e-6) << c.hz << " Hz";
    (void)start;
    // Removing the counter keeps it from stepping through the next rate's frames. The clock is not
    // reset between rates, which is why gaps between steps are compared and not absolute times.
    engine::DestroyImmediate(step->gameObject());
  }
}

TEST_F(DecorationTest, RotatorsTurnAtTheirRateEitherWayAndAFullTurnInNoTimeStandsStill) {
  struct Case {
    const char* name;
    float timeForFullRotation, rotationSpeed;
    float anglePerSecond;  // clockwise is negative
  };
  // The rate is minus 360 times the speed over the time: a time of 4 and a speed of 2 give -180
  // degrees a second. Flipping either sign flips the direction, and a time of zero is taken as no
  // rotation.
  const Case cases[] = {
      {"clockwise", 4, 2, -180},
      {"a negative speed turns the other way", 4, -2, 180},
      {"so does a negative time", -4, 2, 180},
      {"no speed stands still", 4, 0, 0},
      {"a full turn in no time stands still", 0, 2, 0},
  };
  std::vector<RotateOverTime*> rotators;
  for (const Case& c : cases) {
    auto* r = GameObject::Create(c.name)->AddComponent<RotateOverTime>();
    r->m_TimeForFullRotation = c.timeForFullRotation;
    r->m_RotationSpeed = c.rotationSpeed;
    rotators.push_back(r);
  }
  Frame(0.5f);
  for (size_t i = 0; i < rotators.size(); ++i) {
    const Case& c = cases[i];
    const engine::Transform& t = rotators[i]->transform();
    EXPECT_FLOAT_EQ(rotators[i]->anglePerSecond(), c.anglePerSecond) << c.name;
    // Dividing a full turn by a time of zero could put a NaN in the rotation, so that failure is
    // reported apart from a wrong angle.
    EXPECT_FALSE(std::isnan(t.rotation().z)) << c.name;
    // Half a second at -180 degrees a second is -90, which may be read back as 270. The remainder
    // folds the difference into -180 to 180, so both readings count as the same angle.
    EXPECT_NEAR(std::remainder(t.rotation().ZDegrees() - c.anglePerSecond * 0.5f, 360.0f), 0, 1e-3) << c.name;
  }
}

TEST_F(DecorationTest, ClockHands) {
  // The hour is not folded to twelve: 15 hours at 30 degrees is 450, plus 30 minutes at half a
  // degree is 465. The minute hand likewise creeps with the seconds, 30 times 6 plus 30 times 0.1
  // being 183.
  EXPECT_FLOAT_EQ(RotateDateTime::HandAngle(TimeSetting::Hour, 15, 30, 0), 465);  // shown as 360 - 465 = -105
  EXPECT_FLOAT_EQ(RotateDateTime::HandAngle(TimeSetting::Minute, 15, 30, 30), 183);
  EXPECT_FLOAT_EQ(RotateDateTime::HandAngle(TimeSetting::Second, 0, 0, 45), 270);
}

TEST_F(DecorationTest, DropShadowSitsBelowTheOwnerTurnedByItsMapRotation) {
  GameObject* owner = GameObject::Create("Boulder");
  // The owner is put together while inactive, because the shadow child is made on activation,
  // before a frame has run. By then the colour, the map and both renderers are in place to be
  // copied.
  owner->SetActive(false);
  auto* sprite = owner->AddComponent<engine::SpriteRenderer>();
  sprite->color.a = 0.5f;
  auto* line = owner->AddComponent<engine::LineRenderer>();
  line->positions = {{1, 1}, {2, 1}};
  line->colorGradient.keys = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0.5f}}};
  auto* map = owner->AddComponent<MapTransform>();
  auto* shadow = owner->AddComponent<DropShadow>();
  shadow->color = {0, 0, 0, 0.5f};
  shadow->m_MapTransform = map;
  shadow->matchAlpha = true;
  owner->SetActive(true);

  ASSERT_NE(shadow->shadowObject(), nullptr);
  EXPECT_EQ(shadow->shadowObject()->Name(), "Shadow");
  ASSERT_NE(shadow->shadowSprite(), nullptr);
  // With matching on, the alphas multiply: the shadow's 0.5 times the owner's 0.5 is 0.25. The
  // line's last gradient key works out the same way, its white replaced by the shadow's black.
  EXPECT_FLOAT_EQ(shadow->shadowSprite()->color.a, 0.25f);
  EXPECT_EQ(shadow->shadowSprite()->sortingLayerName, "Ground");
  ASSERT_NE(shadow->shadowLine(), nullptr);
  EXPECT_EQ(shadow->shadowLine()->colorGradient.keys[1].color, engine::Color(0, 0, 0, 0.25f));

  Frame(0.02f);
  EXPECT_NEAR(shadow->shadowObject()->transform().localPosition.y, -0.08f, 1e-6);
  ASSERT_EQ(shadow->shadowLine()->positions.size(), 2u);
  EXPECT_NEAR(shadow->shadowLine()->positions[0].y, 1 - 0.08f, 1e-6);  // world-space points move too

  // A positive quarter turn swings the offset clockwise, from (0, -0.08) to (-0.08, 0). The
  // tolerance is wider than before because the sine and cosine of a float quarter turn are not
  // exact.
  map->SetVisualRotation(engine::Mathf::kPi / 2);
  Frame(0.02f);
  EXPECT_NEAR(shadow->shadowObject()->transform().localPosition.x, -0.08f, 1e-5);
  EXPECT_NEAR(shadow->shadowObject()->transform().localPosition.y, 0, 1e-5);

  // Matching the alpha follows a fade of the owner; without it the shadow keeps its own.
  sprite->color.a = 1;
  Frame(0.02f);
  EXPECT_FLOAT_EQ(shadow->shadowSprite()->color.a, 0.5f);
  shadow->matchAlpha = false;
  // An alpha of zero tells the two modes apart: followed, it would bring the shadow to 0, so a
  // reading of 0.5 shows the shadow's own colour in use.
  sprite->color.a = 0;
  Frame(0.02f);
  EXPECT_FLOAT_EQ(shadow->shadowSprite()->color.a, 0.5f);

  // An owner with neither renderer still gets its offset child.
  auto* bare = GameObject::Create("Bare")->AddComponent<DropShadow>();
  Frame(0.02f);
  ASSERT_NE(bare->shadowObject(), nullptr);
  EXPECT_EQ(bare->shadowSprite(), nullptr);
  EXPECT_NEAR(bare->shadowObject()->transform().localPosition.y, -0.08f, 1e-6);
}

TEST_F(DecorationTest, SpriteHelpersWithEmptyListsDoNothing) {
  GameObject* o = GameObject::Create("Empty");
  o->AddComponent<engine::SpriteRenderer>();
  auto* flipBook = o->AddComponent<AnimateSpriteRenderer>();
  // A rate of zero comes on top of the empty list, so neither the time per picture nor a wrap by
  // the list's length has a usable divisor. Passing means getting through the frames without a
  // crash.
  flipBook->m_FramesPerSecond = 0;
  o->AddComponent<RandomiseTileTemplateSprite>();
  o->AddComponent<CutsceneColorAllChildren>();
  for (int i = 0; i < 5; ++i) Frame(0.1f);
  SUCCEED();
}

TEST_F(DecorationTest, AlphaHelpersSwitchAndScaleTheSprite) {
  GameObject* o = GameObject::Create("Fading");
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  o->AddComponent<DisableSpriteRendererIfAlphaZero>();
  o->AddComponent<ScaleSpriteByAlpha>();
  // Adding the helper switches the sprite off before a frame has run. The first frame then looks
  // at the alpha and switches it on.
  EXPECT_FALSE(sprite->enabled());
  Frame(0.02f);
  EXPECT_TRUE(sprite->enabled());
  // Half the 0.01 threshold hides the sprite, yet the scale still follows the alpha one to one,
  // down to 0.005.
  sprite->color.a = 0.005f;
  Frame(0.02f);
  EXPECT_FALSE(sprite->enabled());
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 0.005f);
  sprite->color.a = 0.01f;  // exactly the threshold: no change
  Frame(0.02f);
  EXPECT_FALSE(sprite->enabled());
}

TEST_F(DecorationTest, ViewFactorsOnScreensOfEveryShape) {
  struct Case {
    int w, h;
    bool preserve;
    float x, y;
  };
  // A half height of 5 makes the view 10 units high, and its width is that times the screen's
  // width over its height. Preserving puts the smaller of the two on both axes, so 1080 by 1920
  // gives 5.625 twice. A screen of zero size must give zeros and not the NaN of 0 / 0.
  const Case cases[] = {
      {1920, 1080, false, 10 * 1920.0f / 1080, 10},
      {1920, 1080, true, 10, 10},  // landscape: the view height
      {1080, 1920, true, 10 * 1080.0f / 1920, 10 * 1080.0f / 1920},  // portrait: the view width
      {1000, 1000, false, 10, 10},
      {0, 0, false, 0, 0},  // no screen yet
  };
  for (const Case& c : cases) {
    const engine::Vector2 f = ScaleAndFillByCamera::ViewFactors(5, c.w, c.h, c.preserve);
    EXPECT_FLOAT_EQ(f.x, c.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(f.y, c.y) << c.w << "x" << c.h;
  }
}

}  // namespace

#include "engine/render/null_render_device.h"
#include "engine/render/render_texture.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"

namespace {

TEST_F(DecorationTest, TheCameraTargetFollowsTheScreenSizeOnlyWhenItChanges) {
  engine::FakeDisplay display;
  display.size = {800, 600};
  engine::Screen::SetDisplay(&display);
  engine::NullRenderDevice device;
  engine::RenderTextureDescriptor descriptor;
  descriptor.width = 800;
  descriptor.height = 600;
  engine::RenderTexture target(device, descriptor, "Key art");

  GameObject* o = GameObject::Create("Camera");
  auto* camera = o->AddComponent<engine::Camera>();
  camera->targetTexture = &target;
  auto* scaler = o->AddComponent<ScaleRenderTextureToScreen>();
  // Two frames are run at each size: the first pair shows that a matching target is left alone,
  // the second that one change of size causes one resize and not one per frame.
  Frame(0.02f);
  Frame(0.02f);
  EXPECT_EQ(scaler->resizeCount(), 0);
  display.size = {1024, 768};
  Frame(0.02f);
  Frame(0.02f);
  EXPECT_EQ(scaler->resizeCount(), 1);
  EXPECT_EQ(target.Size(), engine::Vector2Int(1024, 768));
  // The camera points at the local texture, which is gone once this function returns, while the
  // fixture shuts the world down only after that. The object therefore has to be destroyed here,
  // and the local display detached for the same reason.
  engine::DestroyImmediate(o);
  engine::Screen::SetDisplay(nullptr);
}

}  // namespace

namespace {

TEST_F(DecorationTest, ASineMoverSetsUpAtOnceOnlyWhenEnabledAgainBeforeALevelLoad) {
  auto* waiting = GameObject::Create("Waiting")->AddComponent<SinePosition>();
  auto* again = GameObject::Create("Again")->AddComponent<SinePosition>();
  // Both movers were enabled once by being added, which leaves their setup waiting for a level
  // load. This one is switched off and on before a frame has run, and the second enabling does the
  // setup itself, so it moves within the ten frames.
  again->SetEnabled(false);
  again->SetEnabled(true);
  for (int i = 0; i < 10; ++i) Frame(1.0f / 60);
  EXPECT_FALSE(waiting->loaded());
  EXPECT_EQ(waiting->transform().position(), engine::Vector3(0, 0, 0));  // still until a level loads
  EXPECT_TRUE(again->loaded());
  EXPECT_NE(again->transform().position(), engine::Vector3(0, 0, 0));
}

}  // namespace
