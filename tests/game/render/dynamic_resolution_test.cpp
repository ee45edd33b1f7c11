// The buffer scale from the GPU time: down at once on an overrun, up slowly with headroom, never
// outside 0.5 to 1, and no scaling for a target of 0 frames per second or without timers.
#include <gtest/gtest.h>

#include "engine/render/color_grading.h"
#include "engine/render/null_render_device.h"
#include "engine/render/render_texture.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/render/dynamic_resolution.h"
#include "tests/support/game_test.h"

namespace {

struct FakeTimings : FrameTimingSource {
  double gpu = 10;
  uint64_t frequency = 1000;
  uint64_t CpuTimerFrequency() const override { return frequency; }
  uint64_t GpuTimerFrequency() const override { return frequency; }
  bool LatestTiming(FrameTiming& out) override {
    out.gpuFrameTime = gpu;
    out.cpuFrameTime = 5;
    out.presentCalled = 1;
    out.frameComplete = 2;
    return true;
  }
};

class DynamicResolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DynamicResolution::ResetStatics();
    DynamicResolution::SetTimingSource(&timings);
    DynamicResolution::s_TargetFramerateOverride = 60;
  }
  void TearDown() override {
    engine::World::Get().Shutdown();
    DynamicResolution::ResetStatics();
  }
  DynamicResolution* Make() {
    auto* d = engine::GameObject::Create("Dynamic Resolution")->AddComponent<DynamicResolution>();
    engine::World::Get().RunPendingStarts();
    return d;
  }
  FakeTimings timings;
};

TEST_F(DynamicResolutionTest, AnOverrunDropsTheScaleAtOnceAndHeadroomRaisesItSlowly) {
  DynamicResolution* d = Make();
  d->Step();  // the first frame only counts
  timings.gpu = 20;  // 3.333 ms over 16.667
  d->Step();
  EXPECT_NEAR(DynamicResolution::currentScaleFactor(), 0.8f, 1e-4f);
  EXPECT_NEAR(DynamicResolution::bufferScale(), 0.9f, 1e-4f);
  // The scale reaches the scalable buffers: the scene buffer the cameras draw into.
  EXPECT_NEAR(engine::ScalableBufferManager::widthScaleFactor(), 0.9f, 1e-4f);
  EXPECT_NEAR(engine::ScalableBufferManager::heightScaleFactor(), 0.9f, 1e-4f);

  // 10 ms and steady: the counter grows by 3 a frame; after 120 frames one raise.
  timings.gpu = 10;
  d->Step();  // the drop from 20 to 10 counts big
  const float before = DynamicResolution::currentScaleFactor();
  int frames = 1;
  while (DynamicResolution::currentScaleFactor() == before && frames < 1000) {
    d->Step();
    ++frames;
  }
  EXPECT_EQ(frames, 1 + (360 - 10) / 3 + 1);
  EXPECT_NEAR(DynamicResolution::currentScaleFactor() - before, 0.0284375f, 1e-5f);

  // However long the overrun, the scale stays in its range.
  timings.gpu = 1000;
  for (int i = 0; i < 5; ++i) d->Step();
  EXPECT_EQ(DynamicResolution::currentScaleFactor(), 0.0f);
  EXPECT_EQ(DynamicResolution::bufferScale(), 0.5f);
  EXPECT_NE(d->DebugText(1280, 720).find("Resolution: 640 x 360"), std::string::npos) << d->DebugText(1280, 720);
  EXPECT_EQ(engine::ScalableBufferManager::ScaledSize({1280, 720}), engine::Vector2Int(640, 360));
  // Switched off, the buffers are back at full size.
  DynamicResolution::Disable();
  EXPECT_EQ(engine::ScalableBufferManager::ScaledSize({1280, 720}), engine::Vector2Int(1280, 720));
}

TEST_F(DynamicResolutionTest, NoTargetOrNoTimerMeansNoScaling) {
  DynamicResolution::s_TargetFramerateOverride = 0;
  engine::Screen::SetTargetFrameRate(0);
  DynamicResolution* d = Make();
  timings.gpu = 50;
  for (int i = 0; i < 3; ++i) d->Step();
  EXPECT_EQ(DynamicResolution::bufferScale(), 1.0f);
  engine::Screen::SetTargetFrameRate(-1);
  engine::World::Get().Shutdown();

  timings.frequency = 0;  // the platform reports no timer
  DynamicResolution::s_TargetFramerateOverride = 60;
  d = Make();
  EXPECT_FALSE(DynamicResolution::IsSupportedOnPlatform());
  DynamicResolution::Enable();
  EXPECT_FALSE(DynamicResolution::IsEnabled());
  for (int i = 0; i < 3; ++i) d->Step();
  EXPECT_EQ(DynamicResolution::bufferScale(), 1.0f);
}

// The label is drawn (a box and its text, through the engine's text layout) only while the game
// manager's debug mode is on.
class DynamicResolutionLabelTest : public GameTest {
 protected:
  void TearDown() override {
    GameTest::TearDown();
    DynamicResolution::ResetStatics();
  }
  FakeTimings timings;
};

TEST_F(DynamicResolutionLabelTest, ShowsOnlyInDebugMode) {
  for (bool debug : {false, true}) {
    WriteManagers(
        {{"GameManager", debug ? "type: Project.GameManager\nm_DebugMode: true\n" : "type: Project.GameManager\n"}});
    StartDriver();
    GlobalManagers::CreateInstance();
    ASSERT_NE(GlobalManagers::gameManager(), nullptr);
    ASSERT_EQ(GlobalManagers::gameManager()->debugMode(), debug);
    engine::GameObject* object = DynamicResolution::Create(&timings);
    Frame(2);
    // Drawn into the frame, and into a half-size scene buffer stretched over it: the label keeps
    // its size on the screen (20 of the frame's 720 pixels over a view 10 units high).
    engine::NullRenderDevice device;
    engine::RenderTexture half(device, {640, 360}, "SceneBuffer");
    device.SetRecordCommands(true);
    device.SetRecordTexts(true);
    for (engine::RenderTexture* target : {static_cast<engine::RenderTexture*>(nullptr), &half}) {
      device.BeginFrame({1280, 720}, engine::Color::black());
      device.SetRenderTarget(target);
      device.SetCamera({{0, 0}, 5});
      object->GetComponent<DynamicResolution>()->Draw(device);
      device.EndFrame();
      size_t texts = 0;
      for (const auto& record : device.Commands()) texts += record.kind == engine::NullRenderDevice::CommandKind::Text;
      EXPECT_EQ(texts, debug ? 1u : 0u) << "debug " << debug;
      if (debug) {
        ASSERT_EQ(device.Texts().size(), 1u);
        EXPECT_NEAR(device.Texts()[0].height, 20 * 10.0f / 720, 1e-5f) << (target ? "scaled" : "full");
      }
    }
    driver->Shutdown();
    driver.reset();
    engine::World::Get().Shutdown();
  }
}

}  // namespace
