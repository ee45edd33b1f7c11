/*
 * Empties a mesh's lists for refilling and derives smooth vertex normals from the index lists of
 * the first submeshCount submeshes.
 */
#include "game/geometry/mesh_data.h"

void MeshData::Clear() {
  vertices.clear();
  colors.clear();
  uv0.clear();
  uv1.clear();
  normals.clear();
  // Only the inner lists are emptied, so each submesh keeps its index buffer for the next fill.
  for (std::vector<int>& s : submeshes) s.clear();
  submeshCount = 0;
}

void MeshData::RecalculateNormals() {
  normals.assign(vertices.size(), engine::Vector3());
  const int count = int(vertices.size());
  for (int s = 0; s < submeshCount; ++s) {
    const std::vector<int>& indices = submeshes[size_t(s)];
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      int a = indices[i], b = indices[i + 1], c = indices[i + 2];
      if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
      // Left unnormalised, the cross product is twice the triangle's area long, so larger
      // triangles weigh more.
      engine::Vector3 n =
          engine::Vector3::Cross(vertices[size_t(b)] - vertices[size_t(a)], vertices[size_t(c)] - vertices[size_t(a)]);
      normals[size_t(a)] = normals[size_t(a)] + n;
      normals[size_t(b)] = normals[size_t(b)] + n;
      normals[size_t(c)] = normals[size_t(c)] + n;
    }
  }
  for (engine::Vector3& n : normals) n = n.Normalized();
}
