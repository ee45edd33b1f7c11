#include "game/render/paper_side_renderer.h"

#include <cmath>

#include "engine/render/render_texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/levels/level_section_side.h"
#include "game/paper/paper_manager.h"

PF_REGISTER_TYPE(PaperSideRenderer, "Project.PaperSideRenderer", engine::Component)

void PaperSideRenderer::DeclareFields(engine::Fields<PaperSideRenderer>& f) {
  f.Add("m_SectionSide", &PaperSideRenderer::m_SectionSide)
      .Add("m_SortingAxis", &PaperSideRenderer::sortingAxis)
      .Add("m_ClearColor", &PaperSideRenderer::clearColor);
}

namespace {
// The side finds its renderer through this: the levels know the side, not the renderer.
[[maybe_unused]] const bool s_Bound = [] {
  LevelSectionSide::s_FindPaperRenderer = [](const LevelSectionSide& side) -> PaperSideRenderer* {
    engine::GameObject* object = side.gameObject();
    return object ? object->GetComponentInChildren<PaperSideRenderer>() : nullptr;
  };
  return true;
}();
}  // namespace

LevelSectionSide* PaperSideRenderer::sectionSide() const { return m_SectionSide.Get(); }
void PaperSideRenderer::SetSectionSide(LevelSectionSide* side) { m_SectionSide = engine::Ref<LevelSectionSide>(side); }

void PaperSideRenderer::Awake() {
  if (!m_SectionSide) m_SectionSide = engine::Ref<LevelSectionSide>(gameObject()->GetComponentInParent<LevelSectionSide>());
  const LevelSectionSide* side = m_SectionSide.Get();
  m_SideSampleName = std::string("Render Side ") + std::string(ToString(side ? side->side() : PaperSide::Front));
  m_Command.SetName(m_SideSampleName);
}

engine::Camera2D PaperSideRenderer::SideView(const engine::RectInt& bounds) const {
  const engine::Vector3 p = transform().position();
  return engine::Camera2D{{p.x, p.y}, float(bounds.height) * 0.5f};
}

void PaperSideRenderer::RenderSide(engine::RenderContext& context, engine::RenderTexture& picture,
                                   const engine::CullingResults& culling, uint32_t sectionBit,
                                   const engine::RectInt& bounds, engine::Vector2Int size, float sortingRotation) {
  LevelSectionSide* side = m_SectionSide.Get();
  if (side) side->StartRendering(this);
  ++m_RenderCount;
  const engine::Camera2D view = SideView(bounds);
  PaperManager* paper = GlobalManagers::paperManager();
  const uint32_t layers = paper ? paper->frontCullingMask : 0xFFFFFFFFu;
  (void)size;

  m_Command.Clear();
  m_Command.SetRenderTarget(&picture);
  m_Command.SetView(view);
  m_Command.ClearRenderTarget(true, true, clearColor);

  engine::FilteringSettings filter;
  filter.layerMask = layers;
  filter.renderingLayerMask = sectionBit;
  engine::DrawingSettings drawing;
  drawing.cameraPosition = engine::Vector3(view.position.x, view.position.y, -10);

  filter.renderQueueRange = engine::RenderQueueRange::Opaque();
  drawing.criteria = engine::SortingCriteria::CommonOpaque;
  m_Command.DrawRenderers(culling, drawing, filter);

  // Objects that stand on the ground sort along the sorting axis, turned with a back flap.
  const float c = std::cos(sortingRotation), s = std::sin(sortingRotation);
  drawing.sortAxis = engine::Vector3(sortingAxis.x * c - sortingAxis.y * s, sortingAxis.x * s + sortingAxis.y * c, 0);
  if (drawing.sortAxis.x == 0 && drawing.sortAxis.y == 0) drawing.sortAxis = engine::Vector3(0, 0, 1);
  filter.renderQueueRange = engine::RenderQueueRange::Transparent();
  drawing.criteria = engine::SortingCriteria::CommonTransparent;
  m_Command.DrawRenderers(culling, drawing, filter);

  m_Command.SetCameraTarget();
  m_Command.SetCameraView();
  context.ExecuteCommandBuffer(m_Command);
  m_Command.Clear();
  if (side) side->EndRendering(this);
}
