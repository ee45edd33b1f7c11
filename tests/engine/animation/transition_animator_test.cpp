// The timed transition stand-in on the headless backends: triggers by name, the start and end
// callbacks of each state at the frames its duration gives, the fade it drives, interruptions,
// re-entry, callbacks bound in data, and the quad the fade draws over the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/screen_fade.h"
#include "engine/animation/transition_animator.h"
#include "engine/base/time.h"
#include "engine/render/render_device.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"

namespace engine {
namespace {

std::vector<std::string> s_Calls;

// Stands for a transition's controller: the states call back into it by method name.
class CallbackTarget : public Component {
  PF_OBJECT(CallbackTarget, Component)
 public:
  void InStart() { s_Calls.push_back("InStart"); }
  void InEnd() { s_Calls.push_back("InEnd"); }
  // Authors states from a callback: enough of them that the state list has to grow.
  void AddStates();
  static void DeclareFields(Fields<CallbackTarget>& f) {
    f.Method("InStart", &CallbackTarget::InStart)
        .Method("InEnd", &CallbackTarget::InEnd)
        .Method("AddStates", &CallbackTarget::AddStates);
  }
};
PF_REGISTER_TYPE(CallbackTarget, "Test.CallbackTarget", Component)

TransitionAnimator::State MakeState(const char* name, float duration, float alpha) {
  TransitionAnimator::State s;
  s.m_Name = name;
  s.m_Duration = duration;
  s.m_Alpha = alpha;
  return s;
}

void CallbackTarget::AddStates() {
  s_Calls.push_back("AddStates");
  auto* a = gameObject()->GetComponent<TransitionAnimator>();
  for (int i = 0; i < 64; ++i) a->AddState(MakeState(("Added" + std::to_string(i)).c_str(), 0.05f, 1));
}

class TransitionAnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_Calls.clear();
    Time::Reset();
    std::string error;
    ASSERT_TRUE(m_Platform->Open(WindowSettings{}, error)) << error;
    m_Driver = std::make_unique<FrameDriver>(*m_Platform);
    World::Get().CreateScene("Main");
  }
  void TearDown() override {
    m_Driver.reset();
    Time::Reset();
  }
  // An animator with a fade on the same object and the covering and uncovering states, logging
  // "<frame> start|end <state>".
  TransitionAnimator* MakeAnimator(float inDuration = 0.1f, float outDuration = 0.1f) {
    GameObject* o = GameObject::Create("Transition");
    m_Fade = o->AddComponent<ScreenFade>();
    TransitionAnimator* a = o->AddComponent<TransitionAnimator>();
    a->AddState(MakeState("FadeIn", inDuration, 1));
    a->AddState(MakeState("FadeOut", outDuration, 0));
    a->stateStarted.Add([this](const std::string& s) { m_Log.push_back(Frame() + " start " + s); });
    a->stateEnded.Add([this](const std::string& s) { m_Log.push_back(Frame() + " end " + s); });
    return a;
  }
  static std::string Frame() { return std::to_string(Time::frameCount()); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) m_Driver->Step(0.025f);
  }
  // Places the object a template's text describes; null (with the test failed) when it is refused.
  static GameObject* Place(const char* text) {
    YAML::Node node;
    std::string error;
    if (!ParseYaml(text, "transition.template", node, error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    GameObject* o = InstantiateNode(node, "transition.template", nullptr, nullptr, error);
    if (!o) ADD_FAILURE() << error;
    return o;
  }

  std::unique_ptr<HeadlessPlatform> m_Platform = CreateHeadlessPlatform();
  std::unique_ptr<FrameDriver> m_Driver;
  ScreenFade* m_Fade = nullptr;
  std::vector<std::string> m_Log;
};

TEST_F(TransitionAnimatorTest, StatesStartAtTheirTriggerAndEndAfterTheirDuration) {
  TransitionAnimator* a = MakeAnimator();
  EXPECT_EQ(a->fade(), m_Fade);  // taken from the same object when not authored
  a->SetTrigger("FadeIn");
  EXPECT_TRUE(a->GetTrigger("FadeIn"));
  Steps(1);
  EXPECT_FALSE(a->GetTrigger("FadeIn"));  // consumed by the state it entered
  EXPECT_EQ(m_Log, std::vector<std::string>{"1 start FadeIn"});
  EXPECT_FLOAT_EQ(m_Fade->alpha, 0);
  Steps(2);  // 0.05 s of 0.1 s: half way from 0 to 1
  EXPECT_NEAR(m_Fade->alpha, 0.5f, 1e-5f);
  EXPECT_TRUE(a->isPlaying());
  Steps(2);  // 0.1 s reached at frame 5 (4 steps of 0.025 after the start)
  EXPECT_EQ(m_Log, (std::vector<std::string>{"1 start FadeIn", "5 end FadeIn"}));
  EXPECT_FLOAT_EQ(m_Fade->alpha, 1);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(a->currentStateName(), "FadeIn");

  a->SetTrigger("FadeOut");
  Steps(6);
  EXPECT_EQ(m_Log, (std::vector<std::string>{"1 start FadeIn", "5 end FadeIn", "6 start FadeOut", "10 end FadeOut"}));
  EXPECT_FLOAT_EQ(m_Fade->alpha, 0);
}

TEST_F(TransitionAnimatorTest, TriggersCanBeResetAndUnknownOnesWait) {
  TransitionAnimator* a = MakeAnimator();
  a->SetTrigger("FadeIn");
  a->ResetTrigger("FadeIn");
  a->SetTrigger("DiamondIn");  // no state takes it: it stays set, as an animator's would
  Steps(3);
  EXPECT_TRUE(m_Log.empty());
  EXPECT_TRUE(a->GetTrigger("DiamondIn"));
  EXPECT_EQ(TransitionAnimator::StringToHash("FadeIn"), TransitionAnimator::StringToHash(std::string("Fade") + "In"));
  EXPECT_NE(TransitionAnimator::StringToHash("FadeIn"), TransitionAnimator::StringToHash("FadeOut"));
  // Whether a state takes a trigger: by the state's name here, by its own trigger when it has one.
  EXPECT_TRUE(a->HasStateFor(TransitionAnimator::StringToHash("FadeOut")));
  EXPECT_FALSE(a->HasStateFor(TransitionAnimator::StringToHash("DiamondIn")));
  TransitionAnimator::State cover = MakeState("Cover", 0.1f, 1);
  cover.m_Trigger = "DiamondIn";
  a->AddState(cover);
  EXPECT_TRUE(a->HasStateFor(TransitionAnimator::StringToHash("DiamondIn")));
  EXPECT_FALSE(a->HasStateFor(TransitionAnimator::StringToHash("Cover")));
}

TEST_F(TransitionAnimatorTest, InterruptionAndReentry) {
  TransitionAnimator* a = MakeAnimator(0.1f, 0.1f);
  a->SetTrigger("FadeIn");
  Steps(3);  // starts at 1, half covered after frame 3
  a->SetTrigger("FadeOut");
  Steps(1);  // frame 4: the covering is cut short without its end
  EXPECT_EQ(m_Log, (std::vector<std::string>{"1 start FadeIn", "4 start FadeOut"}));
  const float from = m_Fade->alpha;  // 0.75 after three steps of 0.025 over 0.1 s
  EXPECT_NEAR(from, 0.75f, 1e-5f);
  Steps(2);  // the uncovering goes from where the fade was: 0.75 to 0 over 0.1 s, half way
  EXPECT_NEAR(m_Fade->alpha, 0.375f, 1e-5f);
  Steps(2);
  EXPECT_EQ(m_Log.back(), "8 end FadeOut");

  // Entering the covering again while covered keeps the screen covered and reports both ends.
  a->SetTrigger("FadeIn");
  Steps(5);
  a->SetTrigger("FadeIn");
  Steps(1);
  EXPECT_FLOAT_EQ(m_Fade->alpha, 1);
  Steps(4);
  EXPECT_FLOAT_EQ(m_Fade->alpha, 1);
  EXPECT_EQ(std::vector<std::string>(m_Log.end() - 4, m_Log.end()),
            (std::vector<std::string>{"9 start FadeIn", "13 end FadeIn", "14 start FadeIn", "18 end FadeIn"}));
}

TEST_F(TransitionAnimatorTest, ZeroDurationEndsInTheStepThatStartsIt) {
  TransitionAnimator* a = MakeAnimator(0, 0);
  a->SetTrigger("FadeIn");
  Steps(1);
  EXPECT_EQ(m_Log, (std::vector<std::string>{"1 start FadeIn", "1 end FadeIn"}));
  EXPECT_FLOAT_EQ(m_Fade->alpha, 1);
}

TEST_F(TransitionAnimatorTest, RunsOnUnscaledTimeUnlessToldOtherwise) {
  TransitionAnimator* a = MakeAnimator();
  Time::SetTimeScale(0);
  a->SetTrigger("FadeIn");
  Steps(5);
  EXPECT_EQ(m_Log.back(), "5 end FadeIn");
  a->useUnscaledTime = false;
  a->SetTrigger("FadeOut");
  Steps(20);
  EXPECT_EQ(m_Log.back(), "6 start FadeOut");  // scaled time stands still
  Time::SetTimeScale(1);
}

TEST_F(TransitionAnimatorTest, StateCallbacksBoundInDataCallTheirTargets) {
  const char* text =
      "name: Transition\n"
      "id: 1\n"
      "components:\n"
      "  - type: Test.CallbackTarget\n"
      "    id: 2\n"
      "  - type: Engine.ScreenFade\n"
      "    id: 3\n"
      "    m_Color: [0, 0, 0, 1]\n"
      "  - type: Engine.TransitionAnimator\n"
      "    m_Fade: 3\n"
      "    m_States:\n"
      "      - m_Name: Covering\n"
      "        m_Trigger: FadeIn\n"
      "        m_Duration: 0.05\n"
      "        m_OnStateStart: [{target: 2, method: InStart}]\n"
      "        m_OnStateEnd: [{target: 2, method: InEnd}]\n";
  GameObject* o = Place(text);
  ASSERT_NE(o, nullptr);
  auto* a = o->GetComponent<TransitionAnimator>();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->states().size(), 1u);
  a->SetTrigger("FadeIn");
  Steps(1);
  EXPECT_EQ(s_Calls, std::vector<std::string>{"InStart"});
  Steps(2);
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"InStart", "InEnd"}));
  EXPECT_EQ(a->currentStateName(), "Covering");
  EXPECT_FLOAT_EQ(o->GetComponent<ScreenFade>()->alpha, 1);
}

// A callback that adds states moves the state list while the state's own callbacks are being
// called: the remaining bindings must still be called, from the state as it was.
TEST_F(TransitionAnimatorTest, CallbacksThatAddStatesDoNotCutTheRestShort) {
  const char* text =
      "name: Transition\n"
      "id: 1\n"
      "components:\n"
      "  - type: Test.CallbackTarget\n"
      "    id: 2\n"
      "  - type: Engine.TransitionAnimator\n"
      "    m_States:\n"
      "      - m_Name: Covering\n"
      "        m_Duration: 0.05\n"
      "        m_OnStateStart: [{target: 2, method: AddStates}, {target: 2, method: InStart}]\n"
      "        m_OnStateEnd: [{target: 2, method: AddStates}, {target: 2, method: InEnd}]\n";
  GameObject* o = Place(text);
  ASSERT_NE(o, nullptr);
  auto* a = o->GetComponent<TransitionAnimator>();
  a->SetTrigger("Covering");
  Steps(3);
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"AddStates", "InStart", "AddStates", "InEnd"}));
  EXPECT_EQ(a->states().size(), 1u + 2 * 64);
  EXPECT_EQ(a->currentStateName(), "Covering");
}

// Keeps the outline and colour of every polygon drawn.
class RecordingDevice final : public RenderDevice {
 public:
  std::vector<std::vector<Vector2>> polygons;
  std::vector<Color> colors;
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
  bool IsNull() const override { return true; }
  TextureHandle CreateTexture(int, int, std::span<const uint8_t>, TextureFilter) override { return {}; }
  void DestroyTexture(TextureHandle) override {}

 protected:
  void OnBeginFrame(Vector2Int, Color) override {}
  void OnSetCamera(const Camera2D&) override {}
  void OnDrawLines(std::span<const Vector2>, bool, Color, float) override {}
  void OnDrawPolygon(std::span<const Vector2> outline, Color color) override {
    polygons.emplace_back(outline.begin(), outline.end());
    colors.push_back(color);
  }
  void OnDrawTriangles(std::span<const Vertex>, std::span<const uint32_t>, TextureHandle) override {}
  void OnDrawText(std::string_view, Vector2, float, Color, TextAnchor) override {}
  void OnEndFrame() override {}
};

TEST_F(TransitionAnimatorTest, TheFadeCoversTheWholeViewOnlyWhileShown) {
  GameObject* o = GameObject::Create("Fade");
  ScreenFade* fade = o->AddComponent<ScreenFade>();
  fade->color = Color(0.2f, 0.4f, 0.6f, 1);
  RecordingDevice device;
  Camera2D view;
  view.position = Vector2(10, -4);
  view.orthographicSize = 5;
  auto frame = [&] {
    device.BeginFrame(Vector2Int(800, 400), Color::black());
    device.SetCamera(view);
    fade->Draw(device);
    device.EndFrame();
  };
  frame();  // alpha 0: nothing
  EXPECT_TRUE(device.polygons.empty());
  fade->alpha = 0.5f;
  frame();
  ASSERT_EQ(device.polygons.size(), 1u);
  // The view is 5 * 2 = 10 high and, at 800 x 400, 20 wide: x from 0 to 20, y from -9 to 1.
  float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
  for (Vector2 p : device.polygons[0]) {
    xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
  }
  EXPECT_LE(xMin, 0.0f);
  EXPECT_GE(xMax, 20.0f);
  EXPECT_LE(yMin, -9.0f);
  EXPECT_GE(yMax, 1.0f);
  EXPECT_FLOAT_EQ(device.colors[0].a, 0.5f);
  EXPECT_FLOAT_EQ(device.colors[0].b, 0.6f);
  fade->SetEnabled(false);
  frame();
  EXPECT_EQ(device.polygons.size(), 1u);  // hidden while disabled
}

}  // namespace
}  // namespace engine
