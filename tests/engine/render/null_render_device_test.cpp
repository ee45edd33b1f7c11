// The null device counts what a frame asked for and refuses bad input with a message.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/null_render_device.h"

namespace engine {
namespace {

// Every count is checked before EndFrame, so the figures have to be current while the frame is
// still open. The second frame then checks that BeginFrame resets the per-frame counts and texts
// but leaves the totals alone.
TEST(NullRenderDeviceTest, RecordsWhatTheFrameDrew) {
  NullRenderDevice device;
  device.SetRecordTexts(true);
  device.BeginFrame({320, 240}, Color::blue());
  // Three points make 2 segments when open. Closing the path joins the last point to the first and
  // adds one more, so the two calls give 2 + 3 = 5 segments.
  std::vector<Vector2> path = {{0, 0}, {1, 0}, {1, 1}};
  device.DrawLines(path, false, Color::white(), 0.1f);  // 2 segments
  device.DrawLines(path, true, Color::white(), 0.1f);  // 3 segments
  std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  device.DrawPolygon(l, Color::red());
  // Default vertices will do, since only counts are checked: 6 indices / 3 = 2 triangles.
  std::vector<Vertex> quad(4);
  std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
  device.DrawTriangles(quad, indices);
  // The string is 9 bytes long. The accented letter takes two of them and the line break is not
  // counted as a glyph, which leaves 7.
  device.DrawText("H\xC3\xA9llo\nwo", {1, 2}, 0.5f, Color::black(), TextAnchor::UpperLeft);  // 7 code points
  const RenderStats& s = device.Stats();
  EXPECT_EQ(s.lineCalls, 2u);
  EXPECT_EQ(s.lineSegments, 5u);
  EXPECT_EQ(s.polygonCalls, 1u);
  EXPECT_EQ(s.polygonPoints, 6u);
  EXPECT_EQ(s.triangleCalls, 1u);
  EXPECT_EQ(s.triangles, 2u);
  EXPECT_EQ(s.textCalls, 1u);
  EXPECT_EQ(s.glyphs, 7u);
  EXPECT_EQ(s.skippedCalls, 0u);
  EXPECT_EQ(device.ClearColor(), Color::blue());
  ASSERT_EQ(device.Texts().size(), 1u);
  EXPECT_EQ(device.Texts()[0].text, "H\xC3\xA9llo\nwo");
  EXPECT_EQ(device.Texts()[0].anchor, TextAnchor::UpperLeft);
  device.EndFrame();

  // The next frame starts from nothing; the totals keep both.
  device.BeginFrame({320, 240}, Color::black());
  device.DrawPolygon(l, Color::red());
  EXPECT_EQ(device.Stats().polygonCalls, 1u);
  EXPECT_EQ(device.Stats().lineCalls, 0u);
  EXPECT_TRUE(device.Texts().empty());
  device.EndFrame();
  // One polygon from each frame: 1 + 1 = 2.
  EXPECT_EQ(device.TotalStats().polygonCalls, 2u);
  EXPECT_EQ(device.FramesEnded(), 2u);
  EXPECT_EQ(device.FrameCount(), 2u);
}

// Each row makes one bad call and names the exact message it must log. The calls are plain
// function pointers, so their lambdas can capture nothing.
TEST(NullRenderDeviceTest, BadInputIsSkippedWithAMessage) {
  struct Row {
    const char* name;
    void (*draw)(RenderDevice&);
    const char* message;
  };
  // Static, so that the captureless lambdas below can name them.
  static const std::vector<Vector2> two = {{0, 0}, {1, 1}};
  static const std::vector<Vector2> nan = {{0, 0}, {1, 0}, {NAN, 1}};
  static const std::vector<Vertex> verts(3);
  // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
  static const std::vector<uint32_t> pastEnd = {0, 1, 3};
  // Both indices are in range, so only the rule about multiples of 3 can refuse them.
  static const std::vector<uint32_t> notThree = {0, 1};
  const Row rows[] = {
      {"two-point polygon", [](RenderDevice& d) { d.DrawPolygon(two, Color::red()); },
       "Polygon with fewer than 3 points: skipped"},
      {"polygon with NaN", [](RenderDevice& d) { d.DrawPolygon(nan, Color::red()); },
       "Polygon with a point that is not a number: skipped"},
      {"line with NaN", [](RenderDevice& d) { d.DrawLines(nan, false, Color::red(), 1); },
       "Line with a point or width that is not a number: skipped"},
      {"index past the end", [](RenderDevice& d) { d.DrawTriangles(verts, pastEnd); },
       "Triangles with an index past the last vertex: skipped"},
      {"index count", [](RenderDevice& d) { d.DrawTriangles(verts, notThree); },
       "Triangles with an index count that is not a multiple of 3: skipped"},
      {"text at infinity",
       [](RenderDevice& d) {
         d.DrawText("x", {INFINITY, 0}, 1, Color::red());
       },
       "Text at a position or size that is not a number: skipped"},
  };
  // A new log and device for each row keep one row's message or skip from satisfying the next.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LogCapture log;
    NullRenderDevice device;
    device.BeginFrame({100, 100}, Color::black());
    r.draw(device);
    EXPECT_EQ(device.Stats().skippedCalls, 1u);
    // A refused call must count as skipped and nowhere else.
    EXPECT_EQ(device.Stats().polygonCalls + device.Stats().lineCalls + device.Stats().triangleCalls +
                  device.Stats().textCalls,
              0u);
    EXPECT_TRUE(log.Contains(r.message, LogLevel::Error)) << r.message;
  }
}

// There is no BeginFrame here. Both calls count as skipped, but only the first logs, so a loop
// drawing at the wrong time does not flood the log.
TEST(NullRenderDeviceTest, DrawingOutsideAFrameWarnsOnce) {
  LogCapture log;
  NullRenderDevice device;
  std::vector<Vector2> tri = {{0, 0}, {1, 0}, {0, 1}};
  device.DrawPolygon(tri, Color::red());
  device.DrawPolygon(tri, Color::red());
  EXPECT_EQ(device.Stats().skippedCalls, 2u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("Drawing outside BeginFrame/EndFrame is skipped"));
}

// An empty viewport is not an error: valid calls are neither drawn, nor counted as skipped, nor
// logged.
TEST(NullRenderDeviceTest, EmptyViewportDrawsNothingQuietly) {
  LogCapture log;
  NullRenderDevice device;
  device.BeginFrame({0, 0}, Color::black());
  std::vector<Vector2> tri = {{0, 0}, {1, 0}, {0, 1}};
  device.DrawPolygon(tri, Color::red());
  device.DrawLines(tri, true, Color::red(), 0);
  device.EndFrame();
  EXPECT_EQ(device.Stats().polygonCalls, 0u);
  EXPECT_EQ(device.Stats().skippedCalls, 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

// A size of 0 and a NaN position are each refused with one error, hence 2. The first camera, set
// before a frame has begun, must survive both.
TEST(NullRenderDeviceTest, BadCameraIsRefusedAndTheOldOneKept) {
  LogCapture log;
  NullRenderDevice device;
  device.SetCamera({{1, 2}, 3});
  device.SetCamera({{0, 0}, 0});
  device.SetCamera({{NAN, 0}, 1});
  EXPECT_EQ(device.Camera().position, Vector2(1, 2));
  EXPECT_FLOAT_EQ(device.Camera().orthographicSize, 3);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(NullRenderDeviceTest, HasNoPixelsAndHandsOutTextures) {
  NullRenderDevice device;
  device.BeginFrame({10, 10}, Color::red());
  device.EndFrame();
  // Filled with junk first, so the checks below prove that a failed read resets the outputs.
  std::vector<uint8_t> rgba = {1, 2, 3};
  int w = -1, h = -1;
  EXPECT_FALSE(device.ReadPixels(rgba, w, h));
  EXPECT_TRUE(rgba.empty());
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(device.IsNull());

  // 2 x 2 x 4 = 16 bytes. A 3 x 3 texture needs 36, so the second CreateTexture fails and must not
  // count as live.
  std::vector<uint8_t> pixels(2 * 2 * 4, 255);
  TextureHandle t = device.CreateTexture(2, 2, pixels, TextureFilter::Point);
  EXPECT_TRUE(t);
  EXPECT_FALSE(device.CreateTexture(3, 3, pixels, TextureFilter::Point));  // too few bytes
  EXPECT_EQ(device.LiveTextures(), 1);
  device.DestroyTexture(t);
  EXPECT_EQ(device.LiveTextures(), 0);
}

}  // namespace
}  // namespace engine
