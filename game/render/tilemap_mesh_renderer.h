#pragma once
// TilemapMeshData, TilemapMeshRenderer and TilemapMeshBaker: a tilemap baked into one mesh with
// its texture list (the asset), the component that draws such a mesh with one material slot
// per texture, and the component that, when its object starts, hands the baked data to a
// renderer and switches the tilemap itself off.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/scene/component.h"
#include "game/geometry/editable_mesh.h"
#include "game/geometry/mesh_data.h"
#include "game/render/tilemap_source.h"

class TilemapMeshData : public engine::Asset {
  PF_OBJECT(TilemapMeshData, engine::Asset)

 public:
  std::vector<const TileSprite*> m_UniqueSprites;  // submesh order
  MeshData m_Mesh;
  uint64_t m_Hash = 0;  // not read at run time
};

class TilemapMeshRenderer : public engine::Component {
  PF_OBJECT(TilemapMeshRenderer, engine::Component)

 public:
  static constexpr const char* kNullDataMessage = "Setting a null tilemap mesh data";

  TilemapMeshRenderer();

  // The baked asset's mesh (the mesh filter's shared mesh), null without data.
  const MeshData* mesh() const { return m_Data ? &m_Data->m_Mesh : nullptr; }
  MeshRendererState* meshRenderer() const { return m_MeshRenderer.get(); }
  const std::vector<const TileSprite*>& uniqueSprites() const { return m_UniqueSprites; }
  bool isMaterialDirty() const { return m_MaterialIsDirty; }

  // A null asset is reported and changes nothing.
  void SetData(TilemapMeshData* data);
  void SetTilemapRenderer(TilemapSource* tilemapRenderer);
  void UpdateMaterial(bool force);
  virtual void SetMaterialDirty() { m_MaterialIsDirty = true; }

 protected:
  void Awake() override { VerifyComponents(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnPreRender() override { OnCameraPreCull(); }
  virtual void OnCameraPreCull() { UpdateMaterial(false); }
  virtual void VerifyComponents();

 private:
  std::vector<const TileSprite*> m_UniqueSprites;
  bool m_InitializedComponents = false;
  std::unique_ptr<MeshRendererState> m_MeshRenderer;
  // Interim: stands for the mesh filter holding its mesh. The engine has no filter: its MeshRenderer
  // keeps a mesh of its own, and takes the baked mesh over with the renderer state (see
  // game/geometry/editable_mesh.h).
  engine::Ref<TilemapMeshData> m_Data;
  bool m_MaterialIsDirty = true;
  std::unique_ptr<MaterialPropertyBlock> m_PropertyBlock;
};

class TilemapMeshBaker : public engine::Component {
  PF_OBJECT(TilemapMeshBaker, engine::Component)

 public:
  engine::Ref<TilemapMeshData> m_TilemapMeshData;
  engine::Ref<TilemapMeshRenderer> m_TilemapMesh;

 protected:
  void Start() override;

 private:
  engine::Ref<TilemapSource> m_TilemapRenderer;
};
