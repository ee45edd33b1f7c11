#pragma once
// TilemapDynamicMesh: one mesh built from a tilemap, one submesh (and material slot) per texture
// its tiles are drawn from, generated once. Baking it into a TilemapMeshData is an authoring
// step: CopyMesh, uniqueSprites and SetTilemapRenderer have no caller in the running game.

#include <vector>

#include "game/geometry/editable_mesh.h"
#include "game/render/tilemap_source.h"

class TilemapDynamicMesh : public EditableMesh {
  PF_OBJECT(TilemapDynamicMesh, EditableMesh)

 public:
  static constexpr const char* kMainTex = "_MainTex";
  static constexpr const char* kMaskTex = "_MaskTex";

  // One sprite per distinct texture, in the order met: sprite i is drawn by submesh i.
  const std::vector<const TileSprite*>& uniqueSprites() const { return m_UniqueSpriteMaterials; }
  bool generated() const { return m_Generated; }

  void SetTilemapRenderer(TilemapSource* tilemapRenderer);
  // A copy of the generated mesh, normals recomputed (null before generation).
  std::unique_ptr<MeshData> CopyMesh() const;
  void ClearVertices() override;
  void UpdateMaterial(bool force) override;

  // The per-texture loop shared with the baked renderer: slot i gets sprite i's textures
  // through one block that carries earlier values along.
  static void ApplySpriteTextures(MeshRendererState& renderer, MaterialPropertyBlock& block,
                                  const std::vector<const TileSprite*>& sprites);

 protected:
  void GenerateMesh(MeshData& mesh) override;

 private:
  std::vector<const TileSprite*> m_UniqueSpriteMaterials;
  engine::Ref<TilemapSource> m_Tilemap;
  uint32_t m_RenderingLayerMask = 1;
  int m_SortingLayerID = 0;
  int m_SortingOrder = 0;
  bool m_Generated = false;
  std::unique_ptr<MaterialPropertyBlock> m_PropertyBlock;
};
