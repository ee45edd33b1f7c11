// The OpenGL device checked by its pixels, in a real GL 3.3 core context. SDL's offscreen video
// driver with Mesa's software GL needs no display server, so this runs on any build machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "engine/render/gl_render_device.h"
#include "engine/runtime/sdl_platform.h"
#include "tests/engine/render/gl_test_platform.h"

namespace engine {
namespace {

struct Rgba {
  int r, g, b, a;
};

class GlRenderDeviceTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64, kHeight = 48;

  void SetUp() override {
    std::string error;
    m_Platform = test::OpenOffscreenGl(kWidth, kHeight, "render test", error);
    if (!m_Platform) GTEST_SKIP() << "No GL context can be made here: " << error;
    ASSERT_FALSE(m_Platform->Renderer().IsNull());
    ASSERT_EQ(m_Platform->RenderSize(), Vector2Int(kWidth, kHeight));
  }

  RenderDevice& Device() { return m_Platform->Renderer(); }

  // One world unit per pixel, the origin in the middle: x -32..32, y -24..24.
  void BeginPixelFrame(Color clear) {
    Device().BeginFrame({kWidth, kHeight}, clear);
    Device().SetCamera({{0, 0}, kHeight / 2.0f});
  }

  void Read() {
    ASSERT_TRUE(Device().ReadPixels(m_Pixels, m_W, m_H));
    ASSERT_EQ(m_W, kWidth);
    ASSERT_EQ(m_H, kHeight);
    ASSERT_EQ(m_Pixels.size(), size_t(kWidth * kHeight * 4));
  }

  // Screen pixel (x right, y down from the top-left).
  Rgba At(int x, int y) const {
    const uint8_t* p = &m_Pixels[(size_t(y) * size_t(m_W) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  void ExpectColor(int x, int y, Rgba want, int tolerance = 2) const {
    Rgba got = At(x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << "pixel (" << x << ", " << y << ")";
    EXPECT_NEAR(got.g, want.g, tolerance) << "pixel (" << x << ", " << y << ")";
    EXPECT_NEAR(got.b, want.b, tolerance) << "pixel (" << x << ", " << y << ")";
  }

  std::unique_ptr<Platform> m_Platform;
  std::vector<uint8_t> m_Pixels;
  int m_W = 0, m_H = 0;
};

constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kWhite{255, 255, 255, 255};

TEST_F(GlRenderDeviceTest, FilledSquareOverClearColour) {
  BeginPixelFrame(Color::blue());
  // World -10..10 on both axes: screen columns 22..41 and rows 14..33 (x + 32, 24 - y).
  std::vector<Vector2> square = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  Device().DrawPolygon(square, Color::red());
  Device().EndFrame();
  m_Platform->Present();
  Read();  // after Present: the presented frame is still read
  ExpectColor(32, 24, kRed);
  ExpectColor(23, 15, kRed);
  ExpectColor(40, 32, kRed);
  ExpectColor(20, 24, kBlue);
  ExpectColor(43, 24, kBlue);
  ExpectColor(32, 12, kBlue);
  ExpectColor(32, 35, kBlue);
  ExpectColor(0, 0, kBlue);
  ExpectColor(63, 47, kBlue);
  EXPECT_EQ(At(32, 24).a, 255);
}

TEST_F(GlRenderDeviceTest, ConcavePolygonLeavesItsNotchEmpty) {
  BeginPixelFrame(Color::black());
  // An L of world 0..20: the upper-right quarter (10..20, 10..20) is outside it.
  std::vector<Vector2> l = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
  Device().DrawPolygon(l, Color::green());
  Device().EndFrame();
  Read();
  ExpectColor(32 + 5, 24 - 5, kGreen);  // world (5, 5)
  ExpectColor(32 + 15, 24 - 5, kGreen);  // world (15, 5)
  ExpectColor(32 + 5, 24 - 15, kGreen);  // world (5, 15)
  ExpectColor(32 + 15, 24 - 15, kBlack);  // world (15, 15): the notch
}

TEST_F(GlRenderDeviceTest, LinesHaveTheirWidth) {
  BeginPixelFrame(Color::black());
  std::vector<Vector2> line = {{-20, 0}, {20, 0}};
  Device().DrawLines(line, false, Color::white(), 6.0f);  // 3 pixels above and below y = 0
  Device().EndFrame();
  Read();
  ExpectColor(32, 24, kWhite);
  ExpectColor(32, 22, kWhite);  // world y 1.5
  ExpectColor(32, 26, kWhite);  // world y -2.5
  ExpectColor(32, 19, kBlack);  // world y 4.5
  ExpectColor(32, 29, kBlack);
  ExpectColor(5, 24, kBlack);  // past the end at x -20
}

TEST_F(GlRenderDeviceTest, CameraMovesTheView) {
  BeginPixelFrame(Color::black());
  Device().SetCamera({{10, 0}, kHeight / 2.0f});  // looking 10 units right: everything shifts 10 pixels left
  std::vector<Vector2> square = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
  Device().DrawPolygon(square, Color::red());
  Device().EndFrame();
  Read();
  ExpectColor(22, 24, kRed);
  ExpectColor(32, 24, kBlack);
}

TEST_F(GlRenderDeviceTest, HalfTransparentColourBlends) {
  BeginPixelFrame(Color::black());
  std::vector<Vector2> square = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  Device().DrawPolygon(square, Color(1, 1, 1, 0.5f));
  Device().EndFrame();
  Read();
  // 0.5 * 255 + 0.5 * 0, rounded either way.
  ExpectColor(32, 24, {128, 128, 128, 255}, 2);
}

TEST_F(GlRenderDeviceTest, TexturedTrianglesSampleTheImageTopRowFirst) {
  // 2 x 2: red, green on the top row; blue, white below.
  const std::vector<uint8_t> image = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  TextureHandle texture = Device().CreateTexture(2, 2, image, TextureFilter::Point);
  ASSERT_TRUE(texture);
  BeginPixelFrame(Color::black());
  // The whole view, uv (0, 0) at the top-left.
  const Color w = Color::white();
  std::vector<Vertex> quad = {
      {{-32, 24}, w, {0, 0}}, {{32, 24}, w, {1, 0}}, {{32, -24}, w, {1, 1}}, {{-32, -24}, w, {0, 1}}};
  std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
  Device().DrawTriangles(quad, indices, texture);
  Device().EndFrame();
  Read();
  ExpectColor(10, 10, kRed);
  ExpectColor(54, 10, kGreen);
  ExpectColor(10, 38, kBlue);
  ExpectColor(54, 38, kWhite);
  Device().DestroyTexture(texture);
}

TEST_F(GlRenderDeviceTest, TextInksItsBoxAndNothingElse) {
  BeginPixelFrame(Color::black());
  // 16 pixels high, centred: the box reaches about 19 pixels tall and well under 64 wide.
  Device().DrawText("Fold", {0, 0}, 16.0f, Color::white(), TextAnchor::MiddleCenter);
  Device().EndFrame();
  Read();
  int inked = 0, strayInk = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bool ink = At(x, y).r > 64;
      inked += ink;
      bool inBox = std::abs(x - 32) <= 20 && std::abs(y - 24) <= 12;
      strayInk += ink && !inBox;
    }
  }
  EXPECT_GT(inked, 40);
  EXPECT_EQ(strayInk, 0);
  EXPECT_GT(Device().Stats().batches, 0u);
}

// Depth and stencil are attached and cleared only when a mask first draws: a mask must still see
// the stencil as it was last cleared (value and frame), in the frame and in a render texture,
// and a render texture's stencil lasts from frame to frame as its picture does.
TEST_F(GlRenderDeviceTest, MasksSeeTheStencilAsLastCleared) {
  auto* gl = dynamic_cast<GlRenderDevice*>(&Device());
  ASSERT_NE(gl, nullptr);
  Material writer("Writer", "Default");
  writer.stencil = {true, 1, 255, 255, CompareFunction::Always, StencilOp::Replace};
  writer.stencil.colorWrite = false;
  Material tester("Tester", "Default");
  tester.stencil = {true, 1, 255, 0, CompareFunction::Equal};
  const std::vector<Vector2> view = {{-32, -24}, {32, -24}, {32, 24}, {-32, 24}};
  const std::vector<Vector2> left = {{-32, -24}, {0, -24}, {0, 24}, {-32, 24}};
  struct Case {
    const char* name;
    bool renderTexture;
    bool direct;
  };
  for (const Case& c : {Case{"frame, drawn into the window", false, true}, Case{"frame, drawn offscreen", false, false},
                        Case{"render texture", true, true}}) {
    SCOPED_TRACE(c.name);
    gl->SetDrawDirectly(c.direct);
    RenderTexture texture(Device(), {kWidth, kHeight}, "Masked");
    ASSERT_TRUE(texture.IsCreated());
    auto drawInto = [&] {
      if (c.renderTexture) Device().SetRenderTarget(&texture);
    };
    auto show = [&] {
      if (!c.renderTexture) return;
      Device().SetRenderTarget(nullptr);
      Device().Blit(texture, nullptr);
    };
    BeginPixelFrame(Color::black());
    drawInto();
    Device().Clear(ClearFlags::Color | ClearFlags::Stencil, Color::black(), 1.0f, 1);
    Device().SetMaterial(&tester);
    Device().DrawPolygon(view, Color::red());  // everywhere: the stencil was cleared to 1
    Device().Clear(ClearFlags::Stencil, Color::black(), 1.0f, 0);
    Device().DrawPolygon(view, Color::blue());  // nowhere now
    Device().SetMaterial(&writer);
    Device().DrawPolygon(left, Color::white());  // marks the left half only
    Device().SetMaterial(&tester);
    Device().DrawPolygon(view, Color::green());
    Device().SetMaterial(nullptr);
    show();
    Device().EndFrame();
    Read();
    ExpectColor(10, 24, kGreen);
    ExpectColor(54, 24, kRed);

    // The next frame: the frame's stencil is cleared again as it begins; the texture's is kept.
    BeginPixelFrame(Color::black());
    drawInto();
    Device().SetMaterial(&tester);
    Device().DrawPolygon(view, Color::white());
    Device().SetMaterial(nullptr);
    show();
    Device().EndFrame();
    Read();
    ExpectColor(10, 24, c.renderTexture ? kWhite : kBlack);
    ExpectColor(54, 24, c.renderTexture ? kRed : kBlack);
  }
  gl->SetDrawDirectly(true);
}

// The fragment counts of a frame: a 20 x 20 square is 400 fragments, a mask's count though it
// writes no colour, and only the offscreen frame's copy to the window blits a screen.
TEST_F(GlRenderDeviceTest, FragmentCountsAreThePixelsEachDrawCovers) {
  auto* gl = dynamic_cast<GlRenderDevice*>(&Device());
  ASSERT_NE(gl, nullptr);
  EXPECT_TRUE(gl->DrawsDirectly()) << "the window was made with a stencil: the frame needs no copy";
  Material writer("Writer", "Default");
  writer.stencil = {true, 1, 255, 255, CompareFunction::Always, StencilOp::Replace};
  writer.stencil.colorWrite = false;
  const std::vector<Vector2> square = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  const std::vector<Vector2> strip = {{-32, 0}, {32, 0}, {32, 4}, {-32, 4}};
  const uint64_t screen = uint64_t(kWidth) * kHeight;
  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "into the window" : "offscreen");
    gl->SetDrawDirectly(direct);
    gl->CountFragments(true);
    BeginPixelFrame(Color::blue());
    Device().DrawPolygon(square, Color::red());
    Device().SetMaterial(&writer);
    Device().DrawPolygon(strip, Color::white());
    Device().SetMaterial(nullptr);
    Device().EndFrame();
    gl->CountFragments(false);
    const GlRenderDevice::FragmentCounts& counts = gl->LastFrameFragments();
    EXPECT_EQ(counts.drawn, 400u + 64u * 4u);
    EXPECT_EQ(counts.blitted, direct ? 0u : screen);
    EXPECT_EQ(counts.cleared, 2 * screen) << "the frame's colour, then its stencil for the mask";
    Read();
    ExpectColor(32, 24, kRed);
    ExpectColor(5, 24, kBlue);
  }
  gl->SetDrawDirectly(true);
}

// The frame's colour is cleared once: the clear the frame begins with waits for the first draw,
// copy or read, and a clear of the whole frame before then takes its place. A scissored clear
// goes over it, and a frame with nothing drawn still shows its clear.
TEST_F(GlRenderDeviceTest, TheFrameIsClearedOnceWithTheLastWholeClear) {
  auto* gl = dynamic_cast<GlRenderDevice*>(&Device());
  ASSERT_NE(gl, nullptr);
  const std::vector<Vector2> square = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  const uint64_t screen = uint64_t(kWidth) * kHeight;
  struct Case {
    const char* what;
    std::function<void()> calls;
    uint64_t clears;  // in screens
    Rgba edge, left;  // pixels (1, 24) and (1, 1)
  };
  const std::vector<Case> cases = {
      {"begun, nothing drawn", [] {}, 1, kBlue, kBlue},
      {"the camera clears before drawing", [&] { Device().Clear(ClearFlags::All, Color::green()); }, 1, kGreen, kGreen},
      {"cleared twice",
       [&] {
         Device().Clear(ClearFlags::Color, Color::green());
         Device().Clear(ClearFlags::Color, Color::red());
       },
       1, kRed, kRed},
      {"cleared after a draw",
       [&] {
         Device().DrawPolygon(square, Color::red());
         Device().Clear(ClearFlags::Color, Color::green());
       },
       2, kGreen, kGreen},
      {"a scissored clear over the waiting one",
       [&] {
         Device().SetScissor(RectInt{0, 0, kWidth, 10});
         Device().Clear(ClearFlags::Color, Color::green());
         Device().SetScissor(std::nullopt);
       },
       2, kBlue, kGreen},
  };
  for (bool direct : {true, false}) {
    gl->SetDrawDirectly(direct);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (direct ? ", into the window" : ", offscreen"));
      gl->CountFragments(true);
      BeginPixelFrame(Color::blue());
      c.calls();
      Device().EndFrame();
      gl->CountFragments(false);
      EXPECT_EQ(gl->LastFrameFragments().cleared, c.clears * screen);
      Read();
      ExpectColor(1, 24, c.edge);
      ExpectColor(1, 1, c.left);
    }
  }
  gl->SetDrawDirectly(true);
  // A read in the middle of the frame sees the clear.
  BeginPixelFrame(Color::blue());
  Device().Clear(ClearFlags::Color, Color::green());
  Read();
  ExpectColor(1, 24, kGreen);
  Device().EndFrame();
}

// The dry run of a GL device: nothing drawn, and a texture whose pixels are replaced changes
// the fingerprint of what samples it.
TEST_F(GlRenderDeviceTest, AFingerprintDrawsNothingAndSeesReplacedPixels) {
  const TextureHandle image = Device().CreateTexture(1, 1, std::vector<uint8_t>{255, 0, 0, 255});
  ASSERT_TRUE(image);
  const std::vector<Vertex> quad = {{{-32, -24}, Color::white(), {0, 0}},
                                    {{32, -24}, Color::white(), {1, 0}},
                                    {{32, 24}, Color::white(), {1, 1}},
                                    {{-32, 24}, Color::white(), {0, 1}}};
  const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
  auto print = [&] {
    Device().BeginFingerprint();
    Device().DrawTriangles(quad, indices, image);
    return Device().EndFingerprint();
  };
  BeginPixelFrame(Color::blue());
  const uint64_t first = print();
  EXPECT_EQ(print(), first);
  ASSERT_TRUE(Device().UpdateTexture(image, 1, 1, std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_NE(print(), first);
  Device().EndFrame();
  Read();
  ExpectColor(32, 24, kBlue);  // the quad was never drawn
  Device().DestroyTexture(image);
}

TEST_F(GlRenderDeviceTest, EmptyViewportAndRepeatedFramesAreSafe) {
  Device().BeginFrame({0, 0}, Color::red());
  std::vector<Vector2> tri = {{0, 0}, {1, 0}, {0, 1}};
  Device().DrawPolygon(tri, Color::red());
  Device().EndFrame();
  // Several frames of different sizes: the target follows the viewport.
  for (Vector2Int size : {Vector2Int{32, 16}, Vector2Int{kWidth, kHeight}}) {
    Device().BeginFrame(size, Color::green());
    Device().EndFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Device().ReadPixels(rgba, w, h));
    EXPECT_EQ(Vector2Int(w, h), size);
    EXPECT_EQ(rgba[1], 255);
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The device's timer queries: frames drawn give GPU times a few frames later, without waiting;
// each reading is of a finished frame.
TEST_F(GlRenderDeviceTest, TimerQueriesMeasureFinishedFrames) {
  FrameTimingSource* timings = Device().FrameTimings();
  if (!timings) GTEST_SKIP() << "this GL has no timer queries";
  EXPECT_EQ(timings->GpuTimerFrequency(), 1000000000u);
  FrameTiming timing;
  EXPECT_FALSE(timings->LatestTiming(timing)) << "nothing is measured before a frame";
  const std::vector<Vector2> square = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  bool measured = false;
  // A software driver on a busy machine may run many frames behind: give it time between frames
  // (the device itself never waits for a query).
  for (int frame = 0; frame < 300 && !measured; ++frame) {
    BeginPixelFrame(Color::blue());
    Device().DrawPolygon(square, Color::red());
    Device().EndFrame();
    m_Platform->Present();
    measured = timings->LatestTiming(timing);
    if (!measured) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(measured);
  EXPECT_GT(timing.gpuFrameTime, 0.0);
  EXPECT_GE(timing.cpuFrameTime, 0.0);
  EXPECT_GE(timing.frameComplete, timing.presentCalled);
}

}  // namespace
}  // namespace engine
