/*
 * Merges the sprites of a tilemap's cells into one mesh, with triangles split into submeshes by
 * texture. SetTilemapRenderer stores the source and marks mesh and material dirty; GenerateMesh
 * then fills the mesh and m_UniqueSpriteMaterials, and UpdateMaterial sizes the material slots
 * from that list. The material pass therefore has to follow generation, which is why GenerateMesh
 * marks the material dirty again when it finishes.
 */
#include "game/render/tilemap_dynamic_mesh.h"

#include "engine/serialize/reflect.h"
#include "game/core/list_pool.h"
#include "game/geometry/polygon_mesh_definition.h"

PF_REGISTER_TYPE(TilemapDynamicMesh, "Project.TilemapDynamicMesh", EditableMesh)

void TilemapDynamicMesh::SetTilemapRenderer(TilemapSource* tilemapRenderer) {
  m_Tilemap = engine::Ref<TilemapSource>(tilemapRenderer);
  // With null the material, layer and sorting values set earlier stay in use.
  if (tilemapRenderer) {
    SetMaterial(tilemapRenderer->sharedMaterial.Get());
    m_RenderingLayerMask = tilemapRenderer->renderingLayerMask;
    m_SortingLayerID = tilemapRenderer->sortingLayerID;
    m_SortingOrder = tilemapRenderer->sortingOrder;
  }
  SetMaterialDirty();
  SetMeshDirty();
}

std::unique_ptr<MeshData> TilemapDynamicMesh::CopyMesh() const {
  const MeshData* source = mesh();
  if (!source) return nullptr;
  auto copy = std::make_unique<MeshData>(*source);
  // Recomputed on the copy, so the component's own mesh is not touched.
  copy->RecalculateNormals();
  return copy;
}

void TilemapDynamicMesh::ClearVertices() {
  SetMaterialDirty();
  EditableMesh::ClearVertices();
}

void TilemapDynamicMesh::GenerateMesh(MeshData& mesh) {
  TilemapSource* tilemap = m_Tilemap.Get();
  if (m_Generated || !tilemap) return;
  auto positions = ListPool<engine::Vector3>::Get();
  auto colors = ListPool<PolylinePoint::Color32>::Get();
  auto uv0 = ListPool<engine::Vector2>::Get();
  auto uv1 = ListPool<engine::Vector2>::Get();
  auto triangles = ListPool<PolygonMeshDefinition::IndexList>::Get();
  // The lists come from shared pools, so each exit below must call this. The inner index lists go
  // back first, since they are reachable only through the outer list.
  auto release = [&] {
    ListPool<int>::ReleaseList(*triangles);
    ListPool<PolygonMeshDefinition::IndexList>::Release(triangles);
    ListPool<engine::Vector3>::Release(positions);
    ListPool<PolylinePoint::Color32>::Release(colors);
    ListPool<engine::Vector2>::Release(uv0);
    ListPool<engine::Vector2>::Release(uv1);
  };
  TileCell min, max;
  tilemap->CompressedBounds(min, max);
  const engine::Color mapColor = tilemap->color();
  int vertexCount = 0;
  // The upper bounds are exclusive. The z, y, x order also fixes submesh numbering, because a
  // texture gets its number when first met.
  for (int z = min.z; z < max.z; ++z)
    for (int y = min.y; y < max.y; ++y)
      for (int x = min.x; x < max.x; ++x) {
        const TileCell cell{x, y, z};
        if (!tilemap->HasTile(cell)) continue;
        const TileSprite* sprite = tilemap->GetSprite(cell);
        if (!sprite) {
          // A tile without a sprite leaves the map unfinished: nothing is assigned.
          release();
          return;
        }
        size_t submesh = 0;
        // Textures met in the order A, B, A give submeshes 0, 1, 0. Only the first sprite of a
        // texture is stored, so its secondary texture serves all tiles of that submesh.
        while (submesh < m_UniqueSpriteMaterials.size() &&
               m_UniqueSpriteMaterials[submesh]->texture.Get() != sprite->texture.Get())
          ++submesh;
        if (submesh == m_UniqueSpriteMaterials.size()) m_UniqueSpriteMaterials.push_back(sprite);
        const engine::Matrix4x4 matrix = tilemap->GetTransformMatrix(cell);
        const engine::Color c = tilemap->GetColor(cell) * mapColor;
        const PolylinePoint::Color32 color{PolylinePoint::ColorByte(c.r), PolylinePoint::ColorByte(c.g),
                                           PolylinePoint::ColorByte(c.b), PolylinePoint::ColorByte(c.a)};
        for (size_t v = 0; v < sprite->vertices.size(); ++v) {
          // The cell's matrix works around the sprite's own origin and the cell offset is added
          // afterwards, one unit per cell: with an identity matrix, vertex (0.5, 0) in cell (3, 2,
          // 0) lands at (3.5, 2, 0).
          engine::Vector3 p = matrix.MultiplyPoint3x4(engine::Vector3(sprite->vertices[v].x, sprite->vertices[v].y, 0));
          positions->push_back(p + engine::Vector3(float(x), float(y), float(z)));
          colors->push_back(color);
          // A missing uv is filled with a default value so the uv lists stay as long as the vertex
          // list.
          engine::Vector2 uv = v < sprite->uv.size() ? sprite->uv[v] : engine::Vector2();
          uv0->push_back(uv);
          uv1->push_back(uv);
        }
        while (triangles->size() <= submesh) triangles->push_back(ListPool<int>::Get());
        // Sprite indices start at 0, so they are shifted past the vertices already added: after
        // one 4-vertex sprite, 0, 1, 2 become 4, 5, 6.
        for (int index : sprite->triangles) (*triangles)[submesh]->push_back(index + vertexCount);
        vertexCount += int(sprite->vertices.size());
      }
  // Cleared only after the whole walk succeeded, so an abandoned walk leaves the previous mesh in
  // place. A map without tiles ends with an empty mesh and still counts as generated.
  mesh.Clear();
  if (!triangles->empty()) {
    mesh.submeshCount = int(triangles->size());
    // The array only grows; submeshCount tells how many entries are in use.
    if (mesh.submeshes.size() < triangles->size()) mesh.submeshes.resize(triangles->size());
    mesh.vertices.assign(positions->begin(), positions->end());
    mesh.colors.assign(colors->begin(), colors->end());
    mesh.uv0.assign(uv0->begin(), uv0->end());
    mesh.uv1.assign(uv1->begin(), uv1->end());
    for (size_t s = 0; s < triangles->size(); ++s)
      mesh.submeshes[s].assign((*triangles)[s]->begin(), (*triangles)[s]->end());
    mesh.RecalculateNormals();
  }
  release();
  SetMaterialDirty();
  m_Generated = true;
}

void TilemapDynamicMesh::ApplySpriteTextures(MeshRendererState& renderer, MaterialPropertyBlock& block,
                                             const std::vector<const TileSprite*>& sprites) {
  for (size_t i = 0; i < sprites.size(); ++i) {
    // Absent textures are skipped, so a sprite without a secondary texture keeps the one set for
    // an earlier slot.
    if (sprites[i]->texture) block.SetTexture(kMainTex, sprites[i]->texture.Get());
    if (sprites[i]->secondaryTexture) block.SetTexture(kMaskTex, sprites[i]->secondaryTexture.Get());
    renderer.SetPropertyBlock(block, i);
  }
}

void TilemapDynamicMesh::UpdateMaterial(bool force) {
  MeshRendererState* renderer = meshRenderer();
  if (!renderer || !(isMaterialDirty() || force)) return;
  EditableMesh::UpdateMaterial(true);
  renderer->lightProbes = false;
  renderer->castShadows = false;
  // Read again at each material pass to pick up changed sorting; once the tilemap is gone, the
  // last values read are used.
  if (TilemapSource* tilemap = m_Tilemap.Get()) {
    m_RenderingLayerMask = tilemap->renderingLayerMask;
    m_SortingLayerID = tilemap->sortingLayerID;
    m_SortingOrder = tilemap->sortingOrder;
  }
  renderer->renderingLayerMask = m_RenderingLayerMask;
  renderer->sortingLayerID = m_SortingLayerID;
  renderer->sortingOrder = m_SortingOrder;
  // All slots share one material and differ only in their property blocks. The slots are sized
  // before ApplySpriteTextures addresses them by index.
  renderer->sharedMaterials.assign(m_UniqueSpriteMaterials.size(), engine::Ref<engine::Object>(rawMaterial()));
  if (!m_PropertyBlock) m_PropertyBlock = std::make_unique<MaterialPropertyBlock>();
  ApplySpriteTextures(*renderer, *m_PropertyBlock, m_UniqueSpriteMaterials);
}
