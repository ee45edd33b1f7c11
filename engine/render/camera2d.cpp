#include "engine/render/camera2d.h"

namespace engine {

namespace {
// Sizes that would divide by zero are taken as the smallest sound ones.
float SafeSize(float s) { return s > 1e-6f ? s : 1e-6f; }
}  // namespace

float Camera2D::Aspect(Vector2Int viewport) {
  return viewport.x > 0 && viewport.y > 0 ? float(viewport.x) / float(viewport.y) : 1.0f;
}

Vector2 Camera2D::HalfExtents(Vector2Int viewport) const {
  float h = SafeSize(orthographicSize);
  return {h * Aspect(viewport), h};
}

float Camera2D::WorldUnitsPerPixel(Vector2Int viewport) const {
  return 2.0f * SafeSize(orthographicSize) / float(viewport.y > 0 ? viewport.y : 1);
}

Vector2 Camera2D::WorldToScreen(Vector2 world, Vector2Int viewport) const {
  Vector2 half = HalfExtents(viewport);
  float cx = (world.x - position.x) / half.x;  // -1..1 across the view
  float cy = (world.y - position.y) / half.y;
  return {(cx + 1.0f) * 0.5f * float(viewport.x), (1.0f - cy) * 0.5f * float(viewport.y)};
}

Vector2 Camera2D::ScreenToWorld(Vector2 screen, Vector2Int viewport) const {
  Vector2 half = HalfExtents(viewport);
  float w = float(viewport.x > 0 ? viewport.x : 1), h = float(viewport.y > 0 ? viewport.y : 1);
  float cx = screen.x / w * 2.0f - 1.0f;
  float cy = 1.0f - screen.y / h * 2.0f;
  return {position.x + cx * half.x, position.y + cy * half.y};
}

std::array<float, 16> Camera2D::Projection(Vector2Int viewport) const {
  Vector2 half = HalfExtents(viewport);
  std::array<float, 16> m{};
  m[0] = 1.0f / half.x;
  m[5] = 1.0f / half.y;
  m[10] = 1.0f;
  m[12] = -position.x / half.x;
  m[13] = -position.y / half.y;
  m[15] = 1.0f;
  return m;
}

}  // namespace engine
