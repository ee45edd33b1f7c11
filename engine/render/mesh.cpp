/*
 * Holds triangles in local space and moves their vertices to world space on the CPU at each draw.
 * The content comes either from SetVertices with SetTriangles, or from SetOutline, which replaces
 * vertices and indices together. The stored outline is the key of SetOutline's cache, so setting
 * vertices or triangles directly clears it and forces the next SetOutline to rebuild. The local
 * box is recomputed along with the vertices, and WorldBounds starts from it.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/render/render_device.h"

namespace engine {

void Mesh::Clear() {
  m_Vertices.clear();
  m_Submeshes.clear();
  m_Outline.clear();
  m_Bounds = {};
  ++m_Revision;
}

// Existing index lists are kept, so they must still fit the new vertices or be set again.
void Mesh::SetVertices(std::span<const Vertex> vertices) {
  m_Vertices.assign(vertices.begin(), vertices.end());
  m_Outline.clear();
  UpdateBounds();
  ++m_Revision;
}

void Mesh::SetSubmeshCount(size_t count) {
  m_Submeshes.resize(count);
  ++m_Revision;
}

void Mesh::SetTriangles(std::span<const uint32_t> indices, size_t submesh) {
  // Growing may leave empty submeshes in between: setting submesh 2 of an empty mesh also makes 0
  // and 1, which Draw skips.
  if (submesh >= m_Submeshes.size()) m_Submeshes.resize(submesh + 1);
  m_Submeshes[submesh].assign(indices.begin(), indices.end());
  m_Outline.clear();
  ++m_Revision;
}

// The span points into the mesh and lasts only until its submeshes change.
std::span<const uint32_t> Mesh::Indices(size_t submesh) const {
  if (submesh >= m_Submeshes.size()) return {};
  return m_Submeshes[submesh];
}

bool Mesh::SetOutline(std::span<const Vector2> outline, Color color) {
  // Exact comparison: the approximate one of Vector2 would keep a stale shape after a tiny edit.
  auto same = [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; };
  // A change of colour alone also rebuilds, because the colour is stored in the vertices. An
  // outline that could not be filled is remembered too and not tried again, while an empty stored
  // outline never counts as a match.
  if (!m_Outline.empty() && color == m_OutlineColor &&
      std::equal(outline.begin(), outline.end(), m_Outline.begin(), m_Outline.end(), same))
    return false;
  m_Outline.assign(outline.begin(), outline.end());
  m_OutlineColor = color;
  // Emptied before the early returns below, so an outline that cannot be filled leaves nothing to
  // draw instead of the old shape.
  m_Vertices.clear();
  m_Submeshes.resize(1);
  m_Submeshes[0].clear();
  ++m_Triangulations;
  ++m_Revision;
  if (outline.size() < 3) {
    m_Bounds = {};
    return false;
  }
  // The indices refer to outline points by position, so the vertices below must be pushed in the
  // same order.
  m_Clipper.Triangulate(outline, m_Submeshes[0], 0);
  if (m_Submeshes[0].empty()) {
    m_Bounds = {};
    return false;
  }
  Vector2 mn = outline[0], mx = outline[0];
  for (Vector2 p : outline) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // A flat side counts as 1 to avoid dividing by zero. For a box from (0, 0) to (4, 2), the point
  // (1, 2) gets uv (0.25, 0).
  const Vector2 size{mx.x - mn.x > 0 ? mx.x - mn.x : 1.0f, mx.y - mn.y > 0 ? mx.y - mn.y : 1.0f};
  for (Vector2 p : outline) {
    // uv (0, 0) at the top-left, as images are addressed.
    m_Vertices.push_back({p, color, {(p.x - mn.x) / size.x, 1.0f - (p.y - mn.y) / size.y}});
  }
  UpdateBounds();
  return true;
}

void Mesh::UpdateBounds() {
  if (m_Vertices.empty()) {
    m_Bounds = {};
    return;
  }
  Vector3 first(m_Vertices[0].position.x, m_Vertices[0].position.y, 0);
  m_Bounds.SetMinMax(first, first);
  for (const Vertex& v : m_Vertices) m_Bounds.Encapsulate(Vector3(v.position.x, v.position.y, 0));
}

// All four corners are needed because a rotation can make any of them the extreme one. The result
// encloses the turned box, not the shape itself: a unit square turned by 45 degrees gives a box
// about 1.41 wide.
Bounds Mesh::WorldBounds(const Matrix4x4& m) const {
  Bounds out;
  if (m_Vertices.empty()) return out;
  const Vector3 mn = m_Bounds.min(), mx = m_Bounds.max();
  const Vector3 corners[4] = {{mn.x, mn.y, 0}, {mx.x, mn.y, 0}, {mx.x, mx.y, 0}, {mn.x, mx.y, 0}};
  Vector3 p = m.MultiplyPoint3x4(corners[0]);
  out.SetMinMax(p, p);
  for (const Vector3& c : corners) out.Encapsulate(m.MultiplyPoint3x4(c));
  return out;
}

void Mesh::Draw(RenderDevice& device, const Matrix4x4& m, int submesh, Color tint, TextureHandle texture) const {
  if (m_Vertices.empty()) return;
  // The scratch buffer is shared by all draws of this mesh, even though Draw is const, so two
  // draws of one mesh must not overlap in time.
  m_World.resize(m_Vertices.size());
  for (size_t i = 0; i < m_Vertices.size(); ++i) {
    const Vertex& v = m_Vertices[i];
    Vector3 p = m.MultiplyPoint3x4(Vector3(v.position.x, v.position.y, 0));
    m_World[i] = {{p.x, p.y}, {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a}, v.uv};
  }
  for (size_t s = 0; s < m_Submeshes.size(); ++s) {
    // Any negative number draws all submeshes, and one past the end draws nothing.
    if (submesh >= 0 && static_cast<size_t>(submesh) != s) continue;
    if (!m_Submeshes[s].empty()) device.DrawTriangles(m_World, m_Submeshes[s], texture);
  }
}

}  // namespace engine
