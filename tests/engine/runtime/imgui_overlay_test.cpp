// The development overlay draws ImGui's windows through the render device once a frame, over the
// last camera, with its font atlas as one device texture; without windows it draws nothing. Each
// draw is clipped to its command's rectangle, and typed text and editing keys reach ImGui.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_stdlib.h>

#include <functional>
#include <string>

#include "engine/base/time.h"
#include "engine/input/input_state.h"
#include "engine/render/null_render_device.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/runtime/imgui_overlay.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Each test opens a headless platform, hands ImGuiOverlay a callback that builds its windows, and
// adds the overlay as a pass to the shared scene pipeline. A frame is then FrameDriver::Step
// followed by SceneRenderer::Render, and the callback runs as part of that frame. Locals captured
// by the callback show when it ran, and the null device's counters or recorded commands show what
// it drew. Time, World and the pipeline are shared between tests, so each test shuts the driver
// down, removes its pass and resets them before it returns.
TEST(ImGuiOverlayTest, WindowsAreDrawnOnceAFrameOverTheLastCamera) {
  Time::Reset();
  auto platform = CreateHeadlessPlatform();
  std::string error;
  ASSERT_TRUE(platform->Open(WindowSettings{}, error)) << error;
  // Two cameras are needed: with one, a build per camera and a build per frame would give the same
  // count.
  for (const char* name : {"Back", "Front"}) GameObject::Create(name)->AddComponent<Camera>();
  bool window = true;
  int builds = 0;
  ImGuiOverlay overlay([&] {
    ++builds;
    // Returning early still counts a build but submits no window, which is the case the last frame
    // tests.
    if (!window) return;
    ImGui::Begin("Test window");
    ImGui::Button("A button");
    ImGui::End();
  });
  SceneRenderer::Get().Pipeline().AddPass(overlay);
  {
    FrameDriver driver(*platform);
    driver.Step(1.0f / 60);
    SceneRenderer::Get().Render(platform->Renderer(),
                                platform->RenderSize());  // the first frame learns how many cameras there are
    // The device's totals run on from frame to frame, so the second frame's share is the
    // difference from this baseline.
    const uint32_t before = platform->NullDevice().TotalStats().triangles;
    const int buildsBefore = builds;
    driver.Step(1.0f / 60);
    SceneRenderer::Get().Render(platform->Renderer(), platform->RenderSize());
    EXPECT_EQ(builds, buildsBefore + 1) << "once a frame, however many cameras";
    EXPECT_GT(overlay.lastTriangleCount(), 0u);
    // Nothing else in the scene draws, so the frame's triangles must equal the overlay's own
    // count. Drawing it over both cameras would double the left side.
    EXPECT_EQ(platform->NullDevice().TotalStats().triangles - before, overlay.lastTriangleCount());
    EXPECT_EQ(platform->NullDevice().LiveTextures(), 1) << "the font atlas";

    window = false;
    driver.Step(1.0f / 60);
    SceneRenderer::Get().Render(platform->Renderer(), platform->RenderSize());
    EXPECT_EQ(overlay.lastTriangleCount(), 0u);
    driver.Shutdown();
  }
  // The pipeline outlives this local overlay, so the pass must be out before the overlay is
  // destroyed.
  SceneRenderer::Get().Pipeline().RemovePass(overlay);
  World::Get().Shutdown();
  Time::Reset();
}

// A camera that goes (a level's camera unloaded) does not leave the overlay waiting for it: the
// overlay draws over whichever camera is last in each frame.
TEST(ImGuiOverlayTest, ACameraGoneSinceAnEarlierFrameLeavesTheOverlayDrawnOverTheLastOne) {
  Time::Reset();
  auto platform = CreateHeadlessPlatform();
  std::string error;
  ASSERT_TRUE(platform->Open(WindowSettings{}, error)) << error;
  GameObject* front = GameObject::Create("Front");
  // Front is created first, so its depth, not the order of creation, is what can put it last.
  front->AddComponent<Camera>()->depth = 1;
  GameObject::Create("Back")->AddComponent<Camera>();
  int builds = 0;
  ImGuiOverlay overlay([&] {
    ++builds;
    ImGui::Begin("Test window");
    ImGui::End();
  });
  SceneRenderer::Get().Pipeline().AddPass(overlay);
  {
    FrameDriver driver(*platform);
    for (int frame = 0; frame < 2; ++frame) {
      driver.Step(1.0f / 60);
      SceneRenderer::Get().Render(platform->Renderer(), platform->RenderSize());
    }
    EXPECT_EQ(builds, 2);
    // Destroy only marks the object. Front goes during the next Step, before that frame's Render,
    // so that very frame already has one camera fewer than the frame before it.
    Destroy(front);
    for (int frame = 0; frame < 2; ++frame) {
      driver.Step(1.0f / 60);
      SceneRenderer::Get().Render(platform->Renderer(), platform->RenderSize());
    }
    // Two builds from before plus one for each of the two frames since. A frame spent waiting for
    // Front would leave 3.
    EXPECT_EQ(builds, 4) << "over the camera left";
    EXPECT_GT(overlay.lastTriangleCount(), 0u);
    driver.Shutdown();
  }
  SceneRenderer::Get().Pipeline().RemovePass(overlay);
  World::Get().Shutdown();
  Time::Reset();
}

TEST(ImGuiOverlayTest, DrawsAreClippedToTheirRectanglesAndTypingReachesAFocusedField) {
  Time::Reset();
  auto platform = CreateHeadlessPlatform();
  std::string error;
  ASSERT_TRUE(platform->Open(WindowSettings{}, error)) << error;
  GameObject::Create("Camera")->AddComponent<Camera>();
  std::string typed;
  bool focus = false, active = false;
  ImGuiOverlay overlay([&] {
    // The fixed place and size make the window span x 40 to 240 from y 30 down, which the scissor
    // check below relies on.
    ImGui::SetNextWindowPos(ImVec2(40, 30));
    ImGui::SetNextWindowSize(ImVec2(200, 120));
    ImGui::Begin("Typing");
    // The focus request applies to the next widget, so it stands right before InputText, and it is
    // made for one frame only.
    if (focus) ImGui::SetKeyboardFocusHere();
    focus = false;
    ImGui::InputText("field", &typed);
    // IsItemActive asks about the last submitted item, so nothing may come between it and the
    // field.
    active = ImGui::IsItemActive();
    ImGui::End();
  });
  SceneRenderer::Get().Pipeline().AddPass(overlay);
  NullRenderDevice& device = platform->NullDevice();
  device.SetRecordCommands(true);
  {
    FrameDriver driver(*platform);
    // Input goes in after Step and before Render, so the callback run by this Render already sees
    // it.
    const auto frame = [&](const std::function<void(InputState&)>& input) {
      driver.Step(1.0f / 60);
      input(driver.input());
      SceneRenderer::Get().Render(platform->Renderer(), platform->RenderSize());
    };
    frame([](InputState&) {});
    focus = true;
    frame([](InputState&) {});
    // ImGui acts on a focus request after the frame that made it, so another frame passes before
    // the field is checked.
    frame([](InputState&) {});
    ASSERT_TRUE(active) << "the field has the keyboard";
    frame([](InputState& in) { in.AddText("fold"); });
    EXPECT_EQ(typed, "fold");
    frame([](InputState& in) { in.SetKey(Key::Backspace, true); });
    // The key is down for one frame of 1/60 s, well short of ImGui's repeat delay, so a single
    // character goes.
    frame([](InputState& in) { in.SetKey(Key::Backspace, false); });
    EXPECT_EQ(typed, "fol") << "one press, one character";

    const Vector2Int size = platform->RenderSize();
    size_t clipped = 0;
    for (const NullRenderDevice::CommandRecord& c : device.Commands()) {
      if (c.kind != NullRenderDevice::CommandKind::Triangles) continue;
      // This has to be an ASSERT, since the lines below dereference the optional.
      ASSERT_TRUE(c.scissor.has_value()) << "every overlay draw is clipped";
      EXPECT_GE(c.scissor->xMin(), 0);
      EXPECT_GE(c.scissor->yMin(), 0);
      EXPECT_LE(c.scissor->xMax(), size.x);
      EXPECT_LE(c.scissor->yMax(), size.y);
      // The right edge is 40 + 200 = 240. A scissor covering the whole target passes the bounds
      // above but starts at x 0, so it is not counted here.
      if (c.scissor->xMin() >= 40 && c.scissor->xMax() <= 240 && c.scissor->yMin() >= 30) ++clipped;
    }
    EXPECT_GT(clipped, 0u) << "the window's content is clipped to the window";
    EXPECT_FALSE(device.Scissor().has_value()) << "the pass leaves no scissor behind";
    driver.Shutdown();
  }
  SceneRenderer::Get().Pipeline().RemovePass(overlay);
  World::Get().Shutdown();
  Time::Reset();
}

}  // namespace
}  // namespace engine
