#include "engine/render/render_device.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/utf8.h"

namespace engine {

namespace {
bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool AllFinite(std::span<const Vector2> points) {
  for (Vector2 p : points) {
    if (!Finite(p)) return false;
  }
  return true;
}
}  // namespace

void RenderDevice::BeginFrame(Vector2Int viewportSize, Color clear) {
  if (m_InFrame) EndFrame();  // a frame left open is closed rather than drawn into twice
  m_Viewport = viewportSize;
  m_Stats = {};
  m_InFrame = true;
  ++m_FrameCount;
  OnBeginFrame(viewportSize, clear);
}

void RenderDevice::SetCamera(const Camera2D& camera) {
  if (!std::isfinite(camera.position.x) || !std::isfinite(camera.position.y) ||
      !std::isfinite(camera.orthographicSize) || !(camera.orthographicSize > 0)) {
    Log::Error("Camera with position ({0}, {1}) and size {2} ignored: values must be finite and the size positive",
               camera.position.x, camera.position.y, camera.orthographicSize);
    return;
  }
  m_Camera = camera;
  OnSetCamera(camera);
}

bool RenderDevice::CanDraw() {
  if (!m_InFrame) {
    ++m_Stats.skippedCalls;
    if (!m_WarnedOutsideFrame) {
      m_WarnedOutsideFrame = true;
      Log::Warning("Drawing outside BeginFrame/EndFrame is skipped");
    }
    return false;
  }
  return m_Viewport.x > 0 && m_Viewport.y > 0;
}

void RenderDevice::Skip(std::string_view what) {
  ++m_Stats.skippedCalls;
  Log::Error("{0}: skipped", what);
}

void RenderDevice::DrawLines(std::span<const Vector2> points, bool closed, Color color, float width) {
  if (!CanDraw() || points.size() < 2) return;
  if (!AllFinite(points) || !std::isfinite(width)) return Skip("Line with a point or width that is not a number");
  if (width <= 0) width = m_Camera.WorldUnitsPerPixel(m_Viewport);
  ++m_Stats.lineCalls;
  m_Stats.lineSegments += static_cast<uint32_t>(closed ? points.size() : points.size() - 1);
  OnDrawLines(points, closed, color, width);
}

void RenderDevice::DrawPolygon(std::span<const Vector2> outline, Color color) {
  if (!CanDraw()) return;
  if (outline.size() < 3) return Skip("Polygon with fewer than 3 points");
  if (!AllFinite(outline)) return Skip("Polygon with a point that is not a number");
  ++m_Stats.polygonCalls;
  m_Stats.polygonPoints += static_cast<uint32_t>(outline.size());
  OnDrawPolygon(outline, color);
}

void RenderDevice::DrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                                 TextureHandle texture) {
  if (!CanDraw() || indices.empty()) return;
  if (indices.size() % 3 != 0) return Skip("Triangles with an index count that is not a multiple of 3");
  for (uint32_t i : indices) {
    if (i >= vertices.size()) return Skip("Triangles with an index past the last vertex");
  }
  ++m_Stats.triangleCalls;
  m_Stats.triangles += static_cast<uint32_t>(indices.size() / 3);
  OnDrawTriangles(vertices, indices, texture);
}

void RenderDevice::DrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                            TextAnchor anchor) {
  if (!CanDraw() || utf8.empty()) return;
  if (!Finite(worldPos) || !std::isfinite(worldHeight)) return Skip("Text at a position or size that is not a number");
  if (worldHeight <= 0) return;
  ++m_Stats.textCalls;
  for (size_t i = 0; i < utf8.size();) {
    if (NextCodepoint(utf8, i) != U'\n') ++m_Stats.glyphs;
  }
  OnDrawText(utf8, worldPos, worldHeight, color, anchor);
}

void RenderDevice::EndFrame() {
  if (!m_InFrame) return;
  OnEndFrame();
  m_InFrame = false;
}

}  // namespace engine
