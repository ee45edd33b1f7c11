#pragma once
// Mesh: vertices in local space and one or more submeshes (triangle index lists), drawn with a
// local-to-world matrix. SetOutline fills a mesh from a polygon outline and triangulates only
// when the outline differs from the one it holds, so a static shape is cut into triangles once
// and not at every draw. Drawing reuses the mesh's own scratch buffer: steady draws do not
// allocate.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/ear_clipper.h"
#include "engine/render/render_types.h"

namespace engine {

class RenderDevice;

class Mesh {
 public:
  void Clear();
  void SetVertices(std::span<const Vertex> vertices);
  // Submesh `index` (made if missing) gets these indices into the vertices.
  void SetTriangles(std::span<const uint32_t> indices, size_t submesh = 0);
  void SetSubmeshCount(size_t count);

  // One submesh filling `outline` with `color` (uv's spread over the outline's box). Returns
  // whether it triangulated; false when the outline was unchanged, or could not be filled.
  bool SetOutline(std::span<const Vector2> outline, Color color);

  const std::vector<Vertex>& Vertices() const { return m_Vertices; }
  size_t SubmeshCount() const { return m_Submeshes.size(); }
  std::span<const uint32_t> Indices(size_t submesh) const;
  // The local box of the vertices (zero depth).
  const Bounds& LocalBounds() const { return m_Bounds; }
  bool Empty() const { return m_Vertices.empty(); }
  // Counts triangulations, for tests and benchmarks that check the cache.
  uint64_t TriangulationCount() const { return m_Triangulations; }
  // Grows on every change of vertices or indices.
  uint64_t Revision() const { return m_Revision; }

  // Draws a submesh (every submesh for -1) at `localToWorld` with `tint` times the vertex
  // colours, textured when a texture is given.
  void Draw(RenderDevice& device, const Matrix4x4& localToWorld, int submesh = -1, Color tint = Color::white(),
            TextureHandle texture = {}) const;
  // The world box of the mesh carried by the matrix.
  Bounds WorldBounds(const Matrix4x4& localToWorld) const;

 private:
  void UpdateBounds();

  std::vector<Vertex> m_Vertices;
  std::vector<std::vector<uint32_t>> m_Submeshes;
  std::vector<Vector2> m_Outline;  // what SetOutline last triangulated
  Color m_OutlineColor;
  Bounds m_Bounds;
  EarClipper m_Clipper;
  uint64_t m_Triangulations = 0;
  uint64_t m_Revision = 0;
  mutable std::vector<Vertex> m_World;
};

}  // namespace engine
