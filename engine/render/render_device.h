#pragma once
// RenderDevice: what the game draws through. A frame is BeginFrame, any number of draws in world
// space through the current Camera2D, then EndFrame. The public calls check their input once here
// (bad input is logged and skipped, never drawn half-way) and count what was drawn; each backend
// (OpenGL, null) fills in the protected hooks.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/camera2d.h"
#include "engine/render/render_types.h"

namespace engine {

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  // Starts a frame over a viewport of this many pixels, cleared to `clear`. A viewport without
  // area (a minimised window) gives a frame in which every draw is silently skipped.
  void BeginFrame(Vector2Int viewportSize, Color clear);
  // Kept across frames until set again.
  void SetCamera(const Camera2D& camera);
  const Camera2D& Camera() const { return m_Camera; }
  Vector2Int ViewportSize() const { return m_Viewport; }

  // A polyline `width` world units wide; 0 or less draws it one pixel wide.
  void DrawLines(std::span<const Vector2> points, bool closed, Color color, float width);
  // The filled inside of a simple outline, convex or concave, of either winding.
  void DrawPolygon(std::span<const Vector2> outline, Color color);
  // Indexed triangles with per-vertex colour, textured when `texture` is given (the texel times
  // the vertex colour) and plain colour otherwise.
  void DrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices, TextureHandle texture = {});
  // Text `worldHeight` world units high (the font's size), its box anchored at `worldPos`.
  void DrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                TextAnchor anchor = TextAnchor::MiddleCenter);
  void EndFrame();
  bool InFrame() const { return m_InFrame; }

  // The frame that EndFrame finished, RGBA with the top row first. False (and 0 x 0) when the
  // device has no pixels: the null device, or before the first frame.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  virtual bool IsNull() const = 0;

  // An RGBA image (top row first) as a texture for DrawTriangles; a null handle if it cannot be
  // made. Textures live until destroyed or until the device goes.
  virtual TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                      TextureFilter filter = TextureFilter::Bilinear) = 0;
  virtual void DestroyTexture(TextureHandle texture) = 0;

  // Counts of the current frame (from BeginFrame on), and frames begun so far.
  const RenderStats& Stats() const { return m_Stats; }
  uint64_t FrameCount() const { return m_FrameCount; }

 protected:
  virtual void OnBeginFrame(Vector2Int viewportSize, Color clear) = 0;
  virtual void OnSetCamera(const Camera2D& camera) = 0;
  virtual void OnDrawLines(std::span<const Vector2> points, bool closed, Color color, float width) = 0;
  virtual void OnDrawPolygon(std::span<const Vector2> outline, Color color) = 0;
  virtual void OnDrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                               TextureHandle texture) = 0;
  virtual void OnDrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                          TextAnchor anchor) = 0;
  virtual void OnEndFrame() = 0;

  RenderStats& MutableStats() { return m_Stats; }

 private:
  // False, counting the call as skipped, when drawing is not possible now.
  bool CanDraw();
  void Skip(std::string_view what);

  Camera2D m_Camera;
  Vector2Int m_Viewport;
  RenderStats m_Stats;
  uint64_t m_FrameCount = 0;
  bool m_InFrame = false;
  bool m_WarnedOutsideFrame = false;
};

}  // namespace engine
