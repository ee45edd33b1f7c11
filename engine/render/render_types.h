#pragma once
// The vocabulary of the render devices: vertices and vertex buffers, text anchors, texture handles
// and the per-frame counts every device keeps.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"

namespace engine {

struct Vertex {
  Vector2 position;  // world units
  Color color;
  Vector2 uv;  // texture coordinates, (0, 0) at the first row of the image
};

// Triangles waiting to be drawn: indices into `vertices`, three per triangle.
struct MeshBuffer {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  uint32_t BaseIndex() const { return static_cast<uint32_t>(vertices.size()); }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
};

// Which point of the text's box lies at the position given.
enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

enum class TextureFilter : uint8_t { Point, Bilinear };

// A texture made by a device; id 0 is "none" (plain colour).
struct TextureHandle {
  uint32_t id = 0;
  constexpr explicit operator bool() const { return id != 0; }
  constexpr bool operator==(const TextureHandle&) const = default;
};

// What was drawn since the frame began.
struct RenderStats {
  uint32_t lineCalls = 0;
  uint32_t lineSegments = 0;
  uint32_t polygonCalls = 0;
  uint32_t polygonPoints = 0;
  uint32_t triangleCalls = 0;
  uint32_t triangles = 0;  // of DrawTriangles calls
  uint32_t textCalls = 0;
  uint32_t glyphs = 0;  // code points drawn, line breaks not counted
  uint32_t skippedCalls = 0;  // refused as bad input or made outside a frame
  uint32_t batches = 0;  // draw calls sent to the GPU (0 on the null device)

  RenderStats& operator+=(const RenderStats& o) {
    lineCalls += o.lineCalls;
    lineSegments += o.lineSegments;
    polygonCalls += o.polygonCalls;
    polygonPoints += o.polygonPoints;
    triangleCalls += o.triangleCalls;
    triangles += o.triangles;
    textCalls += o.textCalls;
    glyphs += o.glyphs;
    skippedCalls += o.skippedCalls;
    batches += o.batches;
    return *this;
  }
};

}  // namespace engine
