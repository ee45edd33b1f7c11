// A drawn frame uses only enabled cameras and drawables, and survives a drawable destroying another.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/time.h"
#include "engine/render/null_render_device.h"
#include "engine/runtime/builtin_components.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"

namespace engine {
namespace {

// The headless backends, but drawing: the frame driver renders through the null device.
class DrawingPlatform final : public Platform {
 public:
  bool Open(const WindowSettings& s, std::string& e) override { return m_Inner->Open(s, e); }
  void Close() override { m_Inner->Close(); }
  void PollEvents(InputState& input) override { m_Inner->PollEvents(input); }
  bool QuitRequested() const override { return m_Inner->QuitRequested(); }
  RenderDevice& Renderer() override { return m_Inner->Renderer(); }
  void Present() override { m_Inner->Present(); }
  // The one answer not taken from the inner platform: it makes the driver treat this platform as
  // one to draw on.
  bool IsHeadless() const override { return false; }
  DisplayInfo Display() const override { return m_Inner->Display(); }
  Vector2Int RenderSize() const override { return m_Inner->RenderSize(); }
  void SetVSync(int count) override { m_Inner->SetVSync(count); }
  int VSync() const override { return m_Inner->VSync(); }
  void SetFullscreen(FullScreenMode mode) override { m_Inner->SetFullscreen(mode); }
  FullScreenMode Fullscreen() const override { return m_Inner->Fullscreen(); }
  void SetResolution(int w, int h, FullScreenMode mode, int hz) override { m_Inner->SetResolution(w, h, mode, hz); }
  void SetCursorVisible(bool visible) override { m_Inner->SetCursorVisible(visible); }
  bool CursorVisible() const override { return m_Inner->CursorVisible(); }
  // Lets tests read back the clear colour and draw counts that the null device recorded.
  NullRenderDevice& Device() { return m_Inner->NullDevice(); }

 private:
  std::unique_ptr<HeadlessPlatform> m_Inner = CreateHeadlessPlatform();
};

// Counts its draws and then runs an optional hook, which lets a test change the world in the
// middle of a frame's drawing.
class HookedDrawable : public Drawable {
  PF_OBJECT(HookedDrawable, Drawable)
 public:
  std::function<void()> onDraw;
  int draws = 0;
  void Draw(RenderDevice&) override {
    ++draws;
    // Calling an empty std::function throws, so a drawable without a hook skips this.
    if (onDraw) onDraw();
  }
};
PF_REGISTER_TYPE(HookedDrawable, "Test.HookedDrawable", Drawable)

class FrameDriverDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    std::string error;
    ASSERT_TRUE(m_Platform.Open(WindowSettings{}, error)) << error;
  }
  void TearDown() override {
    // Objects live in the global World and would otherwise carry over into the next test. The
    // test's local FrameDriver is already gone by now, while m_Platform lasts until the fixture is
    // destroyed.
    World::Get().Shutdown();
    Time::Reset();
  }
  DrawingPlatform m_Platform;
};

TEST_F(FrameDriverDrawingTest, DisabledCamerasAndDrawablesTakeNoPartInTheFrame) {
  FrameDriver driver(m_Platform);
  Camera* off = GameObject::Create("Off")->AddComponent<Camera>();
  off->depth = -1;  // would win if it counted
  off->backgroundColor = Color::red();
  off->SetEnabled(false);
  Camera* on = GameObject::Create("On")->AddComponent<Camera>();
  on->backgroundColor = Color::blue();
  PolygonRenderer* shown = GameObject::Create("Shown")->AddComponent<PolygonRenderer>();
  PolygonRenderer* hidden = GameObject::Create("Hidden")->AddComponent<PolygonRenderer>();
  for (PolygonRenderer* p : {shown, hidden}) p->points = {{0, 0}, {1, 0}, {0, 1}};
  hidden->SetEnabled(false);
  driver.Step(0.02f);
  // Red here would mean that the disabled camera, with its lower depth, had been chosen.
  EXPECT_EQ(m_Platform.Device().ClearColor(), Color::blue());
  // Both renderers hold the same valid triangle, so a count of 2 would mean the disabled one was
  // drawn too.
  EXPECT_EQ(m_Platform.Device().TotalStats().polygonCalls, 1u);
}

TEST_F(FrameDriverDrawingTest, ADrawableDestroyedByAnotherDuringTheDrawIsNotDrawn) {
  FrameDriver driver(m_Platform);
  HookedDrawable* first = GameObject::Create("First")->AddComponent<HookedDrawable>();
  HookedDrawable* second = GameObject::Create("Second")->AddComponent<HookedDrawable>();
  // Second has to come later in the draw order, so that it is still waiting to be drawn when the
  // hook of first destroys it.
  second->sortingOrder = 1;
  // The Ref turns false once its object is destroyed, so it can be tested after the frame when the
  // raw pointer must no longer be used.
  Ref<HookedDrawable> secondRef(second);
  // The hook holds a raw pointer and is good for one draw only; a second Step would run it again
  // on a destroyed object.
  first->onDraw = [second] { DestroyImmediate(second->gameObject()); };
  driver.Step(0.02f);
  EXPECT_EQ(first->draws, 1);
  // The draw count of second went with the object, so the test checks that the object is gone and
  // that the frame ran through to its end.
  EXPECT_FALSE(secondRef);
}

}  // namespace
}  // namespace engine
