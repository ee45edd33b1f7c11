#pragma once
// EditableMesh: the base of the components that own a procedural mesh. Marking it dirty defers
// the work: the mesh is regenerated (GenerateMesh) at most once per rendered frame, just before
// rendering, and only when dirty. A component either draws its mesh itself (selfRender) or
// leaves it to whoever reads `mesh`, as the paper render pass does.
//
// The mesh is generated as plain data (MeshData) and copied into an engine mesh (`renderMesh`),
// which is what the paper pass draws. Interim: the "mesh renderer" of a self-rendering mesh is
// the state kept below (enabled flag, sorting, and the materials and textures per submesh). The
// engine's MeshRenderer (engine/runtime/mesh_renderer.h) takes it over once the materials and
// textures handed in here are ones it draws with: it keeps engine materials per submesh and one
// property block of device textures, and the tilemap source's sprites still carry plain objects
// for their textures (see game/render/tilemap_source.h).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "engine/math/color.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "game/geometry/disposable_mesh.h"
#include "game/geometry/mesh_data.h"

// Interim: named texture slots set per material slot. The engine's property block
// (engine/render/material.h) holds device textures by shader property, one block a renderer; it
// replaces this together with the mesh renderer above.
struct MaterialPropertyBlock {
  std::map<std::string, engine::Ref<engine::Object>> textures;
  void SetTexture(const std::string& name, engine::Object* texture) {
    textures[name] = engine::Ref<engine::Object>(texture);
  }
};

// Interim: what a mesh renderer would hold (see above).
struct MeshRendererState {
  bool enabled = true;
  bool receiveShadows = false, castShadows = false, lightProbes = false, reflectionProbes = false;
  uint32_t renderingLayerMask = 1;
  int sortingLayerID = 0;
  int sortingOrder = 0;
  std::vector<engine::Ref<engine::Object>> sharedMaterials;
  // The block applied to each material slot, by slot.
  std::vector<MaterialPropertyBlock> propertyBlocks;
  void SetPropertyBlock(const MaterialPropertyBlock& block, size_t slot) {
    if (propertyBlocks.size() <= slot) propertyBlocks.resize(slot + 1);
    propertyBlocks[slot] = block;
  }
};

class EditableMesh : public engine::Component {
  PF_OBJECT(EditableMesh, engine::Component)

 public:
  EditableMesh() = default;
  ~EditableMesh() override;

  engine::Object* material() const { return m_Material.Get(); }
  void SetMaterial(engine::Object* material);
  bool selfRender() const { return m_SelfRender; }
  void SetSelfRender(bool selfRender);
  MaterialPropertyBlock& GetPropertyBlock();
  void SetPropertyBlock(const MaterialPropertyBlock& block);

  // Null before the first generation.
  const MeshData* mesh() const { return m_DisposableMesh ? m_DisposableMesh->mesh() : nullptr; }
  bool isMeshDirty() const { return m_MeshIsDirty; }
  bool isMaterialDirty() const { return m_MaterialIsDirty; }
  // Present only while self-rendering.
  MeshRendererState* meshRenderer() const { return m_MeshRenderer.get(); }
  bool hasMeshFilter() const { return m_HasMeshFilter; }
  // The generated mesh as the engine draws it, its colours multiplied by `vertexTint`. It may
  // hold empty submeshes past the generated ones: `renderSubmeshCount` is how many there are.
  const engine::Mesh& renderMesh() const { return m_RenderMesh; }
  size_t renderSubmeshCount() const { return m_RenderSubmeshCount; }
  engine::Color vertexTint = engine::Color::white();
  // Grows by one for every generation.
  uint64_t generationCount() const { return m_Generations; }

  void SetMeshDirty() { m_MeshIsDirty = true; }
  void SetMaterialDirty() { m_MaterialIsDirty = true; }
  virtual void ClearVertices();
  void UpdateMesh(bool force);
  virtual void UpdateMaterial(bool force);
  // The editor's reset: components checked again, a new mesh, everything regenerated.
  void ResetComponent();
  // What the before-render notification runs: the mesh, then the material, when dirty.
  virtual void OnCameraPreCull();

 protected:
  void Awake() override { VerifyComponents(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnPreRender() override { OnCameraPreCull(); }
  void OnDestroy() override;

  virtual void VerifyComponents();
  void CreateMesh();
  // Fills the mesh; the base only clears it.
  virtual void GenerateMesh(MeshData& mesh);
  void CopyToRenderMesh(const MeshData& data);
  MeshData* ownedMesh() const { return m_DisposableMesh ? m_DisposableMesh->mesh() : nullptr; }
  engine::Object* rawMaterial() const { return m_Material.Get(); }

 private:
  engine::Ref<engine::Object> m_Material;
  bool m_SelfRender = true;
  std::unique_ptr<MaterialPropertyBlock> m_MaterialPropertyBlock;
  std::unique_ptr<DisposableMesh> m_DisposableMesh;
  std::unique_ptr<MeshRendererState> m_MeshRenderer;
  bool m_HasMeshFilter = false;
  bool m_MeshIsDirty = true;
  bool m_MaterialIsDirty = true;
  bool m_InitializedComponents = false;
  uint32_t m_MeshOwnerID = 0;
  engine::Mesh m_RenderMesh;
  uint64_t m_Generations = 0;
  size_t m_RenderSubmeshCount = 0;
  std::vector<engine::Vertex> m_VertexScratch;
  std::vector<uint32_t> m_IndexScratch;
};
