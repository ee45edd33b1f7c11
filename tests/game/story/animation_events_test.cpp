// The animator helpers on the engine's sprite animator: the whole-frame time parameter (7 a second,
// halves to even), parameters set by entry with integers truncated toward zero, the multi-trigger's
// order, refusals and messages, and a door's modifier gated by its "Open" bool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/sprite_animator.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "game/core/scene_object_utils.h"
#include "game/story/animation_events.h"
#include "tests/support/data_folder_test.h"

namespace {

using engine::GameObject;
using engine::SpriteAnimator;

// Runs the animation helper components against real sprite animators that share the small
// controller written here as text. The fixture parses it once per test, Animator attaches it to
// new objects, and Authored fills a component from YAML whose object references are indexes into
// refs. A test therefore fills refs first, adds the component while its object is inactive and,
// where waking matters, activates the object afterwards. Results are read back from the animator's
// parameters and state, from other objects or from the log.
const char* kController = R"(
spriteSheet: StoryTest/Cells.sheet
parameters:
  - {name: NormalizedTime, type: Float}
  - {name: Level, type: Int}
  - {name: Open, type: Bool}
  - {name: Go, type: Trigger}
states:
  - {name: Idle, frames: [c0]}
  - {name: Opening, frames: [c0]}
transitions:
  - {from: Idle, to: Opening, conditions: [{parameter: Go, mode: Trigger}]}
)";

class AnimationEventsTest : public engine::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    engine::World::Get().CreateScene("Main");
    auto sheet = engine::SpriteSheet::FromPixels("Cells", std::vector<uint8_t>(8 * 8 * 4, 255), 8, 8, 8);
    std::string error;
    ASSERT_TRUE(sheet->AddSprite("c0", engine::RectInt(0, 0, 8, 8), {0.5f, 0}, error)) << error;
    engine::RenderAssets::Get().AddSpriteSheet("StoryTest/Cells.sheet", std::move(sheet));
    m_Controller = engine::SpriteAnimatorController::Parse(kController, "story.animator", error);
    ASSERT_TRUE(m_Controller) << error;
  }

  // An object with a renderer and an animator playing the test controller.
  SpriteAnimator* Animator(const std::string& name, bool active = true) {
    GameObject* o = GameObject::Create(name);
    // The active flag is set before the components are added, so an inactive object can receive
    // them all before any of them wakes.
    o->SetActive(active);
    o->AddComponent<engine::SpriteRenderer>();
    SpriteAnimator* a = o->AddComponent<SpriteAnimator>();
    a->SetController(m_Controller.get());
    return a;
  }
  // Adds a T to the object and fills its fields from the YAML. A number in a reference field is an
  // index into refs, so refs must be filled before the call; the tests keep slot 0 null, and an
  // index past the end gives null. The object should still be inactive, so that T wakes with its
  // fields set.
  template <class T>
  T* Authored(GameObject* inactive, const std::string& yaml) {
    T* c = inactive->AddComponent<T>();
    engine::ReadContext ctx;
    ctx.file = "test";
    ctx.resolveLocal = [this](int64_t id) -> engine::Object* { return id < int64_t(refs.size()) ? refs[id] : nullptr; };
    EXPECT_TRUE(engine::ReadObjectFields(*c, YAML::Load(yaml), ctx)) << (ctx.errors.empty() ? "" : ctx.errors[0]);
    return c;
  }

  engine::LogCapture log;
  std::vector<engine::Object*> refs;
  std::unique_ptr<engine::SpriteAnimatorController> m_Controller;
};

TEST_F(AnimationEventsTest, TheFrameRateParameterStepsInWholeFrames) {
  SpriteAnimator* a = Animator("Flag", false);
  auto* rate = a->gameObject()->AddComponent<AnimatorSetFramerate>();
  a->gameObject()->SetActive(true);
  engine::World::Get().RunPendingStarts();
  struct Case {
    float dt;
    int frames;
  };
  // 0.2 s is 1.4 frames (1); 0.5 s is 3.5 frames, which goes to the even 4.
  for (const Case& c : {Case{0.2f, 1}, Case{0.3f, 4}}) {
    // The steps add up: the second case's 0.3 s brings the total to 0.5 s, and the parameter to
    // 4/7.
    engine::Time::Advance(c.dt);
    engine::World::Get().RunUpdates();
    EXPECT_NEAR(a->GetFloat("NormalizedTime"), c.frames / 7.0f, 1e-6f) << rate->counter();
  }
}

TEST_F(AnimationEventsTest, ParametersAreSetByEntry) {
  SpriteAnimator* a = Animator("Target");
  refs = {nullptr, a};
  GameObject* o = GameObject::Create("Setter");
  o->SetActive(false);
  auto* set = Authored<AnimatorSetParameter>(o, R"({M_Animator: 1, Parameters: [
      {parameterType: 1, ParameterName: Level, NumberValue: -2.9},
      {parameterType: 2, ParameterName: Open, BoolValue: true},
      {parameterType: 0, ParameterName: NormalizedTime, NumberValue: 0.5},
      {parameterType: 5, ParameterName: Level, NumberValue: 9}]})");
  set->SetParametersOnAnimator();
  // -2.9 is cut to -2, where rounding or flooring would give -3. The type 5 entry comes last and
  // also names Level, so a 9 here would mean that it was applied.
  EXPECT_EQ(a->GetInteger("Level"), -2);
  EXPECT_TRUE(a->GetBool("Open"));
  EXPECT_EQ(a->GetFloat("NormalizedTime"), 0.5f);
  set->Parameters[0].NumberValue = 2.9f;
  set->SetParametersOnAnimator();
  EXPECT_EQ(a->GetInteger("Level"), 2);
}

TEST_F(AnimationEventsTest, TheMultiTriggerGoesRoundItsAnimators) {
  refs = {nullptr, Animator("A0"), Animator("A1"), Animator("A2")};
  GameObject* o = GameObject::Create("Multi");
  o->SetActive(false);
  auto* multi =
      Authored<AnimationEventMultiTrigger>(o, "{m_Animators: [1, 2, 3], m_TriggerName: Go, m_ResetCountOnMax: false}");
  o->SetActive(true);
  // One digit per animator, 1 while Go is pending. Nothing advances these animators, so no
  // transition uses the trigger up.
  auto pending = [&] {
    std::string s;
    for (size_t i = 1; i < refs.size(); ++i) s += static_cast<SpriteAnimator*>(refs[i])->GetTrigger("Go") ? "1" : "0";
    return s;
  };
  multi->TriggerNext();
  EXPECT_EQ(pending(), "100");
  multi->ResetSpecific(0);
  // refs[2] is animator 1, as slot 0 is null. Count stands at 1 after the first call, so this is
  // the animator TriggerNext tries next.
  static_cast<SpriteAnimator*>(refs[2])->SetTrigger("Go");
  multi->TriggerNext();
  EXPECT_EQ(multi->Count(), 1) << "the next animator still has the trigger pending";
  EXPECT_TRUE(log.Contains("AnimationEventMultiTrigger on Multi: Trigger 1 is already active! Unable to trigger."));
  static_cast<SpriteAnimator*>(refs[2])->ResetTrigger("Go");
  multi->TriggerNext();
  multi->TriggerNext();
  // Animator 0 was reset above, and the two calls took animators 1 and 2, bringing Count to 3.
  EXPECT_EQ(pending(), "011");
  // Count now equals the number of animators and may not start over, so the call is refused and
  // Count stays at 3.
  multi->TriggerNext();
  EXPECT_EQ(multi->Count(), 3);
  EXPECT_TRUE(
      log.Contains("AnimationEventMultiTrigger on Multi: Count is max and ResetOnMax is false! Unable to trigger."));

  GameObject* e = GameObject::Create("Empty");
  e->SetActive(false);
  auto* empty = Authored<AnimationEventMultiTrigger>(e, "{m_TriggerName: Go}");
  e->SetActive(true);
  // An empty list disables the component when its object is activated; the later
  // TriggerSpecific(4) is still answered with a message.
  EXPECT_FALSE(empty->enabled());
  EXPECT_TRUE(log.Contains("AnimationEventMultiTrigger on Empty: Animators length is 0! Disabling."));
  empty->TriggerSpecific(4);
  EXPECT_TRUE(log.Contains("AnimationEventMultiTrigger on Empty: Trying to trigger, but Animator is null!"));
}

TEST_F(AnimationEventsTest, TheMultiTriggerStartsOverWhenAskedTo) {
  refs = {nullptr, Animator("A0"), Animator("A1")};
  GameObject* o = GameObject::Create("Multi");
  o->SetActive(false);
  auto* multi = Authored<AnimationEventMultiTrigger>(
      o, "{m_Animators: [1, 2], m_TriggerName: Go, m_ResetCountOnMax: true, m_ResetTriggersOnMax: true}");
  o->SetActive(true);
  auto* a0 = static_cast<SpriteAnimator*>(refs[1]);
  auto* a1 = static_cast<SpriteAnimator*>(refs[2]);
  multi->TriggerNext();
  multi->TriggerNext();
  multi->TriggerNext();  // clears both, then animator 0 again
  EXPECT_TRUE(a0->GetTrigger("Go"));
  EXPECT_FALSE(a1->GetTrigger("Go"));
  // The third call found Count at 2, the number of animators, started again from 0 and then
  // counted animator 0.
  EXPECT_EQ(multi->Count(), 1);
}

TEST_F(AnimationEventsTest, LeavingAStateTriggersTheObjectsAnimationEvent) {
  SpriteAnimator* a = Animator("Door", false);
  GameObject* door = a->gameObject();
  GameObject* leaf = GameObject::Create("Leaf");
  refs = {nullptr, leaf};
  Authored<DisableSceneObjectAnimationEvent>(door, "{sceneObjectToDestroy: 1}");
  Authored<AnimationEventOnStateExit>(door, "{m_StateName: Idle}");
  door->SetActive(true);
  // Go is not set yet, so the door stays in Idle and the leaf is untouched.
  a->Advance(0.1f);
  EXPECT_TRUE(leaf->activeSelf());
  a->SetTrigger("Go");
  a->Advance(0.1f);
  EXPECT_EQ(a->currentStateName(), "Opening");
  EXPECT_FALSE(leaf->activeSelf()) << "leaving Idle deactivated the leaf";
  // Switched on again so that a second, unwanted event would show.
  leaf->SetActive(true);
  a->Play("Idle");  // leaves Opening: not the state the component stands on
  EXPECT_TRUE(leaf->activeSelf());
}

TEST_F(AnimationEventsTest, PaperVisibilityOutsideALevelSideIsReportedOnce) {
  GameObject* o = GameObject::Create("Loose");
  o->AddComponent<EventWithPaperVisibility>();
  engine::World::Get().RunPendingStarts();
  // A repeated report would add a second error in this round of starts; the exact list below
  // allows only one.
  engine::World::Get().RunPendingStarts();
  EXPECT_EQ(log.Messages(engine::LogLevel::Error),
            (std::vector<std::string>{"EventWithPaperVisibility is only for level side objects \n" +
                                      SceneObjectUtils::GetHierarchyPath(&o->transform(), true)}));
  // The expected path above comes from the same helper, so the object's name is checked
  // separately.
  EXPECT_NE(log.Messages(engine::LogLevel::Error)[0].find(".Loose"), std::string::npos);
}

}  // namespace
