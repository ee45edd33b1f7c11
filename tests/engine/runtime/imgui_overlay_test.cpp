// The development overlay draws ImGui's windows through the render device once a frame, over the
// last camera, with its font atlas as one device texture; without windows it draws nothing.
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/base/time.h"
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

TEST(ImGuiOverlayTest, WindowsAreDrawnOnceAFrameOverTheLastCamera) {
  Time::Reset();
  auto platform = CreateHeadlessPlatform();
  std::string error;
  ASSERT_TRUE(platform->Open(WindowSettings{}, error)) << error;
  for (const char* name : {"Back", "Front"}) GameObject::Create(name)->AddComponent<Camera>();
  bool window = true;
  int builds = 0;
  ImGuiOverlay overlay([&] {
    ++builds;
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
    const uint32_t before = platform->NullDevice().TotalStats().triangles;
    const int buildsBefore = builds;
    driver.Step(1.0f / 60);
    SceneRenderer::Get().Render(platform->Renderer(), platform->RenderSize());
    EXPECT_EQ(builds, buildsBefore + 1) << "once a frame, however many cameras";
    EXPECT_GT(overlay.lastTriangleCount(), 0u);
    EXPECT_EQ(platform->NullDevice().TotalStats().triangles - before, overlay.lastTriangleCount());
    EXPECT_EQ(platform->NullDevice().LiveTextures(), 1) << "the font atlas";

    window = false;
    driver.Step(1.0f / 60);
    SceneRenderer::Get().Render(platform->Renderer(), platform->RenderSize());
    EXPECT_EQ(overlay.lastTriangleCount(), 0u);
    driver.Shutdown();
  }
  SceneRenderer::Get().Pipeline().RemovePass(overlay);
  World::Get().Shutdown();
  Time::Reset();
}

}  // namespace
}  // namespace engine
