// Faders: the eased fade per frame, snaps, start and end events and hooks, the byte-stepped
// groups, the luminosity fader, the UI group on unscaled time, and the fading sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/runtime/line_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "game/actors/remote_activable.h"
#include "game/actors/static_actor.h"
#include "game/fading/fade_steps.h"
#include "game/fading/line_renderer_luminosity_fading.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/fading/multiple_canvas_render_fading.h"
#include "game/fading/sprite_fading.h"
#include "game/host/global_managers.h"
#include "game/render/fading_sequence.h"
#include "tests/support/manager_host_fixture.h"

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Time;
using engine::World;

namespace {

// A sprite fader that writes down its start and end hooks in order.
class RecordingSpriteFading : public SpriteFading {
  PF_OBJECT(RecordingSpriteFading, SpriteFading)

 public:
  std::vector<std::string> events;

 protected:
  // The start of a fade in and the end of a fade out are passed on to SpriteFading, since those
  // are the two moments at which the sprite is switched on or off when disableFadedObjects is set.
  // Dropping either call would leave the recorder unlike the fader it stands for. The other two
  // hooks just record.
  void OnInvokeStartFadeIn() override {
    events.push_back("start in");
    SpriteFading::OnInvokeStartFadeIn();
  }
  void OnInvokeEndFadeIn() override { events.push_back("end in"); }
  void OnInvokeStartFadeOut() override { events.push_back("start out"); }
  void OnInvokeEndFadeOut() override {
    events.push_back("end out");
    SpriteFading::OnInvokeEndFadeOut();
  }
};

}  // namespace

// The type is registered at global scope, so the unnamed namespace is closed before this line and
// opened again after it. The class stays visible here because both blocks belong to one
// translation unit.
PF_DEFINE_TYPE(RecordingSpriteFading, "Tests.RecordingSpriteFading", SpriteFading)

namespace {

// A sprite with its recording fader.
RecordingSpriteFading* MakeSprite(float alpha = 1) {
  GameObject* o = GameObject::Create("Sprite");
  // The alpha is set before the fader is added, because a fader takes its full alpha from the
  // picture when it wakes. MakeSprite(0) therefore gives a fader with nothing to fade in to until
  // the test sets defaultAlpha itself.
  o->AddComponent<SpriteRenderer>()->color.a = alpha;
  return o->AddComponent<RecordingSpriteFading>();
}

class RenderFadingTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  // The world goes first, so that faders still running can unhook while the event is intact. The
  // event is static and outlives the test: a handler left on it would upset the Count() checks of
  // the next test and could call a fader that no longer exists.
  void TearDown() override {
    World::Get().Shutdown();
    GlobalManagers::onEarlyUpdate.Clear();
    Time::Reset();
  }
  // One frame as the host runs it: starts, the frame step, then the early-update event.
  static void Frame(float dt) {
    Time::Advance(dt);
    World::Get().RunPendingStarts();
    World::Get().RunUpdates();
    // Running faders are stepped here, by the handler they hook to this event when a fade begins,
    // and not by RunUpdates. Without this call a fade would stay where it is for ever.
    GlobalManagers::onEarlyUpdate.Raise();
  }
  // An object whose components wake only once it is activated, after their fields are set.
  static GameObject* Inactive(const char* name) {
    GameObject* o = GameObject::Create(name);
    o->SetActive(false);
    return o;
  }
  // Frames until the fade ends (at most `limit`); -1 when it never does.
  static int FramesToEnd(const RenderFading& fading, float dt, int limit = 100000) {
    for (int i = 1; i <= limit; ++i) {
      Frame(dt);
      if (!fading.isFading()) return i;
    }
    return -1;
  }
};

TEST_F(RenderFadingTest, FadeOutFollowsTheEaseFrameByFrameAndEndsOnceAtZero) {
  RecordingSpriteFading* fading = MakeSprite();
  SpriteRenderer* sprite = fading->spriteRenderer();
  EXPECT_EQ(GlobalManagers::onEarlyUpdate.Count(), 0u);  // idle: not hooked
  fading->FadeOut();
  EXPECT_TRUE(fading->isFading());
  EXPECT_EQ(GlobalManagers::onEarlyUpdate.Count(), 1u);

  const float dt = 1.0f / 60;
  // The share of the remaining distance covered in one frame. exp(-4.605171) is about 0.01, so at
  // speed 2 the alpha falls to a hundredth in half a second. With dt at 1/60 the factor 1 - k is
  // about 0.858, which gives 0.858, 0.736, 0.631, 0.541 and 0.464 over the five frames checked
  // here.
  const float k = 1 - std::exp(-4.605171f * dt * 2);
  float expected = 1;
  for (int frame = 0; frame < 5; ++frame) {
    Frame(dt);
    expected = expected * (1 - k);
    EXPECT_NEAR(sprite->color.a, expected, 1e-5f) << "frame " << frame;
  }
  const int more = FramesToEnd(*fading, dt);
  ASSERT_GT(more, 0);
  // The comparison is exact on purpose. The ease takes a share of what is left and by itself would
  // only creep towards zero, so the fader has to write the target itself when it ends the fade.
  EXPECT_EQ(sprite->color.a, 0.0f);
  EXPECT_EQ(fading->events, (std::vector<std::string>{"start out", "end out"}));
  EXPECT_EQ(GlobalManagers::onEarlyUpdate.Count(), 0u);
  // Roughly half a second at the default speed, plus the frame that finds it there.
  EXPECT_NEAR(float(5 + more) * dt, 0.5f + dt, 0.1f);
}

TEST_F(RenderFadingTest, FadesEndAtEveryRefreshRateAndSpeed) {
  struct Case {
    float hz, speed;
  };
  // The high rates are paired with low speeds to make the step per frame tiny. At 500 Hz and speed
  // 0.02 a frame covers about 4.6 * 0.002 * 0.02 = 0.00018 of the distance, far less than one step
  // of a colour byte (1/255, about 0.0039), so a fader that rounded its alpha to bytes without a
  // smallest step would stand still.
  for (const Case c : {Case{30, 2}, Case{60, 2}, Case{144, 2}, Case{240, 0.05f}, Case{500, 0.02f}, Case{1000, 1}}) {
    RecordingSpriteFading* fading = MakeSprite();
    fading->SetFadeSpeed(c.speed);
    fading->FadeOut();
    const int frames = FramesToEnd(*fading, 1 / c.hz);
    ASSERT_GT(frames, 0) << c.hz << " Hz at speed " << c.speed;
    EXPECT_EQ(fading->spriteRenderer()->color.a, 0.0f);
    // The time to fade is set by the speed, not the refresh rate.
    EXPECT_LT(float(frames) / c.hz, 3.0f / c.speed) << c.hz << " Hz";
    // The same fader goes back without a reset, so the event list checked below covers the whole
    // round trip, with one start and one end for each direction.
    fading->FadeIn();
    ASSERT_GT(FramesToEnd(*fading, 1 / c.hz), 0);
    EXPECT_EQ(fading->spriteRenderer()->color.a, 1.0f);
    EXPECT_EQ(fading->events, (std::vector<std::string>{"start out", "end out", "start in", "end in"}));
    // Destroyed at once and not at the end of a frame, so that the next case starts with its own
    // fader as the sole one on the event.
    engine::DestroyImmediate(fading->gameObject());
  }
}

TEST_F(RenderFadingTest, ACurveThatReadsZeroStillLetsTheFadeArrive) {
  RecordingSpriteFading* fading = MakeSprite(0);
  // The sprite was made with alpha 0, which the fader took as its full alpha. Without this line
  // the fade in would already be at its target and the curve would never be put to the test.
  fading->defaultAlpha = 1;
  // The curve scales the speed by how far the fade has come. A reading of 0 at the start means a
  // step of 0, which leaves the alpha at the place where the curve reads 0 again, so the fader
  // needs some smallest step to get away.
  fading->velocityAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);  // 0 at the start of a fade in
  fading->FadeIn();
  ASSERT_GT(FramesToEnd(*fading, 1.0f / 60), 0);
  EXPECT_EQ(fading->spriteRenderer()->color.a, 1.0f);
}

TEST_F(RenderFadingTest, SnapsTurnsAndDisablingRaiseTheirEvents) {
  RecordingSpriteFading* fading = MakeSprite();
  SpriteRenderer* sprite = fading->spriteRenderer();
  // A snap from rest does the whole fade inside the call: the picture is set, both events are
  // raised in order, and no handler is left waiting for a frame.
  fading->SnapOut();
  EXPECT_EQ(sprite->color.a, 0.0f);
  EXPECT_FALSE(fading->isFading());
  EXPECT_EQ(fading->events, (std::vector<std::string>{"start out", "end out"}));

  // Fade in, turned around half way: one subscription, the start event again.
  fading->events.clear();
  fading->FadeIn();
  Frame(0.05f);
  fading->FadeOut();
  // Turning round reuses the handler that is already hooked. A second one would step the fade
  // twice per frame and would still be there after the first was removed. The fade in that was
  // given up raises no end event, as the next check shows.
  EXPECT_EQ(GlobalManagers::onEarlyUpdate.Count(), 1u);
  EXPECT_EQ(fading->events, (std::vector<std::string>{"start in", "start out"}));

  // A snap in during the fade out sets the picture now; the running update ends it next frame.
  fading->events.clear();
  fading->SnapIn();
  EXPECT_EQ(sprite->color.a, 1.0f);
  EXPECT_TRUE(fading->isFading());
  Frame(0.05f);
  EXPECT_FALSE(fading->isFading());
  // The first "end in" comes from the snap itself and the second from the update that was still
  // hooked and found the picture at its target. Listeners to the end event must therefore cope
  // with hearing it twice.
  EXPECT_EQ(fading->events, (std::vector<std::string>{"start in", "end in", "end in"}));

  // Disabled half way: the end event of the target at once, and no more updates.
  fading->events.clear();
  fading->FadeOut();
  Frame(0.05f);
  // One frame of 0.05 s at speed 2 leaves exp(-0.46), about 0.63, of the alpha, so the fade is
  // well under way but not near its end when the fader is disabled.
  const float halfWay = sprite->color.a;
  fading->SetEnabled(false);
  EXPECT_EQ(fading->events, (std::vector<std::string>{"start out", "end out"}));
  EXPECT_EQ(GlobalManagers::onEarlyUpdate.Count(), 0u);
  Frame(0.05f);
  // Disabling raises the end event but does not move the picture to the target. The alpha stays at
  // the value it had, and the extra frame shows that no handler is left to change it.
  EXPECT_EQ(sprite->color.a, halfWay);
}

TEST_F(RenderFadingTest, FirstFrameSnapOutFadeInOnEnableAndMarkers) {
  GameObject* o = Inactive("Hidden");
  o->AddComponent<SpriteRenderer>();
  auto* hidden = o->AddComponent<RecordingSpriteFading>();
  // Set while the object is inactive, so that the fader finds the choice already made when it
  // wakes. The snap to hidden is then complete after one frame, with both of its events raised.
  hidden->startFadedIn = false;
  o->SetActive(true);
  Frame(0.02f);
  EXPECT_EQ(hidden->spriteRenderer()->color.a, 0.0f);
  EXPECT_EQ(hidden->events, (std::vector<std::string>{"start out", "end out"}));

  RenderFadingMarker marker;
  marker.visible = true;
  hidden->events.clear();
  // The marker alone gives the direction: visible asks for a fade in, and the fader manages
  // without the two other arguments, which are null here.
  hidden->OnNotify(nullptr, marker, nullptr);
  EXPECT_TRUE(hidden->isFading());
  EXPECT_TRUE(hidden->isInOrOut());

  GameObject* p = Inactive("OnEnable");
  p->AddComponent<SpriteRenderer>();
  auto* onEnable = p->AddComponent<RecordingSpriteFading>();
  onEnable->fadeInOnEnable = true;
  p->SetActive(true);
  EXPECT_EQ(onEnable->spriteRenderer()->color.a, 0.0f);  // cleared, then fading in
  EXPECT_TRUE(onEnable->isFading());
  // Clearing the sprite on enable must not change the full alpha taken from it, or the fade in
  // would have 0 as its target and end at once.
  ASSERT_GT(FramesToEnd(*onEnable, 1.0f / 60), 0);
  EXPECT_EQ(onEnable->spriteRenderer()->color.a, 1.0f);
}

TEST_F(RenderFadingTest, DisableFadedObjectsSwitchesTheSpriteAtTheEnds) {
  RecordingSpriteFading* fading = MakeSprite();
  fading->disableFadedObjects = true;
  fading->FadeOut();
  // The sprite has to stay enabled for the length of the fade out, since a disabled one would
  // vanish in the first frame. It is switched off at the end event.
  EXPECT_TRUE(fading->spriteRenderer()->enabled());
  ASSERT_GT(FramesToEnd(*fading, 1.0f / 60), 0);
  EXPECT_FALSE(fading->spriteRenderer()->enabled());
  fading->FadeIn();
  // The sprite is switched on by the call itself, before any frame runs, so that the first step of
  // the fade in can already be seen.
  EXPECT_TRUE(fading->spriteRenderer()->enabled());
}

// A fader with nothing to draw has no alpha that could reach a target, so it must end by itself or
// it would keep its handler for ever. The three cases are a missing sprite renderer, empty
// renderer lists and an empty list of faders.
TEST_F(RenderFadingTest, AFaderWithoutItsPictureEndsAtOnce) {
  auto* fading = GameObject::Create("Bare")->AddComponent<RecordingSpriteFading>();
  fading->FadeOut();
  Frame(0.02f);
  EXPECT_FALSE(fading->isFading());
  auto* group = GameObject::Create("Empty group")->AddComponent<Multiple2DRenderFading>();
  group->FadeIn();
  Frame(0.02f);
  EXPECT_FALSE(group->isFading());
  auto* sequence = GameObject::Create("Empty sequence")->AddComponent<FadingSequence>();
  sequence->FadeIn();
  Frame(0.02f);
  EXPECT_FALSE(sequence->isFading());
}

TEST_F(RenderFadingTest, ByteStepMovesAtLeastOneByteAndKeepsEachFullAlpha) {
  // A factor of 0 would give 100 again, so the smallest step of one byte applies and the result is
  // 101. The next line is the same rule downwards, 99, and a factor of 1 lands on the target
  // without overshooting.
  EXPECT_EQ(fade_steps::NextByte(100, 200, 0.0f), 101);
  EXPECT_EQ(fade_steps::NextByte(100, 0, 1e-6f), 99);
  EXPECT_EQ(fade_steps::NextByte(0, 255, 1.0f), 255);

  GameObject* root = Inactive("Group");
  // The renderers are not children of the group's object. It knows them through its lists alone,
  // so these must be filled before the activation below, at which the group reads the full alphas.
  auto* a = GameObject::Create("A")->AddComponent<SpriteRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<SpriteRenderer>();
  auto* line = GameObject::Create("Line")->AddComponent<engine::LineRenderer>();
  a->color.a = 1;
  b->color.a = 0.5f;
  line->colorGradient.keys = {{0, {1, 0, 0, 0.8f}}, {1, {1, 0, 0, 0.8f}}};
  auto* group = root->AddComponent<Multiple2DRenderFading>();
  group->spriteRenderers = {a, b};
  group->lineRenderers = {line};
  root->SetActive(true);
  ASSERT_EQ(group->renderersCount(), 3);
  // The full alphas are kept in one list, sprites first and then lines. Code that uses an index
  // into it has to add the number of sprites to reach a line.
  EXPECT_EQ(group->defaultAlphas, (std::vector<float>{1, 0.5f, 0.8f}));

  group->FadeOut();
  ASSERT_GT(FramesToEnd(*group, 1.0f / 144), 0);
  EXPECT_EQ(a->color.a, 0.0f);
  EXPECT_EQ(b->color.a, 0.0f);
  EXPECT_EQ(line->colorGradient.Evaluate(1).a, 0.0f);
  EXPECT_EQ(line->colorGradient.Evaluate(0).r, 1.0f);  // the colour stays

  group->FadeIn();
  ASSERT_GT(FramesToEnd(*group, 1.0f / 144), 0);
  EXPECT_EQ(fade_steps::ToByte(a->color.a), 255);
  // Bytes are compared because the group steps in bytes: 0.5 is 127.5 of 255, which no byte can
  // hold, so the alpha that comes back differs slightly from 0.5.
  EXPECT_EQ(fade_steps::ToByte(b->color.a), fade_steps::ToByte(0.5f));
  EXPECT_EQ(fade_steps::ToByte(line->colorGradient.Evaluate(0.5f).a), fade_steps::ToByte(0.8f));

  group->SetDefaultAlphaOfRenderer(b, 0.25f);
  group->SnapIn();
  // A snap writes the full alpha as it stands and not through a byte, so an exact comparison holds
  // here although 0.25 would be 63.75 of 255.
  EXPECT_EQ(b->color.a, 0.25f);
}

TEST_F(RenderFadingTest, LuminosityFadesTheGreyAndClearsToFullBrightness) {
  GameObject* o = GameObject::Create("Beam");
  auto* line = o->AddComponent<engine::LineRenderer>();
  // The two keys share their grey but not their alpha. A fader that touched the alpha, or wrote
  // one colour to both keys, would be caught by the comparisons after the fade out.
  line->colorGradient.keys = {{0, {0.6f, 0.6f, 0.6f, 0.5f}}, {1, {0.6f, 0.6f, 0.6f, 1}}};
  auto* fading = o->AddComponent<LineRendererLuminosityFading>();
  EXPECT_FLOAT_EQ(fading->defaultAlpha, 0.6f);
  fading->FadeOut();
  ASSERT_GT(FramesToEnd(*fading, 1.0f / 60), 0);
  EXPECT_EQ(line->colorGradient.keys[0].color, engine::Color(0, 0, 0, 0.5f));
  EXPECT_EQ(line->colorGradient.keys[1].color, engine::Color(0, 0, 0, 1));
  fading->fadeInOnEnable = true;
  fading->SetEnabled(false);
  fading->SetEnabled(true);  // clears to the full level, then fades in
  // No frame has run since the fader was enabled, so this reads the level written by the clearing
  // and not one reached by fading. Clearing to full is what sets this fader apart from the sprite
  // fader, which clears to 0.
  EXPECT_EQ(fade_steps::ToByte(line->colorGradient.keys[0].color.r), fade_steps::ToByte(0.6f));
}

TEST_F(RenderFadingTest, CanvasFaderRunsOnUnscaledTimeAndAddsGraphics) {
  GameObject* root = Inactive("Menu");
  auto* logo = GameObject::Create("Logo")->AddComponent<engine::Image>();
  logo->color.a = 0.5f;
  auto* fading = root->AddComponent<MultipleCanvasRenderFading>();
  fading->graphics = {logo};
  root->SetActive(true);
  auto* extra = GameObject::Create("Extra")->AddComponent<engine::Image>();
  // Set before AddGraphic, which takes the current alpha of the graphic as its full alpha.
  extra->color.a = 0.75f;
  fading->AddGraphic(extra);
  EXPECT_EQ(fading->renderersCount(), 2);
  EXPECT_EQ(fading->defaultAlphas, (std::vector<float>{0.5f, 0.75f}));

  // With the time scale at 0 the scaled frame time is 0 as well, so a fader that used it would
  // never move and FramesToEnd would return -1. Menus have to fade while the game is paused.
  Time::SetTimeScale(0);
  fading->FadeOut();
  ASSERT_GT(FramesToEnd(*fading, 1.0f / 60, 1000), 0);
  EXPECT_EQ(logo->color.a, 0.0f);
  EXPECT_EQ(extra->color.a, 0.0f);
}

// A menu panel authored with one image and three texts, each at its own alpha: the texts fade
// with the image, each to its own full alpha; an image added later takes its place after the
// images, and every text keeps its own full alpha; fully faded out, the texts and the images are
// switched off, and on again when a fade in starts.
TEST_F(RenderFadingTest, CanvasFaderFadesItsTextsWithItsImagesEachToItsOwnAlpha) {
  // The numbers in graphics and uiTexts refer to the ids of components further down in the
  // children, so the references must be resolved before the group wakes and reads their alphas.
  const std::string yaml =
      "name: Panel\ncomponents:\n  - type: Project.MultipleCanvasRenderFading\n    disableFadedObjects: true\n"
      "    graphics: [1]\n    uiTexts: [2, 3, 4]\nchildren:\n"
      "  - name: Frame\n    components:\n      - type: Engine.Image\n        id: 1\n        m_Color: [1, 1, 1, 0.5]\n"
      "  - name: Title\n    components:\n      - type: Engine.UIText\n        id: 2\n        m_Color: [1, 1, 1, 0.3]\n"
      "  - name: Body\n    components:\n      - type: Engine.UIText\n        id: 3\n        m_Color: [1, 1, 1, 0.6]\n"
      "  - name: Hint\n    components:\n      - type: Engine.UIText\n        id: 4\n        m_Color: [1, 1, 1, 0.9]\n";
  YAML::Node node;
  std::string error;
  ASSERT_TRUE(engine::ParseYaml(yaml, "panel.scene", node, error)) << error;
  GameObject* panel = engine::InstantiateNode(node, "panel.scene", nullptr, nullptr, error);
  ASSERT_NE(panel, nullptr) << error;
  auto* fading = panel->GetComponent<MultipleCanvasRenderFading>();
  ASSERT_NE(fading, nullptr);
  ASSERT_EQ(fading->textCount(), 3);
  EXPECT_EQ(fading->renderersCount(), 4);
  EXPECT_EQ(fading->defaultAlphas, (std::vector<float>{0.5f, 0.3f, 0.6f, 0.9f}));

  auto* extra = GameObject::Create("Extra")->AddComponent<engine::Image>();
  extra->color.a = 0.75f;
  fading->AddGraphic(extra);
  EXPECT_EQ(fading->graphicsCount(), 2);
  EXPECT_EQ(fading->renderersCount(), 5);
  // The new image is put at index 1, after the one image before it, and the three alphas of the
  // texts move up by one. Appending 0.75 at the end instead would shift the alphas against their
  // graphics and give each text the wrong one.
  EXPECT_EQ(fading->defaultAlphas, (std::vector<float>{0.5f, 0.75f, 0.3f, 0.6f, 0.9f}));
  fading->SetDefaultAlphaOfGraphic(fading->uiTexts[1].Get(), 0.4f);
  // Texts come after the images, so the text at index 1 has its alpha at 2 + 1 = 3. The 0.6 that
  // was loaded for it becomes 0.4.
  EXPECT_EQ(fading->defaultAlphas[3], 0.4f);

  // Listed in the same order as defaultAlphas, images before texts, so that the expected values at
  // the end of the test can be matched by index.
  std::vector<engine::Graphic*> all = {fading->graphics[0].Get(), extra, fading->uiTexts[0].Get(),
                                       fading->uiTexts[1].Get(), fading->uiTexts[2].Get()};
  Time::SetTimeScale(0);
  fading->FadeOut();
  Frame(1.0f / 60);
  for (const engine::Graphic* g : all) {
    EXPECT_GT(g->color.a, 0.0f) << g->gameObject()->Name() << " fades, not snapped";
    EXPECT_LT(g->color.a, 0.9f) << g->gameObject()->Name();
  }
  ASSERT_GT(FramesToEnd(*fading, 1.0f / 60, 1000), 0);
  for (const engine::Graphic* g : all) {
    EXPECT_EQ(g->color.a, 0.0f) << g->gameObject()->Name();
    EXPECT_FALSE(g->enabled()) << g->gameObject()->Name();
  }

  fading->FadeIn();
  // Checked before a frame runs: the graphics are switched on at the start of the fade in, not at
  // its end.
  for (const engine::Graphic* g : all) EXPECT_TRUE(g->enabled()) << g->gameObject()->Name();
  ASSERT_GT(FramesToEnd(*fading, 1.0f / 60, 1000), 0);
  const float full[] = {0.5f, 0.75f, 0.3f, 0.4f, 0.9f};
  for (size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(fade_steps::ToByte(all[i]->color.a), fade_steps::ToByte(full[i])) << all[i]->gameObject()->Name();
}

// A target the sequence switches remotely, on an actor's object: it writes down what it is told.
class RecordingRemoteTarget : public engine::Component, public IRemoteActivable {
  PF_OBJECT(RecordingRemoteTarget, engine::Component)

 public:
  // One list shared by all targets, so that the order of calls across different actors can be read
  // from it. Being static it survives a test and has to be cleared in SetUp.
  static inline std::vector<std::string> s_Switched;
  void OnRemoteQuickActivate() override { Write("quick on"); }
  void OnRemoteQuickDeactivate() override { Write("quick off"); }
  void OnRemoteActivate() override { Write("on"); }
  void OnRemoteDeactivate() override { Write("off"); }

 private:
  void Write(const char* what) { s_Switched.push_back(std::string(what) + " " + gameObject()->Name()); }
};

}  // namespace

PF_DEFINE_TYPE(RecordingRemoteTarget, "Tests.RecordingRemoteTarget", engine::Component)

namespace {

// The sequence on the real host: the actors it names are found in the actor manager by GUID.
class FadingSequenceTest : public ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    RecordingRemoteTarget::s_Switched.clear();
    WriteManagers();
    StartDriver();
    dt = 1.0f / 60;
    GlobalManagers::CreateInstance();
    ASSERT_TRUE(GlobalManagers::actorManager());
  }
  // An actor under the GUID of its name, switchable remotely or not.
  static void Actor(const char* name, bool switchable) {
    GameObject* o = GameObject::Create(name);
    o->SetActive(false);
    // The GUID is given while the object is inactive, so that the actor already carries it when it
    // wakes and can be found under it.
    o->AddComponent<StaticActor>()->SetGUIDString(name);
    if (switchable) o->AddComponent<RecordingRemoteTarget>();
    o->SetActive(true);
  }
  // The same count as in RenderFadingTest, but on the frame of the host fixture, which runs the
  // real managers instead of raising the early-update event by hand.
  int FramesToEnd(const RenderFading& fading, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (!fading.isFading()) return i;
    }
    return -1;
  }
};

TEST_F(FadingSequenceTest, SequenceFadesOneAfterAnotherAndSwitchesItsActors) {
  std::vector<std::string>& switched = RecordingRemoteTarget::s_Switched;
  Actor("door-1", true);
  Actor("door-2", true);
  Actor("rock", false);
  std::vector<RecordingSpriteFading*> faders = {MakeSprite(0), MakeSprite(0), MakeSprite(0)};
  for (auto* f : faders) {
    // The sprites were made with alpha 0, so the full alpha has to be given by hand. The snap puts
    // the faders into the faded-out state, and its events are dropped so that an empty list later
    // means "not started yet".
    f->defaultAlpha = 1;
    f->SnapOut();
    f->events.clear();
  }
  auto* sequence = GameObject::Create("Sequence")->AddComponent<FadingSequence>();
  // The rock cannot be switched and the missing actor is not loaded: both are left alone.
  sequence->m_GameActorReferences = {"door-1", "rock", "missing", "door-2"};
  // Assigned after the sequence has woken, which is enough because the lists are used when a fade
  // begins.
  sequence->m_RenderFadings = {faders[0], faders[1], faders[2]};

  sequence->FadeIn();
  Frame();
  EXPECT_TRUE(faders[0]->isFading());
  EXPECT_FALSE(faders[1]->isFading());
  // The second starts only once the first has ended.
  while (faders[0]->isFading()) {
    EXPECT_TRUE(faders[1]->events.empty());
    Frame();
  }
  ASSERT_GT(FramesToEnd(*sequence), 0);
  for (auto* f : faders) EXPECT_EQ(f->spriteRenderer()->color.a, 1.0f);
  EXPECT_EQ(switched, (std::vector<std::string>{"on door-1", "on door-2"}));

  // Fading out: the actors go off first, then the last fader leads.
  switched.clear();
  sequence->FadeOut();
  // The actors are already off when FadeOut returns, before any frame, and in the order of the
  // list. Only the faders run backwards.
  EXPECT_EQ(switched, (std::vector<std::string>{"off door-1", "off door-2"}));
  Frame();
  EXPECT_TRUE(faders[2]->isFading());
  EXPECT_FALSE(faders[0]->isFading());
  ASSERT_GT(FramesToEnd(*sequence), 0);
  for (auto* f : faders) EXPECT_EQ(f->spriteRenderer()->color.a, 0.0f);

  sequence->SnapIn();
  // A snap does not go one after another: all the faders are at full alpha when the call returns,
  // with no frame in between.
  for (auto* f : faders) EXPECT_EQ(f->spriteRenderer()->color.a, 1.0f);
}

}  // namespace

#include "engine/animation/sprite_animator.h"
#include "engine/runtime/render_assets.h"
#include "game/fading/animator_fading.h"

namespace {

// The animator of a lit tile: one cell, whose look the float "OnAmount" drives.
engine::SpriteAnimator* AddTileAnimator(GameObject* o) {
  // Built once, on first use, and kept for the rest of the run, because the animators are handed a
  // plain pointer to it and must not outlive it.
  static const std::unique_ptr<engine::SpriteAnimatorController> s_Controller = [] {
    auto sheet = engine::SpriteSheet::FromPixels("Tile", std::vector<uint8_t>(4 * 4 * 4, 255), 4, 4, 4);
    std::string error;
    EXPECT_TRUE(sheet->AddSprite("lit", engine::RectInt(0, 0, 4, 4), {0.5f, 0.5f}, error)) << error;
    // The sheet has to be registered before the controller is parsed, since the controller's text
    // refers to it by this path.
    engine::RenderAssets::Get().AddSpriteSheet("FadingTest/Tile.sheet", std::move(sheet));
    auto c = engine::SpriteAnimatorController::Parse(
        "spriteSheet: FadingTest/Tile.sheet\n"
        "parameters: [{name: OnAmount, type: Float}]\n"
        "states: [{name: Lit, frames: [lit], timeParameter: OnAmount}]\n",
        "Tile.animator", error);
    EXPECT_NE(c, nullptr) << error;
    return c;
  }();
  auto* animator = o->AddComponent<engine::SpriteAnimator>();
  animator->SetController(s_Controller.get());
  return animator;
}

TEST_F(RenderFadingTest, AnimatorFadeLandsExactlyOnItsTargetAtEveryRefreshRate) {
  for (const float hz : {30.0f, 60.0f, 144.0f, 500.0f}) {
    GameObject* o = GameObject::Create("Tile");
    auto* animator = AddTileAnimator(o);
    auto* fading = o->AddComponent<AnimatorFading>();
    fading->FadeIn();
    ASSERT_GT(FramesToEnd(*fading, 1 / hz), 0) << hz << " Hz";
    // Exact again: the parameter is eased like an alpha, so it reaches 1 only because the fader
    // writes the target when the fade ends.
    EXPECT_EQ(animator->GetFloat("OnAmount"), 1.0f) << hz << " Hz";
    fading->FadeOut();
    ASSERT_GT(FramesToEnd(*fading, 1 / hz), 0) << hz << " Hz";
    EXPECT_EQ(animator->GetFloat("OnAmount"), 0.0f) << hz << " Hz";
    engine::DestroyImmediate(o);
  }
}

TEST_F(RenderFadingTest, AnimatorFadeInOnEnableClearsTheFullValueButStillFadesToOne) {
  GameObject* o = Inactive("Tile");
  auto* animator = AddTileAnimator(o);
  auto* fading = o->AddComponent<AnimatorFading>();
  fading->fadeInOnEnable = true;
  o->SetActive(true);
  // Clearing on enable sets the full value itself to 0 here, where the sprite fader keeps its own.
  // The fade in still ends at 1, so it does not take its target from defaultAlpha, whereas SnapIn
  // below does and writes 0.
  EXPECT_EQ(fading->defaultAlpha, 0.0f);
  ASSERT_GT(FramesToEnd(*fading, 1.0f / 60), 0);
  EXPECT_EQ(animator->GetFloat("OnAmount"), 1.0f);
  fading->SnapIn();
  EXPECT_EQ(animator->GetFloat("OnAmount"), 0.0f);  // the cleared full value
}

}  // namespace
