// The paper pass's pieces: texture sizes for screens, sheets and camera sizes (with the guards
// for a window of no size), the texture descriptors, the sheets' texture factory, and a side
// render on the recording device: only the renderers carrying the section's bit reach the picture;
// a section side finds its renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/null_render_device.h"
#include "engine/render/render_pipeline.h"
#include "engine/runtime/mesh_renderer.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/levels/level_section_side.h"
#include "game/paper/paper_sheet.h"
#include "game/render/paper_render_feature.h"
#include "game/render/paper_side_renderer.h"
#include "tests/support/manager_host_fixture.h"

using engine::Vector2Int;

namespace {

struct ScreenOverride {
  explicit ScreenOverride(Vector2Int size) { PaperRenderFeature::s_ScreenSizeOverride = size; }
  ~ScreenOverride() { PaperRenderFeature::s_ScreenSizeOverride = {0, 0}; }
};

TEST(PaperRenderTextureSize, FollowsTheScreenTheSheetAndTheQuantisedCameraSize) {
  struct Case {
    Vector2Int screen;
    int w, h;
    float ortho;
    Vector2Int want;
  };
  const Case cases[] = {
      {{1500, 1000}, 20, 10, 5, {2963, 1481}},  // q = 3.375
      {{1500, 1000}, 20, 10, 2.3f, {3000, 1500}},  // q = 2.25: 4444 x 2222, capped at twice the screen
      {{1500, 1000}, 20, 10, 1.6f, {3000, 1500}},  // q = 1.5, capped
      {{1500, 1000}, 10, 10, 6.5f, {988, 988}},  // q = 1.5^4 = 5.0625
      {{1280, 720}, 10, 10, 6.5f, {711, 711}},  // the demo's window
      {{1280, 720}, 10, 10, 0.2f, {1440, 1440}},  // q = 0.5 (the floor), capped by the height
      {{1280, 720}, 10, 10, 0, {1440, 1440}},  // no size: the floor
      {{1280, 720}, 10, 10, -6.5f, {711, 711}},  // the size's magnitude
      {{1280, 0}, 10, 10, 6.5f, {1, 1}},  // a window of no height, and no frame drawn yet
      {{1280, 720}, 0, 10, 6.5f, {1, 1}},  // a sheet of no width
  };
  PaperRenderFeature::s_FrameSize = {0, 0};
  for (const Case& c : cases) {
    ScreenOverride screen(c.screen);
    const Vector2Int got = PaperRenderFeature::GetRenderTextureSize(c.w, c.h, c.ortho);
    EXPECT_EQ(got, c.want) << c.screen.x << "x" << c.screen.y << " sheet " << c.w << "x" << c.h << " ortho " << c.ortho;
  }
}

// The display's fixed-DPI factor scales the screen the textures follow: 1500 x 1000 at 0.85 is
// 1275 x 850, so 850 / (2q) pixels a cell.
TEST(PaperRenderTextureSize, TheScreenIsScaledByTheFixedDpiFactor) {
  struct Case {
    float factor;
    int w, h;
    float ortho;
    Vector2Int want;
  };
  const Case cases[] = {
      {1, 20, 10, 5, {2963, 1481}},
      {0.85f, 20, 10, 5, {2519, 1259}},  // q = 3.375
      {0.85f, 20, 10, 2.3f, {2550, 1275}},  // q = 2.25: capped at twice the scaled screen
      {0.5f, 10, 10, 6.5f, {494, 494}},  // q = 5.0625 on 750 x 500
  };
  PaperRenderFeature::s_FrameSize = {0, 0};
  ScreenOverride screen({1500, 1000});
  for (const Case& c : cases) {
    engine::Screen::SetResolutionScalingFixedDPIFactor(c.factor);
    EXPECT_EQ(PaperRenderFeature::GetRenderTextureSize(c.w, c.h, c.ortho), c.want)
        << "factor " << c.factor << " sheet " << c.w << "x" << c.h << " ortho " << c.ortho;
  }
  engine::Screen::SetResolutionScalingFixedDPIFactor(1);
}

// Through the game manager of the shipped managers: a display above 2000 pixels both ways has the
// textures follow 0.85 of the screen.
class PaperRenderTextureSizeHostTest : public ManagerHostTest {};

TEST_F(PaperRenderTextureSizeHostTest, TheGameManagersFixedDpiFactorReachesTheTextureSize) {
  struct Case {
    const char* name;
    engine::Resolution display;
    Vector2Int want;
  };
  const Case cases[] = {
      {"a display of 1920 x 1080 keeps the screen", {1920, 1080, 60}, {2963, 1481}},
      {"one of 2560 x 2048 scales it by 0.85", {2560, 2048, 60}, {2519, 1259}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    display.size = {1500, 1000};
    display.resolution = c.display;
    WriteManagers();
    StartDriver();
    GlobalManagers::CreateInstance();
    ASSERT_TRUE(GlobalManagers::isPlaying());
    EXPECT_EQ(PaperRenderFeature::GetRenderTextureSize(20, 10, 5), c.want);
  }
}

TEST(PaperRenderTextureDescriptor, ShadowsAreOneChannelAndCachedColoursUseTheCachedFormat) {
  auto shadow = PaperRenderFeature::GetRenderTextureDescriptor(64, 32, true, false, false);
  EXPECT_EQ(shadow.descriptor.format, engine::RenderTextureFormat::R8);
  EXPECT_EQ(shadow.depthBits, 0);
  EXPECT_EQ(PaperRenderFeature::GetRenderTextureDescriptor(64, 32, true, false, true).depthBits, 16);
  auto colour = PaperRenderFeature::GetRenderTextureDescriptor(64, 32, false, false, false);
  EXPECT_EQ(colour.descriptor.format, engine::RenderTextureFormat::RGBA32);
  EXPECT_EQ(colour.depthBits, 16);
  EXPECT_EQ(PaperRenderFeature::GetRenderTextureDescriptor(64, 32, false, true, false).descriptor.format,
            engine::RenderTextureFormat::RGB565);
  // A size of nothing still makes a drawable texture.
  auto empty = PaperRenderFeature::GetRenderTextureDescriptor(0, -3, false, false, false);
  EXPECT_EQ(empty.descriptor.width, 1);
  EXPECT_EQ(empty.descriptor.height, 1);
}

TEST(PaperSheetTextures, TheFactoryCountsWhatItMadeAndReleasesOnlyItsOwn) {
  engine::LogCapture log;
  engine::NullRenderDevice device;
  const uint64_t before = PaperSheet::renderTextureMemoryBits();
  const size_t count = PaperSheet::renderTextureCount();
  auto d = PaperRenderFeature::GetRenderTextureDescriptor(100, 50, false, false, false);
  std::unique_ptr<engine::RenderTexture> t = PaperSheet::GetRenderTexture(device, d, true, "Picture");
  ASSERT_TRUE(t);
  EXPECT_EQ(PaperSheet::renderTextureMemoryBits() - before, uint64_t(100 * 50 * (32 + 16)));
  EXPECT_NE(PaperSheet::GetDebugRTText().find("Picture"), std::string::npos);
  PaperSheet::ReleaseRenderTexture(t, true);
  EXPECT_FALSE(t);
  EXPECT_EQ(PaperSheet::renderTextureMemoryBits(), before);
  PaperSheet::ReleaseRenderTexture(t, true);  // twice: nothing
  EXPECT_EQ(PaperSheet::renderTextureCount(), count);
  // A texture made elsewhere is left alone, with a warning.
  auto foreign = std::make_unique<engine::RenderTexture>(device, d.descriptor, "Foreign");
  PaperSheet::ReleaseRenderTexture(foreign, false);
  EXPECT_TRUE(foreign);
  EXPECT_TRUE(log.Contains("Trying to release RT not created with PaperSheet", engine::LogLevel::Warning));
}

// A pass that renders one side into a texture during the camera's rendering.
class SidePass : public engine::RenderPass {
 public:
  SidePass() : engine::RenderPass("Side", engine::RenderPassEvent::BeforeRenderingTransparents) {}
  void Execute(engine::RenderContext& context, const engine::CameraData&) override {
    engine::CullingParameters everything;
    everything.planes = engine::CalculateFrustumPlanes(renderer->SideView(bounds), 1, -10, -1000, 1000);
    context.Cull(everything, culling);
    renderer->RenderSide(context, *picture, culling, bit, bounds, {64, 64}, 0);
  }
  PaperSideRenderer* renderer = nullptr;
  engine::RenderTexture* picture = nullptr;
  engine::CullingResults culling;
  uint32_t bit = 1;
  engine::RectInt bounds{-5, -5, 10, 10};
};

TEST(PaperSideRendererTest, OnlyRenderersWithTheSectionBitReachThePicture) {
  struct Case {
    uint32_t bit;
    std::vector<std::string> want;
  };
  const Case cases[] = {{1u << 0, {"First", "Both"}}, {1u << 1, {"Second", "Both"}}, {1u << 5, {}}};
  for (const Case& c : cases) {
    engine::NullRenderDevice device;
    device.SetRecordCommands(true);
    engine::GameObject* side = engine::GameObject::Create("Side");
    side->transform().localPosition = engine::Vector3(1000, 1000, 0);
    PaperSideRenderer* renderer = side->AddComponent<PaperSideRenderer>();
    std::vector<engine::Renderable*> renderers;
    auto add = [&](const char* name, uint32_t mask) {
      engine::GameObject* o = engine::GameObject::Create(name);
      o->transform().SetParent(&side->transform(), false);
      auto* mesh = o->AddComponent<engine::MeshRenderer>();
      mesh->points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      mesh->renderingLayerMask = mask;
      mesh->PrepareForRender();
      renderers.push_back(mesh);
    };
    add("First", 1u << 0);
    add("Second", 1u << 1);
    add("Both", (1u << 0) | (1u << 1));
    add("None", 0);
    engine::World::Get().RunPendingStarts();
    engine::World::Get().RunPreRenders();
    engine::RenderTextureDescriptor d;
    d.width = d.height = 64;
    engine::RenderTexture picture(device, d, "Picture");
    SidePass pass;
    pass.renderer = renderer;
    pass.picture = &picture;
    pass.bit = c.bit;
    engine::RenderPipeline pipeline;
    pipeline.AddPass(pass);
    engine::RenderCamera camera;
    camera.name = "Main";
    pipeline.Render(device, {320, 240}, std::span<const engine::RenderCamera>(&camera, 1), renderers);
    // What was drawn while the picture was the target.
    std::vector<std::string> drawn;
    bool inPicture = false;
    for (const auto& record : device.Commands()) {
      if (record.kind == engine::NullRenderDevice::CommandKind::SetTarget)
        inPicture = record.target == picture.TargetId();
      else if (inPicture && record.kind != engine::NullRenderDevice::CommandKind::Clear)
        drawn.push_back(record.label);
    }
    std::sort(drawn.begin(), drawn.end());
    std::vector<std::string> want = c.want;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(drawn, want) << "bit " << c.bit;
    EXPECT_EQ(renderer->renderCount(), 1u);
    engine::World::Get().Shutdown();
  }
}

TEST(PaperSideRendererTest, ASideFindsTheRendererBelowItThroughTheLevelsBase) {
  engine::LogCapture log;
  engine::GameObject* bare = engine::GameObject::Create("Bare side");
  LevelSectionSide* without = bare->AddComponent<LevelSectionSide>();
  engine::GameObject* drawn = engine::GameObject::Create("Drawn side");
  LevelSectionSide* with = drawn->AddComponent<LevelSectionSide>();
  engine::GameObject* child = engine::GameObject::Create("Renderer");
  child->transform().SetParent(&drawn->transform(), false);
  PaperSideRenderer* renderer = child->AddComponent<PaperSideRenderer>();

  EXPECT_EQ(with->paperRenderer(), renderer);
  EXPECT_EQ(without->paperRenderer(), nullptr);
  log.Clear();
  with->UpdateComponents();
  EXPECT_FALSE(log.Contains("There are no renderer", engine::LogLevel::Warning));
  without->UpdateComponents();
  EXPECT_TRUE(log.Contains("There are no renderer in ", engine::LogLevel::Warning));
  engine::World::Get().Shutdown();
}

}  // namespace
