/*
 * Draws a baked tilemap mesh in place of the live tilemap. TilemapMeshBaker::Start passes the
 * asset to the renderer, applies its textures at once and then disables the tilemap. Later texture
 * passes run before rendering and only while the material is dirty.
 */
#include "game/render/tilemap_mesh_renderer.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/render/tilemap_dynamic_mesh.h"

PF_REGISTER_TYPE(TilemapMeshData, "Project.TilemapMeshData", engine::Asset)
PF_REGISTER_TYPE(TilemapMeshRenderer, "Project.TilemapMeshRenderer", engine::Component)
PF_REGISTER_TYPE(TilemapMeshBaker, "Project.TilemapMeshBaker", engine::Component)

TilemapMeshRenderer::TilemapMeshRenderer() = default;

void TilemapMeshRenderer::VerifyComponents() {
  // SetData and SetTilemapRenderer call this too, so they work before Awake; the flag keeps
  // repeated calls harmless.
  if (m_InitializedComponents) return;
  m_InitializedComponents = true;
  if (!m_MeshRenderer) m_MeshRenderer = std::make_unique<MeshRendererState>();
}

void TilemapMeshRenderer::OnEnable() {
  if (m_MeshRenderer) m_MeshRenderer->enabled = true;
  // Makes the next pre-render pass apply the textures again.
  m_MaterialIsDirty = true;
}

void TilemapMeshRenderer::OnDisable() {
  if (m_MeshRenderer) m_MeshRenderer->enabled = false;
}

void TilemapMeshRenderer::SetData(TilemapMeshData* data) {
  if (!data) {
    engine::Log::Warning("{0} ({1})", kNullDataMessage, gameObject() ? gameObject()->Name() : std::string());
    return;
  }
  m_UniqueSprites = data->m_UniqueSprites;
  VerifyComponents();
  m_Data = engine::Ref<TilemapMeshData>(data);
  const size_t submeshes = size_t(data->m_Mesh.submeshCount);
  // Held in a local because assign below overwrites the slot it comes from. With three submeshes,
  // the first slot's material ends up in all three.
  engine::Ref<engine::Object> material =
      m_MeshRenderer->sharedMaterials.empty() ? engine::Ref<engine::Object>() : m_MeshRenderer->sharedMaterials[0];
  m_MeshRenderer->sharedMaterials.assign(submeshes, material);
}

void TilemapMeshRenderer::SetTilemapRenderer(TilemapSource* tilemapRenderer) {
  VerifyComponents();
  m_MeshRenderer->lightProbes = false;
  m_MeshRenderer->castShadows = false;
  if (tilemapRenderer) {
    m_MeshRenderer->renderingLayerMask = tilemapRenderer->renderingLayerMask;
    m_MeshRenderer->sortingLayerID = tilemapRenderer->sortingLayerID;
    m_MeshRenderer->sortingOrder = tilemapRenderer->sortingOrder;
    // Leaves a single slot, which a following SetData spreads over the submeshes.
    m_MeshRenderer->sharedMaterials.assign(1, tilemapRenderer->sharedMaterial);
  }
  SetMaterialDirty();
}

void TilemapMeshRenderer::UpdateMaterial(bool force) {
  if (!m_MeshRenderer || !(m_MaterialIsDirty || force)) return;
  m_MaterialIsDirty = false;
  if (!m_PropertyBlock) m_PropertyBlock = std::make_unique<MaterialPropertyBlock>();
  TilemapDynamicMesh::ApplySpriteTextures(*m_MeshRenderer, *m_PropertyBlock, m_UniqueSprites);
}

void TilemapMeshBaker::Start() {
  if (gameObject()) m_TilemapRenderer = engine::Ref<TilemapSource>(gameObject()->GetComponent<TilemapSource>());
  TilemapMeshRenderer* renderer = m_TilemapMesh.Get();
  // Without a renderer to take over, the tilemap stays switched on.
  if (!renderer) return;
  renderer->SetData(m_TilemapMeshData.Get());
  // Has to follow SetData, which supplies the sprite list whose textures are applied here.
  renderer->UpdateMaterial(true);
  // The baked mesh draws the map from now on.
  if (TilemapSource* tilemap = m_TilemapRenderer.Get()) tilemap->SetEnabled(false);
}
