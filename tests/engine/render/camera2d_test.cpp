// The orthographic camera: world and screen agree both ways, and the projection matches them.
#include <gtest/gtest.h>

#include "engine/render/camera2d.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

struct Row {
  const char* name;
  Vector2 cameraPos;
  float size;
  Vector2Int viewport;
  Vector2 world;
  Vector2 screen;
};

// A 200 x 100 viewport with size 5 shows 20 x 10 world units: 10 pixels a unit.
const Row kRows[] = {
    {"centre", {0, 0}, 5, {200, 100}, {0, 0}, {100, 50}},
    {"top right corner", {0, 0}, 5, {200, 100}, {10, 5}, {200, 0}},
    {"bottom left corner", {0, 0}, 5, {200, 100}, {-10, -5}, {0, 100}},
    {"y up in the world is up on screen", {0, 0}, 5, {200, 100}, {0, 2}, {100, 30}},
    {"moved camera centres its position", {3, -2}, 5, {200, 100}, {3, -2}, {100, 50}},
    {"moved camera, a unit right", {3, -2}, 5, {200, 100}, {4, -2}, {110, 50}},
    // Size 2 over 400 pixels high: 100 pixels a unit; the width (300) is 3 units.
    {"tall viewport", {0, 0}, 2, {300, 400}, {1.5f, -2}, {300, 400}},
};

TEST(Camera2DTest, WorldToScreenAndBack) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    Camera2D cam{r.cameraPos, r.size};
    Vector2 s = cam.WorldToScreen(r.world, r.viewport);
    ExpectNear(s, r.screen, 1e-3f);
    Vector2 w = cam.ScreenToWorld(r.screen, r.viewport);
    ExpectNear(w, r.world, 1e-4f);
  }
}

TEST(Camera2DTest, ProjectionSendsTheVisibleRectangleToClipSpace) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    Camera2D cam{r.cameraPos, r.size};
    auto m = cam.Projection(r.viewport);
    // Column-major: clip = M * (x, y, 0, 1).
    float cx = m[0] * r.world.x + m[4] * r.world.y + m[12];
    float cy = m[1] * r.world.x + m[5] * r.world.y + m[13];
    float cw = m[3] * r.world.x + m[7] * r.world.y + m[15];
    EXPECT_FLOAT_EQ(cw, 1.0f);
    // Clip -1..1 spans the viewport left to right and bottom to top.
    EXPECT_NEAR((cx + 1) * 0.5f * float(r.viewport.x), r.screen.x, 1e-3);
    EXPECT_NEAR((1 - cy) * 0.5f * float(r.viewport.y), r.screen.y, 1e-3);
  }
}

TEST(Camera2DTest, PixelSizeAndEmptyViewports) {
  Camera2D cam{{0, 0}, 5};
  EXPECT_FLOAT_EQ(cam.WorldUnitsPerPixel({200, 100}), 0.1f);  // 10 units over 100 pixels
  EXPECT_EQ(cam.HalfExtents({200, 100}), Vector2(10, 5));
  // A minimised window has no area: nothing divides by zero.
  Vector2 w = cam.ScreenToWorld({0, 0}, {0, 0});
  EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
  Vector2 s = cam.WorldToScreen({1, 1}, {0, 0});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  EXPECT_FLOAT_EQ(Camera2D::Aspect({0, 0}), 1.0f);
}

}  // namespace
}  // namespace engine
