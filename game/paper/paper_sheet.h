#pragma once
// PaperSheet: the paper of one level section, a scene component. It holds the outline as an array
// of points (counter-clockwise, sheet-local cells), owns the fold solver and the visual mesh
// definition, and keeps the solutions current: the visual one whenever its meshes are dirty (every
// frame of a drag), the gameplay one when asked (after every committed change). Every sheet makes
// its `PaperSheetController`, through which the levels and the map reach it. Its drawing half is
// declared here and defined with the render (game/render/paper_sheet_render.cpp).

#include <memory>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/rect.h"
#include "engine/math/rect_int.h"
#include "engine/render/material.h"
#include "engine/render/render_pipeline.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/math_utils.h"
#include "game/geometry/polygon_complex_mesh.h"
#include "game/geometry/polygon_mesh.h"
#include "game/paper/paper_mesh_definition.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_render_types.h"
#include "game/paper/paper_sheet_collisions.h"

class LevelSectionReference;
class PaperSheetController;

class PaperSheet : public engine::Component {
  PF_OBJECT(PaperSheet, engine::Component)

 public:
  PaperSheet();
  ~PaperSheet() override;

  static void DeclareFields(engine::Fields<PaperSheet>& f);

  static constexpr const char* kFrontMeshName = "[FrontPolygonMesh]";
  static constexpr const char* kBackMeshName = "[BackPolygonMesh]";
  static constexpr const char* kShadowsMeshName = "[ShadowsPolygonMesh]";

  // The point at index, wrapping (-1 is the last point, pointsCount is point 0). A sheet without
  // points has none to give: null, reported.
  PaperPoint* GetPointAt(int index);
  int pointsCount() const { return int(m_PaperPoints.size()); }
  const std::vector<PaperPoint>& paperPoints() const { return m_PaperPoints; }

  const engine::RectInt& boundsRect_raw() const { return m_BoundsRect; }
  const MathUtils::SimpleRectInt& boundsRect() const { return m_BoundsRect_Simple; }
  engine::Vector2Int paperOffset() const { return m_BoundsRect_Simple.min(); }

  PaperSheetCollisions* collisions() const { return m_PaperSheetCollisions.get(); }
  // The hub beside the sheet, made with it.
  PaperSheetController* controller() const;
  bool hasPaperCollisions() const { return m_HasPaperCollisions; }
  PaperMeshDefinition* meshDefinition() const { return m_PaperMeshDefinition.get(); }
  bool wasFrameRendered() const { return m_WasFrameRendered; }
  bool isMeshDirty() const { return m_MeshesDirty; }
  bool isMaterialDirty() const { return m_MaterialDirty; }

  PolygonMesh* frontPolygonMesh() const { return m_FrontPolygonMesh.Get(); }
  PolygonComplexMesh* backPolygonMesh() const { return m_BackPolygonMesh.Get(); }
  PolygonComplexMesh* shadowsPolygonMesh() const { return m_ShadowsPolygonMesh.Get(); }

  void SetMeshDirty() { m_MeshesDirty = m_VisualSolutionDirty = true; }
  // The meshes only (a fold shadow eased): the fold solution still holds.
  void SetShadowMeshDirty() { m_MeshesDirty = true; }
  void SetMaterialDirty() { m_MaterialDirty = true; }
  // Set by the render pass when it has drawn the sheet this frame.
  void MarkFrameRendered() { m_WasFrameRendered = true; }

  // Whether the player camera sees the sheet (kept by the paper manager's visibility pass).
  bool isVisibleByPlayerCamera() const { return m_IsVisibleByPlayerCamera; }
  // Losing the view releases both texture sets.
  void SetVisibleByPlayerCamera(bool visible);

  // ---- Drawing (the paper render pass; defined with the render, game/render/paper_sheet_render.cpp)
  using RenderCameraData = PaperRenderCameraData;
  // Whether the sheet renders fresh this frame, given how many sheets already do.
  bool WillRender(int renderCount) const;
  bool PrepareRenderingTextures(engine::RenderDevice& device, int renderCount, const RenderCameraData& camera);
  void PrepareCachedRenderTextures(engine::RenderDevice& device, const RenderCameraData& camera);
  engine::Vector2Int GetTextureSize(float orthographicSize) const;
  // Draws the sheet into the camera's target: fresh (its sides rendered first) or from its cache.
  void Render(const PaperRenderState& state, const RenderCameraData& camera, engine::RenderContext& context,
              const engine::CullingResults& front, const engine::CullingResults& back);
  void CalculateRenderBounds();
  const engine::Rect& GetRenderBounds() const { return m_RenderBoundsCached; }
  void ForceRender() { m_ForceRender = true; }
  bool isForcingRender() const { return m_ForceRender; }
  float lastRenderTime() const { return m_LastRenderTime; }
  void ClearRenderTextures();
  PaperRenderTextures* renderingTextures() const { return m_RenderingTextures.get(); }
  engine::RenderTexture* frontRenderTexture() const { return m_FrontRenderTexture.get(); }
  size_t backRenderTextureCount() const { return m_BackRenderTextures.size(); }
  // The cached copy at index (0 the reverse view, i + 1 back flap i); null past the list.
  engine::RenderTexture* backRenderTexture(size_t index) const {
    return index < m_BackRenderTextures.size() ? m_BackRenderTextures[index].get() : nullptr;
  }
  // The sheet's section rendering-layer bit (all bits without a section).
  uint32_t renderingLayerBit() const;
  // The section that owns the sheet (its nearest parent reference), null for a sheet on its own.
  LevelSectionReference* sectionReference() const;

  // The texture factory: every texture a sheet makes is counted here. `temporal` marks
  // per-frame textures and changes nothing.
  static std::unique_ptr<engine::RenderTexture> GetRenderTexture(engine::RenderDevice& device,
                                                                 const PaperTextureDescriptor& descriptor,
                                                                 bool temporal, std::string name = {});
  static void ReleaseRenderTexture(std::unique_ptr<engine::RenderTexture>& texture, bool temporal);
  static std::string GetDebugRTText();
  static uint64_t renderTextureMemoryBits() { return s_RTAproxMem; }
  static size_t renderTextureCount();

  // The visual solution, when an offset changed since the last solve or forced: a drag frame that
  // forces it does not solve again in the frame and late steps.
  void UpdateVisualColliders(bool force);
  // The gameplay solution, always.
  void UpdateGameplayColliders();
  // Applies the materials when dirty or forced, through the sheet's PaperSheetMaterials when it
  // has one.
  void UpdateMaterials(bool force);

  // Rebuilds the bounds kept as edges; run after the authored data has been read.
  void OnAfterDeserialize() { m_BoundsRect_Simple = MathUtils::SimpleRectInt(m_BoundsRect); }
  // The authoring tool's reset: everything made again from the authored data.
  void ResetFromAuthoring();

  // The drop-shadow distance of folds: the paper manager's setting; without a manager (a sheet on
  // its own, in tools and tests) the value set here.
  static float paperDropShadowDistance();
  static void SetPaperDropShadowDistance(float distance) { s_PaperDropShadowDistance = distance; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void VerifyComponents();
  void RenovatePoints();
  void CreateMeshDefinition();
  void CreatePaperCollisions();
  void SetDependenciesEnabled(bool enabled);
  void UpdatePolygonMeshes(bool force);

  engine::Ref<PaperSheetController> m_PaperSheetController;
  std::vector<PaperPoint> m_PaperPoints;
  engine::RectInt m_BoundsRect;
  MathUtils::SimpleRectInt m_BoundsRect_Simple;
  engine::Ref<engine::GameObject> m_FrontPolygonObject;
  engine::Ref<engine::GameObject> m_BackPolygonObject;
  engine::Ref<engine::GameObject> m_ShadowsPolygonObject;
  engine::Ref<PolygonMesh> m_FrontPolygonMesh;
  engine::Ref<PolygonComplexMesh> m_BackPolygonMesh;
  engine::Ref<PolygonComplexMesh> m_ShadowsPolygonMesh;
  std::unique_ptr<PaperMeshDefinition> m_PaperMeshDefinition;
  std::unique_ptr<PaperSheetCollisions> m_PaperSheetCollisions;
  bool m_MeshesDirty = true;
  bool m_VisualSolutionDirty = true;
  bool m_IsVisibleByPlayerCamera = true;
  bool m_MaterialDirty = true;
  bool m_InitializedComponents = false;
  bool m_HasPaperCollisions = false;
  bool m_WasFrameRendered = false;
  engine::Subscriptions m_Subscriptions{this};

  // Drawing state.
  void FreeRenderingTextures();
  std::unique_ptr<engine::RenderTexture> m_FrontRenderTexture;
  std::vector<std::unique_ptr<engine::RenderTexture>> m_BackRenderTextures;
  std::unique_ptr<PaperRenderTextures> m_RenderingTextures;
  float m_LastRenderTime = -1e6f;
  bool m_ForceRender = false;
  engine::Rect m_RenderBoundsCached;
  std::unique_ptr<engine::CommandBuffer> m_Command;
  engine::MaterialPropertyBlock m_FrontBlock;
  std::vector<engine::MaterialPropertyBlock> m_BackBlocks;
  static inline uint64_t s_RTAproxMem = 0;

  static inline float s_PaperDropShadowDistance = 0;
};
