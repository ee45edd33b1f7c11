#pragma once
// MeshRenderer: draws a mesh (vertices and submeshes in the object's space) at the object's
// transform. The mesh is filled by code, or authored as a filled outline (`m_Points`, cut into
// triangles when the outline changes). Each submesh may have a material of its own; a material
// override of the drawing pass (a mask, say) applies to all of them.

#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/runtime/drawable.h"

namespace engine {

class MeshRenderer : public Drawable {
  PF_OBJECT(MeshRenderer, Drawable)

 public:
  std::vector<Vector2> points;  // authored outline; empty leaves the mesh to code
  Color color = Color::white();
  // Per submesh; a missing or null entry uses `material`.
  std::vector<const Material*> submeshMaterials;

  Mesh& GetMesh() { return m_Mesh; }
  const Mesh& GetMesh() const { return m_Mesh; }

  void Draw(RenderDevice& device) override;
  bool GetWorldBounds(Bounds& out) const override;
  static void DeclareFields(Fields<MeshRenderer>& f);

 protected:
  void OnPrepareForRender() override;

 private:
  Matrix4x4 LocalToWorld() const;
  Mesh m_Mesh;
};

}  // namespace engine
