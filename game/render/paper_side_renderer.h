#pragma once
// PaperSideRenderer: the component on a section's front or back side that renders the side's
// content into a sheet's textures. It moves the view onto its side (its own position, the
// sheet's height, the texture's aspect) and draws, only renderers whose rendering-layer mask
// carries the side's section bit: the shadow masks (when the side has shadow renderers), then the
// opaque and transparent renderers; with its ocean water enabled, the transparent ones in the
// ocean order (underwater bands split by the stencil the water marks, the picture so far copied
// into the ground-colour texture for the water to read). Transparent renderers are ordered along
// the sorting axis turned by the flap's rotation.

#include <cstdint>
#include <string>

#include "engine/math/rect_int.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/render_pipeline.h"
#include "engine/runtime/drawable.h"
#include "engine/scene/component.h"
#include "game/levels/level_section_side.h"
#include "game/render/paper_render_feature.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

class PaperSideRenderer : public LevelSectionSideRenderer {
  PF_OBJECT(PaperSideRenderer, LevelSectionSideRenderer)

 public:
  LevelSectionSide* sectionSide() const;
  void SetSectionSide(LevelSectionSide* side);
  engine::Vector3 sortingAxis{0, 1, 0};
  engine::Color clearColor = engine::Color::black();

  // Renders the side into `picture`: the view of `bounds` (cells) over a texture of `size`. The
  // shadow masks go into the sheet's shadow textures and the ocean's copy into its ground-colour
  // texture; without `textures` those passes are skipped.
  void RenderSide(engine::RenderContext& context, engine::RenderTexture& picture, const engine::CullingResults& culling,
                  uint32_t sectionBit, const engine::RectInt& bounds, engine::Vector2Int size, float sortingRotation,
                  const PaperRenderFeature::PaperRenderTextures* textures = nullptr);
  // The view RenderSide draws through.
  engine::Camera2D SideView(const engine::RectInt& bounds) const;
  const std::string& sampleName() const { return m_SideSampleName; }
  // How many sides it has rendered (for tests and the debug overlay).
  uint64_t renderCount() const { return m_RenderCount; }
  // How many sides every side renderer has rendered since start-up (dry runs not counted).
  static uint64_t totalRenderCount() { return s_TotalRenderCount; }
  // The child renderers found on the shadow and ocean-water sorting layers when enabled.
  engine::Drawable* foregroundShadowsRenderer() const { return m_ForegroundShadowsRenderer.Get(); }
  engine::Drawable* backgroundShadowsRenderer() const { return m_BackgroundShadowsRenderer.Get(); }
  engine::Drawable* oceanWaterRenderer() const { return m_OceanWaterRenderer.Get(); }

  static void DeclareFields(engine::Fields<PaperSideRenderer>& f);

  static constexpr const char* kRenderForegroundShadowsName = "RenderForegroundShadows";
  static constexpr const char* kRenderBackgroundShadowsName = "RenderBackgroundShadows";
  static constexpr const char* kRenderWithOceansName = "RenderElements_WithOcean";
  static constexpr const char* kRenderElementsName = "RenderElements";

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  virtual void RenderShadowElements(engine::RenderContext& context, const engine::CullingResults& culling,
                                    const PaperRenderFeature::PaperRenderTextures& textures, uint32_t sectionBit);
  virtual void RenderOpaqueElements(const engine::CullingResults& culling, uint32_t sectionBit);
  virtual void RenderTransparentElements(const engine::CullingResults& culling, uint32_t sectionBit,
                                         float sortingRotation);
  virtual void RenderTransparentUnderwaterElements(const engine::CullingResults& culling, uint32_t sectionBit,
                                                   float sortingRotation);
  virtual void RenderTransparentUnfloodedlements(const engine::CullingResults& culling, uint32_t sectionBit,
                                                 float sortingRotation);

 private:
  void FindLayerRenderers();
  engine::FilteringSettings Filter(uint32_t sectionBit, engine::RenderQueueRange queues) const;
  engine::DrawingSettings TransparentDrawing(float sortingRotation) const;
  const engine::Material* ShadowMaskMaterial() const;

  engine::Ref<LevelSectionSide> m_SectionSide;
  engine::Ref<engine::Drawable> m_ForegroundShadowsRenderer, m_BackgroundShadowsRenderer, m_OceanWaterRenderer;
  std::string m_SideSampleName;
  engine::CommandBuffer m_Command;
  engine::Camera2D m_View;
  engine::Material m_BuiltInShadowMask;
  uint64_t m_RenderCount = 0;
  static inline uint64_t s_TotalRenderCount = 0;
};
