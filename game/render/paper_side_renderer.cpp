/*
 * Draws the content of one side of a folded sheet into a texture that the sheet's meshes then
 * sample. RenderSide is the entry: it fixes the view, fills the shadow masks, clears the picture
 * and draws opaque and then transparent objects, split around the water when there is some. Its
 * helpers read the shared m_View and most record into the shared m_Command, so they work only in
 * the order RenderSide calls them. The drawables found on enabling decide which of the shadow and
 * water steps run. While the device takes a fingerprint the same path runs without notifying the
 * side or counting a render.
 */
#include "game/render/paper_side_renderer.h"

#include <climits>
#include <cmath>
#include <vector>

#include "engine/render/render_texture.h"
#include "engine/render/shader_property.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/levels/level_section_side.h"
#include "game/paper/paper_manager.h"

PF_REGISTER_TYPE(PaperSideRenderer, "Project.PaperSideRenderer", LevelSectionSideRenderer)

void PaperSideRenderer::DeclareFields(engine::Fields<PaperSideRenderer>& f) {
  f.Add("m_SectionSide", &PaperSideRenderer::m_SectionSide)
      .Add("m_SortingAxis", &PaperSideRenderer::sortingAxis)
      .Add("m_ClearColor", &PaperSideRenderer::clearColor);
}

namespace {
const int kShadowTexture = engine::ShaderProperty::ToID("_ShadowTexture");
const int kGroundShadowTexture = engine::ShaderProperty::ToID("_GroundShadowTexture");
const int kGroundColorTexture = engine::ShaderProperty::ToID("_GroundColorTexture");

// Sorting-layer arithmetic that stays inside int at the ends of the order.
int Plus(int value, int step) {
  // The sum is taken in 64 bits, because overflow of a plain int is undefined. Stepping up from
  // INT_MAX stays at INT_MAX, so a range built from it does not jump to negative layers.
  const long long v = (long long)value + step;
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

// Sets only the test and its masks; what happens to the stencil on a pass or fail stays at the
// struct's defaults.
engine::StencilState Keep(uint8_t reference, uint8_t readMask, uint8_t writeMask, engine::CompareFunction compare) {
  engine::StencilState s;
  s.enabled = true;
  s.reference = reference;
  s.readMask = readMask;
  s.writeMask = writeMask;
  s.compare = compare;
  return s;
}
// Foreground shadows land only where no occluder marked the stencil with 2.
const engine::StencilState kOutsideOccluders = Keep(2, 255, 1, engine::CompareFunction::NotEqual);
// Where the water marked the stencil (flooded), and where it did not.
const engine::StencilState kFlooded = Keep(0, 255, 255, engine::CompareFunction::Less);
// The reference is compared with the stored value: Less passes where 0 < stored, GreaterEqual
// where 0 >= stored, that is where it is 0. Every pixel passes exactly one of the two, so layers
// drawn once with each test cover the picture without overlap.
const engine::StencilState kUnflooded = Keep(0, 255, 255, engine::CompareFunction::GreaterEqual);

PaperManager* Paper() { return GlobalManagers::paperManager(); }
}  // namespace

LevelSectionSide* PaperSideRenderer::sectionSide() const { return m_SectionSide.Get(); }
void PaperSideRenderer::SetSectionSide(LevelSectionSide* side) { m_SectionSide = engine::Ref<LevelSectionSide>(side); }

void PaperSideRenderer::Awake() {
  // A side that is already set wins; the parents are searched only when there is none.
  if (!m_SectionSide)
    m_SectionSide = engine::Ref<LevelSectionSide>(gameObject()->GetComponentInParent<LevelSectionSide>());
  const LevelSectionSide* side = m_SectionSide.Get();
  m_SideSampleName = std::string("Render Side ") + std::string(ToString(side ? side->side() : PaperSide::Front));
  m_Command.SetName(m_SideSampleName);
  // Marks the stencil with 2 where an occluder stands, drawing no colour.
  m_BuiltInShadowMask = engine::Material("ForegroundShadowMask", "Default");
  m_BuiltInShadowMask.stencil.enabled = true;
  // This 2 must match the reference of kOutsideOccluders. Always with Replace writes it wherever
  // an occluder is drawn, and the colour stays untouched so that the occluder itself leaves no
  // mark in the shadow mask.
  m_BuiltInShadowMask.stencil.reference = 2;
  m_BuiltInShadowMask.stencil.compare = engine::CompareFunction::Always;
  m_BuiltInShadowMask.stencil.pass = engine::StencilOp::Replace;
  m_BuiltInShadowMask.stencil.colorWrite = false;
}

// The lookup runs on enabling only, so a shadow or water drawable that is added or switched on
// later goes unnoticed until FindLayerRenderers runs again.
void PaperSideRenderer::OnEnable() { FindLayerRenderers(); }

void PaperSideRenderer::OnDisable() {
  m_ForegroundShadowsRenderer = {};
  m_BackgroundShadowsRenderer = {};
  m_OceanWaterRenderer = {};
}

void PaperSideRenderer::FindLayerRenderers() {
  m_ForegroundShadowsRenderer = {};
  m_BackgroundShadowsRenderer = {};
  m_OceanWaterRenderer = {};
  PaperManager* paper = Paper();
  if (!paper) return;
  std::vector<engine::Drawable*> drawables;
  gameObject()->GetComponentsInChildren(drawables);
  // When several active drawables share a layer, the last one visited is kept. An empty layer name
  // in the manager is skipped, as it would otherwise match drawables that have no layer name. Each
  // drawable fills one role at most.
  for (engine::Drawable* d : drawables) {
    if (!d->gameObject()->activeInHierarchy()) continue;
    const std::string& layer = d->sortingLayerName;
    if (!paper->backgroundShadowsSortingLayerName.empty() && layer == paper->backgroundShadowsSortingLayerName)
      m_BackgroundShadowsRenderer = engine::Ref<engine::Drawable>(d);
    else if (!paper->foregroundShadowsSortingLayerName.empty() && layer == paper->foregroundShadowsSortingLayerName)
      m_ForegroundShadowsRenderer = engine::Ref<engine::Drawable>(d);
    else if (!paper->oceanWaterSortingLayerName.empty() && layer == paper->oceanWaterSortingLayerName)
      m_OceanWaterRenderer = engine::Ref<engine::Drawable>(d);
  }
}

// The view is centred on this object's transform, and the bounds give only the height: 12 cells
// make an orthographic half-height of 6.
engine::Camera2D PaperSideRenderer::SideView(const engine::RectInt& bounds) const {
  const engine::Vector3 p = transform().position();
  return engine::Camera2D{{p.x, p.y}, float(bounds.height) * 0.5f};
}

// The section bit keeps other sections' objects out of this picture. Without a paper manager no
// layer is filtered. Callers narrow the sorting layers on the returned copy.
engine::FilteringSettings PaperSideRenderer::Filter(uint32_t sectionBit, engine::RenderQueueRange queues) const {
  PaperManager* paper = Paper();
  engine::FilteringSettings filter;
  filter.layerMask = paper ? paper->frontCullingMask : 0xFFFFFFFFu;
  filter.renderingLayerMask = sectionBit;
  filter.renderQueueRange = queues;
  return filter;
}

engine::DrawingSettings PaperSideRenderer::TransparentDrawing(float sortingRotation) const {
  engine::DrawingSettings drawing;
  drawing.cameraPosition = engine::Vector3(m_View.position.x, m_View.position.y, -10);
  drawing.criteria = engine::SortingCriteria::CommonTransparent;
  // Objects that stand on the ground sort along the sorting axis, turned with a back flap.
  const float c = std::cos(sortingRotation), s = std::sin(sortingRotation);
  // A plain 2D rotation: the axis (0, 1) turned by 90 degrees becomes about (-1, 0). A zero axis
  // gives no direction to sort along, so the next line falls back to z.
  drawing.sortAxis = engine::Vector3(sortingAxis.x * c - sortingAxis.y * s, sortingAxis.x * s + sortingAxis.y * c, 0);
  if (drawing.sortAxis.x == 0 && drawing.sortAxis.y == 0) drawing.sortAxis = engine::Vector3(0, 0, 1);
  return drawing;
}

// An empty or unknown material name falls back to the built-in mask. A material named in the
// manager has to write 2 into the stencil as well, or the shadows will also cover the occluders.
const engine::Material* PaperSideRenderer::ShadowMaskMaterial() const {
  PaperManager* paper = Paper();
  if (paper && !paper->foregroundShadowMaskMaterial.empty())
    if (const engine::Material* m = engine::RenderAssets::Get().FindMaterial(paper->foregroundShadowMaskMaterial))
      return m;
  return &m_BuiltInShadowMask;
}

void PaperSideRenderer::RenderShadowElements(engine::RenderContext& context, const engine::CullingResults& culling,
                                             const PaperRenderFeature::PaperRenderTextures& textures,
                                             uint32_t sectionBit) {
  PaperManager* paper = Paper();
  engine::DrawingSettings drawing;
  drawing.criteria = engine::SortingCriteria::OptimizeStateChanges;
  drawing.cameraPosition = engine::Vector3(m_View.position.x, m_View.position.y, -10);
  engine::FilteringSettings filter = Filter(sectionBit, engine::RenderQueueRange::All());
  if (m_ForegroundShadowsRenderer && textures.topShadowTexture()) {
    engine::RenderTexture& mask = *textures.topShadowTexture();
    m_Command.SetRenderTarget(&mask);
    m_Command.SetView(m_View);
    // The stencil starts at 0, which passes the test against 2, so without occluders the shadows
    // are drawn everywhere.
    m_Command.ClearStencil(0);
    m_Command.ClearRenderTarget(true, true, engine::Color::white());
    m_Command.SetGlobalTexture(kShadowTexture, mask);
    // The occluders mark the stencil, then the shadows draw where they did not.
    const int occluder = paper ? paper->shadowGroundOccluderSortingLayer() : PaperManager::kNoSortingLayer;
    filter.sortingLayerRange = {occluder, occluder};
    filter.layerMask = paper ? paper->frontCullingMask : 0xFFFFFFFFu;
    drawing.overrideMaterial = ShadowMaskMaterial();
    m_Command.DrawRenderers(culling, drawing, filter);
    // The settings are reused, so the override and the single-layer range must be undone before
    // the shadows are drawn; left in place, the shadows would write stencil marks and no colour.
    // Without a paper manager the layer mask becomes 0 and nothing is drawn.
    drawing.overrideMaterial = nullptr;
    filter.sortingLayerRange = engine::SortingLayerRange::All();
    filter.layerMask = paper ? paper->foregroundShadowsCullingMask : 0;
    m_Command.DrawRenderers(culling, drawing, filter, &kOutsideOccluders);
    context.ExecuteCommandBuffer(m_Command);
    m_Command.Clear();
  }
  if (m_BackgroundShadowsRenderer && textures.groundShadowTexture()) {
    engine::RenderTexture& mask = *textures.groundShadowTexture();
    m_Command.SetRenderTarget(&mask);
    m_Command.SetView(m_View);
    m_Command.ClearRenderTarget(true, true, engine::Color::white(), 0.0f);
    m_Command.SetGlobalTexture(kGroundShadowTexture, mask);
    // Set again, since the block above may have been skipped. The ground shadows take no stencil
    // test, so occluders do not cut them out.
    filter.sortingLayerRange = engine::SortingLayerRange::All();
    filter.layerMask = paper ? paper->backgroundShadowsCullingMask : 0;
    m_Command.DrawRenderers(culling, drawing, filter);
    context.ExecuteCommandBuffer(m_Command);
    m_Command.Clear();
  }
}

void PaperSideRenderer::RenderOpaqueElements(const engine::CullingResults& culling, uint32_t sectionBit) {
  engine::DrawingSettings drawing;
  drawing.cameraPosition = engine::Vector3(m_View.position.x, m_View.position.y, -10);
  drawing.criteria = engine::SortingCriteria::CommonOpaque;
  m_Command.DrawRenderers(culling, drawing, Filter(sectionBit, engine::RenderQueueRange::Opaque()));
}

void PaperSideRenderer::RenderTransparentElements(const engine::CullingResults& culling, uint32_t sectionBit,
                                                  float sortingRotation) {
  m_Command.DrawRenderers(culling, TransparentDrawing(sortingRotation),
                          Filter(sectionBit, engine::RenderQueueRange::Transparent()));
}

void PaperSideRenderer::RenderTransparentUnderwaterElements(const engine::CullingResults& culling, uint32_t sectionBit,
                                                            float sortingRotation) {
  // Dereferenced without a check: RenderSide comes here only after it has found the paper manager
  // to exist.
  PaperManager& paper = *Paper();
  const engine::DrawingSettings drawing = TransparentDrawing(sortingRotation);
  engine::FilteringSettings filter = Filter(sectionBit, engine::RenderQueueRange::Transparent());
  const int background = paper.backgroundShadowsSortingLayer(), underwater = paper.underwaterSortingLayer();
  // With first layer 0, background shadows 2, underwater 5 and foreground shadows 9, the draws
  // cover layers 0 to 2, then 6 to 8 where flooded, then 3 to 5. The underwater layers come last
  // and so lie over the flooded objects. The flooded test passes only where something drawn
  // earlier left a nonzero stencil.
  filter.sortingLayerRange = {paper.firstSortingLayer(), background};
  m_Command.DrawRenderers(culling, drawing, filter);
  // Above the underwater layer and below the foreground shadows: only over flooded ground.
  filter.sortingLayerRange = {Plus(underwater, 1), Plus(paper.foregroundShadowsSortingLayer(), -1)};
  m_Command.DrawRenderers(culling, drawing, filter, &kFlooded);
  filter.sortingLayerRange = {Plus(background, 1), underwater};
  m_Command.DrawRenderers(culling, drawing, filter);
}

void PaperSideRenderer::RenderTransparentUnfloodedlements(const engine::CullingResults& culling, uint32_t sectionBit,
                                                          float sortingRotation) {
  PaperManager& paper = *Paper();
  const engine::DrawingSettings drawing = TransparentDrawing(sortingRotation);
  engine::FilteringSettings filter = Filter(sectionBit, engine::RenderQueueRange::Transparent());
  const int ocean = paper.oceanWaterSortingLayer();
  // Continuing that example with the ocean at 10 and the last layer at 12: the water is drawn
  // first, then layers 6 to 9 where the ground is dry, so they stay above the water, then 11 and
  // 12 with no test. Layers 6 to 8 thus appear once per pixel, under the water or over it.
  filter.sortingLayerRange = {ocean, ocean};
  m_Command.DrawRenderers(culling, drawing, filter);
  filter.sortingLayerRange = {Plus(paper.underwaterSortingLayer(), 1), paper.foregroundShadowsSortingLayer()};
  m_Command.DrawRenderers(culling, drawing, filter, &kUnflooded);
  filter.sortingLayerRange = {Plus(ocean, 1), paper.lastSortingLayer()};
  m_Command.DrawRenderers(culling, drawing, filter);
}

void PaperSideRenderer::RenderSide(engine::RenderContext& context, engine::RenderTexture& picture,
                                   const engine::CullingResults& culling, uint32_t sectionBit,
                                   const engine::RectInt& bounds, engine::Vector2Int size, float sortingRotation,
                                   const PaperRenderFeature::PaperRenderTextures* textures) {
  LevelSectionSide* side = m_SectionSide.Get();
  // A dry run (the device taking the picture's fingerprint) draws nothing and is not counted.
  const bool dryRun = context.Device().IsFingerprinting();
  // StartRendering and EndRendering are skipped together in a dry run, so the side sees a matched
  // pair around each real render and nothing for a fingerprint.
  if (side && !dryRun) side->StartRendering(this);
  if (!dryRun) ++m_RenderCount, ++s_TotalRenderCount;
  // Set before anything is recorded: the shadow masks and the picture use the same view, which
  // makes them line up, and the sorting takes its camera position from it.
  m_View = SideView(bounds);
  (void)size;
  m_Command.Clear();

  // A side without shadow renderers keeps its sheet's masks as they were.
  if (textures && (m_ForegroundShadowsRenderer || m_BackgroundShadowsRenderer))
    RenderShadowElements(context, culling, *textures, sectionBit);

  engine::Drawable* ocean = m_OceanWaterRenderer.Get();
  // The reference dates from when this renderer was enabled, so the water's state is checked at
  // each render. Hidden water sends everything through the single transparent pass.
  const bool withOcean = ocean && ocean->enabled() && ocean->gameObject()->activeInHierarchy() && Paper();
  m_Command.SetRenderTarget(&picture);
  m_Command.SetView(m_View);
  // The flood tests rely on the stencil being 0 before the content is drawn; marks left from an
  // earlier picture would count as flooded ground.
  m_Command.ClearStencil(0);
  m_Command.ClearRenderTarget(true, true, clearColor);
  RenderOpaqueElements(culling, sectionBit);
  if (withOcean) {
    RenderTransparentUnderwaterElements(culling, sectionBit, sortingRotation);
    // The water reads the ground drawn so far.
    if (textures && textures->groundColorTexture()) {
      // A copy is needed because the water is drawn into the picture itself and cannot also sample
      // it. It is taken after the underwater layers and before the water, so it holds just what
      // lies beneath.
      m_Command.Blit(picture, textures->groundColorTexture());
      m_Command.SetGlobalTexture(kGroundColorTexture, *textures->groundColorTexture());
    }
    RenderTransparentUnfloodedlements(culling, sectionBit, sortingRotation);
  } else {
    RenderTransparentElements(culling, sectionBit, sortingRotation);
  }

  // Puts the camera's target and view back, so that what the sheet draws next lands on the screen
  // and not in this picture.
  m_Command.SetCameraTarget();
  m_Command.SetCameraView();
  // Executed before returning, so the picture is ready when the sheet blits it or samples it in
  // its own command buffer.
  context.ExecuteCommandBuffer(m_Command);
  m_Command.Clear();
  if (side && !dryRun) side->EndRendering(this);
}
