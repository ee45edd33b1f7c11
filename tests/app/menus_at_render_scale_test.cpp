// The shipped title menu at a lowered render scale, as a slow machine's frame times drive it: the
// cameras draw the scene into a smaller buffer that is stretched over the frame, and the menu's
// buttons and their texts still draw over the frame, at its full size, where they draw at full
// scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/color_grading.h"
#include "engine/render/frame_timing.h"
#include "engine/render/null_render_device.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "game/render/dynamic_resolution.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/title_menu_ui_screen.h"

#define PF_BENCH_DATA_DIR PF_TEST_DATA_DIR
#include "bench/shipped_game.h"

namespace {

using engine::NullRenderDevice;

// A GPU that takes this long over every frame.
struct SlowGpu : engine::FrameTimingSource {
  double milliseconds = 28;
  uint64_t CpuTimerFrequency() const override { return 1000; }
  uint64_t GpuTimerFrequency() const override { return 1000; }
  bool LatestTiming(engine::FrameTiming& out) override {
    out.gpuFrameTime = milliseconds;
    out.cpuFrameTime = milliseconds;
    out.presentCalled = 1;
    out.frameComplete = 2;
    return true;
  }
};

// How a button's label was drawn in the last frame.
struct LabelDraw {
  std::string text;
  engine::Vector2 position;
  float height = 0;
  uint32_t target = 0;
  engine::Camera2D camera;
  size_t at = 0;  // its place among the frame's commands
  int count = 0;  // how many times the frame drew it
};

// The labels of the title's buttons as the last frame drew them (the null device records the
// commands and the texts of a frame in the same order).
std::vector<LabelDraw> ButtonLabels(const NullRenderDevice& device, const TitleMenuUIScreen& title) {
  std::vector<size_t> texts;
  for (size_t i = 0; i < device.Commands().size(); ++i)
    if (device.Commands()[i].kind == NullRenderDevice::CommandKind::Text) texts.push_back(i);
  std::vector<LabelDraw> out;
  for (MenuButton* b : {title.m_ContinueButton.Get(), title.m_NewGameButton.Get(), title.m_SettingsButton.Get(),
                        title.m_CreditsButton.Get(), title.m_QuitButton.Get()}) {
    if (!b || !b->gameObject()->activeInHierarchy() || !b->textMesh.Get()) continue;
    LabelDraw& d = out.emplace_back();
    d.text = b->textMesh->text();
    for (size_t i = 0; i < texts.size() && i < device.Texts().size(); ++i) {
      const NullRenderDevice::TextRecord& t = device.Texts()[i];
      const NullRenderDevice::CommandRecord& c = device.Commands()[texts[i]];
      if (c.label != b->textMesh->gameObject()->Name() || t.text != d.text) continue;
      d.position = t.position;
      d.height = t.height;
      d.target = c.target;
      d.camera = c.camera;
      d.at = texts[i];
      ++d.count;
    }
  }
  return out;
}

// A frame of the game, drawn as a window's would be (a headless frame draws nothing by itself).
void DrawnFrame(bench::ShippedGame& game) {
  game.Frame();
  engine::SceneRenderer::Get().Render(game.platform().Renderer(), game.platform().RenderSize());
}

// Where the last frame cleared a render texture (a camera drawing into the scene buffer), and
// where it drew the scene buffer onto the frame; the frame's end when it did not.
struct SceneBufferUse {
  size_t cleared, drawnOntoFrame;
};
SceneBufferUse SceneBufferCommands(const NullRenderDevice& device) {
  const size_t none = device.Commands().size();
  SceneBufferUse use{none, none};
  for (size_t i = 0; i < device.Commands().size(); ++i) {
    const NullRenderDevice::CommandRecord& c = device.Commands()[i];
    if (c.kind == NullRenderDevice::CommandKind::Clear && c.target != 0 && use.cleared == none) use.cleared = i;
    if (c.kind == NullRenderDevice::CommandKind::Triangles && c.target == 0 && c.label == "ColorGrading")
      use.drawnOntoFrame = i;
  }
  return use;
}

// The render scale and the dynamic resolution's state start at full size, whatever an earlier test
// in this process left (a fixed-time run switches the scaling off), and go back to it however the
// test ends.
struct FullScaleAfter {
  FullScaleAfter() { DynamicResolution::ResetStatics(); }
  ~FullScaleAfter() { DynamicResolution::ResetStatics(); }
};

TEST(MenusAtRenderScale, TheTitleMenuDrawsOverTheFrameAtFullSizeWhateverTheScale) {
  FullScaleAfter restore;
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  // As the run has it: the cameras draw through the scene buffer whenever the scale is lowered.
  engine::FrameGrading grading(engine::SceneRenderer::Get().Pipeline());
  ASSERT_TRUE(game.ReachStartMenu()) << game.error();
  auto* title = engine::World::Get().FindObjectOfType<TitleMenuUIScreen>();
  ASSERT_NE(title, nullptr);
  auto& device = dynamic_cast<NullRenderDevice&>(game.platform().Renderer());
  device.SetRecordCommands(true);
  device.SetRecordTexts(true);

  DrawnFrame(game);
  ASSERT_EQ(grading.sceneBuffer(), nullptr) << "at full scale the cameras draw straight into the frame";
  const std::vector<LabelDraw> full = ButtonLabels(device, *title);
  ASSERT_GE(full.size(), 4u) << "New Game, Settings, Credits and Quit at least";
  for (const LabelDraw& d : full) {
    SCOPED_TRACE(d.text);
    ASSERT_EQ(d.count, 1);
    EXPECT_EQ(d.target, 0u) << "into the frame";
    EXPECT_GT(d.height, 0);
  }
  // Each label lies on its button, seen through the canvas's view over the whole 1280 x 720 frame.
  for (MenuButton* b : {title->m_NewGameButton.Get(), title->m_QuitButton.Get()}) {
    const engine::Rect r = b->GetComponent<engine::RectTransform>()->GetWorldRect();
    const std::string text = b->textMesh->text();
    for (const LabelDraw& d : full) {
      if (d.text != text) continue;
      EXPECT_TRUE(r.Contains(d.position)) << text << " at " << d.position.x << ", " << d.position.y;
      EXPECT_NEAR(d.camera.position.x / d.camera.orthographicSize, 1280.0f / 720.0f, 1e-3f) << "the frame's shape";
    }
  }

  struct Case {
    const char* what;
    float scale;  // set on the scalable buffers; 0: from the dynamic resolution over a slow GPU
  };
  SlowGpu gpu;
  const Case cases[] = {{"half scale", 0.5f}, {"three quarters", 0.75f}, {"a 28 ms GPU frame", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.scale > 0) {
      engine::ScalableBufferManager::ResizeBuffers(c.scale, c.scale);
      DrawnFrame(game);
    } else {
      DynamicResolution::s_TargetFramerateOverride = 60;
      DynamicResolution::Create(&gpu);
      for (int i = 0; i < 10; ++i) DrawnFrame(game);
      ASSERT_EQ(DynamicResolution::bufferScale(), 0.5f) << "a frame of 28 ms for 16.7 takes the lowest scale";
    }
    ASSERT_NE(grading.sceneBuffer(), nullptr);
    EXPECT_LT(grading.sceneBuffer()->Size().x, 1280);
    const SceneBufferUse buffer = SceneBufferCommands(device);
    ASSERT_LT(buffer.cleared, device.Commands().size()) << "the camera drew into the smaller buffer";
    ASSERT_LT(buffer.drawnOntoFrame, device.Commands().size()) << "which was stretched onto the frame";
    const std::vector<LabelDraw> scaled = ButtonLabels(device, *title);
    ASSERT_EQ(scaled.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i) {
      SCOPED_TRACE(full[i].text);
      EXPECT_EQ(scaled[i].count, 1) << "the label is drawn";
      EXPECT_EQ(scaled[i].target, 0u) << "into the frame";
      EXPECT_GT(scaled[i].at, buffer.drawnOntoFrame) << "over the stretched scene";
      EXPECT_EQ(scaled[i].position, full[i].position);
      EXPECT_EQ(scaled[i].height, full[i].height);
      EXPECT_EQ(scaled[i].camera.position, full[i].camera.position);
      EXPECT_EQ(scaled[i].camera.orthographicSize, full[i].camera.orthographicSize);
    }
  }
  EXPECT_TRUE(game.error().empty()) << game.error();
}

}  // namespace
