/*
 * Draws the paper sheets for a camera in two steps. The begin step collects the sheets in view,
 * prepares their textures and notes in m_PaperRenderList which are drawn fresh; the render step
 * culls the front and back sides, for each sheet or once for all, and passes the results to each
 * sheet's Render. m_PaperSheets and m_PaperRenderList share one index, and the render step does
 * nothing unless the begin step ran for the same camera. PaperRenderTextures owns a sheet's
 * textures and remembers a fingerprint of each picture, so an unchanged one can be kept.
 */
#include "game/render/paper_render_feature.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/math/bounds.h"
#include "engine/math/mathf.h"
#include "engine/runtime/screen.h"
#include "engine/scene/transform.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_manager.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_mesh_definition.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

// ---- Sizes and descriptors ----------------------------------------------------------------------

Vector2Int PaperRenderFeature::GetRenderTextureSize(int unitsWidth, int unitsHeight, float orthoSize) {
  // The size follows from how many pixels one unit covers on the screen. With a 1920 by 1080
  // screen, scale 1, steps 1.5, an orthographic size of 5 and a 4 by 4 sheet, q is 1.5 cubed, or
  // 3.375, and each side is 4 * 1080 / 3.375 / 2 = 640 pixels.
  PaperManager* paper = GlobalManagers::paperManager();
  const float ts = paper ? paper->GetRenderTextureScale() : 1.0f;
  const float steps = paper ? paper->orthographicSizeSteps() : 1.5f;
  Vector2Int screen = s_ScreenSizeOverride;
  if (screen.x <= 0 && screen.y <= 0) screen = Vector2Int(engine::Screen::width(), engine::Screen::height());
  // A display that does not report its size: the frame the pass last drew.
  if (screen.x <= 0 || screen.y <= 0) screen = s_FrameSize;
  // Where the display is rendered at a fixed DPI, the screen's pixels are scaled by its factor.
  const float dpi = engine::Screen::resolutionScalingFixedDPIFactor();
  const float w = float(screen.x) * dpi, h = float(screen.y) * dpi;
  // A window of no size (minimised, or not there yet) has no pixel density to follow.
  if (!(w >= 1) || !(h >= 1) || unitsWidth <= 0 || unitsHeight <= 0) return {1, 1};
  // The orthographic size rounded down to a power of the steps, at least 0.5.
  const float o = std::fabs(orthoSize);
  // Rounding in steps keeps the texture size steady while the camera zooms: with steps of 1.5,
  // sizes from 3.375 up to just under 5.0625 share one q. Steps of 1 or less have no usable
  // logarithm, so the size itself is taken; a size of 0 leaves q at 0.5, which keeps the division
  // below valid.
  float q = 0.5f;
  if (o > 0 && steps > 1)
    q = std::max(0.5f, std::pow(steps, std::floor(std::log(o) / std::log(steps))));
  else if (o > 0)
    q = std::max(0.5f, o);
  // The screen width cancels out, so both sides follow the screen's height and a unit gets as many
  // pixels across as up.
  float width = engine::Mathf::Round(w * (ts * float(unitsWidth) * (h / w)) / q * 0.5f);
  float height = engine::Mathf::Round(ts * float(unitsHeight) * h / q * 0.5f);
  // Never wider or taller than twice the screen, the aspect kept.
  if (width > std::trunc(2 * w)) {
    // This factor equals 2 * w / width. For w = 1000 and a width of 2500 it is 0.8, which gives
    // 2000, and a height of 1000 becomes 800.
    const float k = (2 * w - width) / width + 1;
    width = engine::Mathf::Round(k * width);
    height = engine::Mathf::Round(k * height);
  }
  if (height > std::trunc(2 * h)) {
    // Works on sizes the width limit may already have reduced. It can only shrink them further, so
    // the width stays within its own limit.
    const float k = (2 * h - height) / height + 1;
    width = engine::Mathf::Round(k * width);
    height = engine::Mathf::Round(k * height);
  }
  // A small scale can round a side to 0, and a texture needs at least one pixel each way.
  return {std::max(1, int(width)), std::max(1, int(height))};
}

PaperRenderFeature::TextureDescriptor PaperRenderFeature::GetRenderTextureDescriptor(int pixelsWidth, int pixelsHeight,
                                                                                     bool shadow, bool lowQuality,
                                                                                     bool forceDepth) {
  PaperManager* paper = GlobalManagers::paperManager();
  const int depth = paper ? paper->renderTextureDepthBufferPrecision() : 16;
  TextureDescriptor d;
  d.descriptor.width = std::max(1, pixelsWidth);
  d.descriptor.height = std::max(1, pixelsHeight);
  d.shadow = shadow;
  // A shadow needs a single channel, and gets a depth buffer only on request; a colour picture has
  // one in either quality.
  if (shadow) {
    d.descriptor.format = engine::RenderTextureFormat::R8;
    d.depthBits = forceDepth ? depth : 0;
  } else {
    d.descriptor.format = lowQuality ? (paper ? paper->cachedRenderTextureFormat : engine::RenderTextureFormat::RGB565)
                                     : (paper ? paper->renderTextureFormat : engine::RenderTextureFormat::RGBA32);
    d.depthBits = depth;
  }
  return d;
}

// ---- Per-frame textures -------------------------------------------------------------------------

PaperRenderTextures::~PaperRenderTextures() { FreeAll(); }

// Brings the sheet's textures to the size for this zoom. Wherever a texture is replaced, all
// fingerprints go to 0, so PictureChanged reports each picture as changed and it is drawn again.
void PaperRenderTextures::PrepareTextures(engine::RenderDevice& device, float orthographicSize, bool lowQuality) {
  const Vector2Int size = m_PaperSheet->GetTextureSize(orthographicSize);
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionReference* section = m_PaperSheet->sectionReference();
  // Without a level manager or a section the sheet counts as inactive and gets no alternate back
  // texture.
  const bool active = levels && section && levels->sections().IsSectionActive(section, false);
  // A picture drawn in another quality is drawn again.
  if (lowQuality != m_LowQuality) std::fill(m_Prints.begin(), m_Prints.end(), 0);
  // Kept for flapTexture, which may create further textures later and needs the same quality.
  m_LowQuality = lowQuality;
  auto prepare = [&](std::unique_ptr<engine::RenderTexture>& texture, bool shadow, bool forceDepth, const char* name) {
    if (texture && texture->Width() == size.x && texture->Height() == size.y) return;
    PaperSheet::ReleaseRenderTexture(texture, true);
    texture = PaperSheet::GetRenderTexture(
        device, PaperRenderFeature::GetRenderTextureDescriptor(size.x, size.y, shadow, lowQuality, forceDepth), true,
        name);
    // What the kept pictures were drawn with is gone (a mask, a ground copy) or they are.
    std::fill(m_Prints.begin(), m_Prints.end(), 0);
  };
  prepare(m_ColorTexture, false, false, "PaperColor");
  // The active paper's back is pictured apart while the reverse view shows it.
  if (active && MapOfTheReverseController::IsShowingNow())
    prepare(m_ColorAltTexture, false, false, "PaperColorAlt");
  else
    PaperSheet::ReleaseRenderTexture(m_ColorAltTexture, true);
  // Covers only the slots that exist, including empty ones left when flapTexture skipped an index.
  // New slots are added by flapTexture when a flap is first asked for.
  for (auto& flap : m_FlapTextures) prepare(flap, false, false, "PaperColorFlap");
  prepare(m_TopShadowTexture, true, true, "PaperTopShadow");
  prepare(m_GroundShadowTexture, true, false, "PaperGroundShadow");
  prepare(m_GroundColorTexture, false, false, "PaperGroundColor");
}

// Can be called repeatedly, and the object stays usable: PrepareTextures creates the textures
// again, and the zeroed fingerprints make their pictures be redrawn.
void PaperRenderTextures::FreeAll() {
  for (auto* t :
       {&m_ColorTexture, &m_ColorAltTexture, &m_TopShadowTexture, &m_GroundShadowTexture, &m_GroundColorTexture})
    PaperSheet::ReleaseRenderTexture(*t, true);
  for (auto& flap : m_FlapTextures) PaperSheet::ReleaseRenderTexture(flap, true);
  m_FlapTextures.clear();
  std::fill(m_Prints.begin(), m_Prints.end(), 0);
}

// Gives a flap its texture on first use, in the size of the colour texture, so it returns null
// until PrepareTextures has run. Growing the list moves only the owning pointers; a texture
// pointer returned earlier stays valid until that texture is released.
engine::RenderTexture* PaperRenderTextures::flapTexture(engine::RenderDevice& device, size_t flap) {
  if (!m_ColorTexture) return nullptr;
  if (m_FlapTextures.size() <= flap) m_FlapTextures.resize(flap + 1);
  std::unique_ptr<engine::RenderTexture>& texture = m_FlapTextures[flap];
  const engine::RenderTexture& color = *m_ColorTexture;
  if (!texture || texture->Size() != color.Size()) {
    PaperSheet::ReleaseRenderTexture(texture, true);
    texture = PaperSheet::GetRenderTexture(
        device,
        PaperRenderFeature::GetRenderTextureDescriptor(color.Width(), color.Height(), false, m_LowQuality, false), true,
        "PaperColorFlap");
    // Only this flap's picture is lost, so the others keep their fingerprints. The slot may not
    // exist yet, as PictureChanged adds slots on demand, and those start at 0 anyway.
    if (kFirstFlapPicture + flap < m_Prints.size()) m_Prints[kFirstFlapPicture + flap] = 0;
  }
  return texture.get();
}

// Answers and records in one go, so a caller told true must draw the picture: the same question
// asked again gets false. For the fingerprints 7, 7, 0, 7 the answers are true, false, true, true,
// since 0 always counts as changed.
bool PaperRenderTextures::PictureChanged(size_t picture, uint64_t fingerprint) {
  if (m_Prints.size() <= picture) m_Prints.resize(picture + 1, 0);
  const bool changed = fingerprint == 0 || m_Prints[picture] != fingerprint;
  m_Prints[picture] = fingerprint;
  return changed;
}

// ---- Feature ------------------------------------------------------------------------------------

PaperRenderFeature::PaperRenderFeature() = default;
// The pipeline refers to m_Pass and the subscription captures this, so both ties must be cut
// before the members go.
PaperRenderFeature::~PaperRenderFeature() { Dispose(); }

void PaperRenderFeature::Create(engine::RenderPipeline& pipeline) {
  // Drops an earlier registration first; calling Create twice would otherwise add the pass and the
  // handler twice.
  Dispose();
  m_Pipeline = &pipeline;
  pipeline.AddPass(m_Pass);
  m_Subscriptions.Add(pipeline.onBeginCameraRendering,
                      [this](engine::RenderContext& context, const engine::CameraData& camera) {
                        m_Pass.OnBeginCameraRendering(context, camera);
                      });
}

void PaperRenderFeature::Dispose() {
  // The null pointer marks a feature that is not registered, which makes a second call do nothing.
  // While it is set, the pipeline must still be alive, as the pass is removed through it.
  if (!m_Pipeline) return;
  m_Subscriptions.Clear();
  m_Pipeline->RemovePass(m_Pass);
  m_Pipeline = nullptr;
}

// ---- Pass: begin step ---------------------------------------------------------------------------

PaperRenderFeature::PaperRenderPass::PaperRenderPass()
    : engine::RenderPass("PaperRenderPass", engine::RenderPassEvent::BeforeRenderingTransparents) {}

void PaperRenderFeature::PaperRenderPass::OnBeginCameraRendering(engine::RenderContext& context,
                                                                 const engine::CameraData& data) {
  // The last camera's state goes before any early return. A camera turned away below thus leaves
  // m_Camera null, and RenderPapers skips it.
  m_PaperSheets.clear();
  m_StateCount = 0;
  m_Camera = nullptr;
  PaperManager* paper = GlobalManagers::paperManager();
  if (!GlobalManagers::instance() || !paper || !data.camera) return;
  onPreCullCamera.Raise();
  const engine::RenderCamera& camera = *data.camera;
  // Preview and reflection cameras get the begin step but are never drawn for.
  if (!AcceptsCamera(camera)) return;
  m_Camera = &camera;
  m_CameraData.camera = &camera;
  m_CameraData.position = Vector3(camera.view.position.x, camera.view.position.y, camera.z);
  m_CameraData.orthographicSize = camera.view.orthographicSize;
  // A camera without a target of its own draws to the device's frame, so the aspect comes from
  // that.
  m_CameraData.pixelSize = camera.target ? camera.target->Size() : context.Device().FrameSize();
  m_CameraData.aspect = engine::Camera2D::Aspect(m_CameraData.pixelSize);
  s_FrameSize = context.Device().FrameSize();

  const engine::FrustumPlanes planes =
      engine::CalculateFrustumPlanes(camera.view, m_CameraData.aspect, camera.z, camera.nearClip, camera.farClip);
  paper->CullPaperSheets(planes, m_PaperSheets);
  if (m_PaperSheets.empty()) return;

  // The sheets rendered longest ago get the frame's budget first; times within half a
  // millisecond count as equal.
  m_Sorted.assign(m_PaperSheets.begin(), m_PaperSheets.end());
  std::sort(m_Sorted.begin(), m_Sorted.end(), [](const PaperSheet* a, const PaperSheet* b) {
    return engine::Mathf::Round(a->lastRenderTime() * 1000.0f - b->lastRenderTime() * 1000.0f) < 0;
  });
  // The list only grows, so its entries are reused between frames. Those in use are reset here
  // because the render step appends to foldVisible and would otherwise add to the flags of an
  // earlier frame.
  if (m_PaperRenderList.size() < m_PaperSheets.size()) m_PaperRenderList.resize(m_PaperSheets.size());
  m_StateCount = m_PaperSheets.size();
  for (size_t i = 0; i < m_StateCount; ++i) m_PaperRenderList[i].Reset();
  int renderCount = 0;
  for (PaperSheet* sheet : m_Sorted) {
    sheet->PrepareCachedRenderTextures(context.Device(), m_CameraData);
    // The sheets are visited in sorted order, but the render states follow the order of
    // m_PaperSheets, so the sheet's place there has to be looked up.
    const size_t index = size_t(std::find(m_PaperSheets.begin(), m_PaperSheets.end(), sheet) - m_PaperSheets.begin());
    // Only a fresh sheet raises renderCount, so each sheet is told how many before it are already
    // being drawn this frame. One that is not fresh is still passed to Render later, with
    // paperVisible false.
    const bool fresh = sheet->PrepareRenderingTextures(context.Device(), renderCount, m_CameraData);
    m_PaperRenderList[index].paperVisible = fresh;
    if (fresh) ++renderCount;
  }
}

// ---- Pass: render step (the side culling) -------------------------------------------------------

void PaperRenderFeature::PaperRenderPass::Execute(engine::RenderContext& context, const engine::CameraData& camera) {
  RenderPapers(context, camera);
}

// The view of an offscreen side, with its own centre and depth but the current camera's clip
// distances. It needs m_Camera, which RenderPapers checks before any culling.
engine::FrustumPlanes PaperRenderFeature::PaperRenderPass::Planes(Vector2 center, float orthoSize, float aspect,
                                                                  float depth) const {
  return engine::CalculateFrustumPlanes(engine::Camera2D{center, orthoSize}, aspect, depth, m_Camera->nearClip,
                                        m_Camera->farClip);
}

void PaperRenderFeature::PaperRenderPass::Cull(engine::RenderContext& context, const engine::FrustumPlanes& planes,
                                               uint32_t layerMask, engine::CullingResults& results) const {
  engine::CullingParameters parameters;
  parameters.planes = planes;
  parameters.cullingMask = layerMask;
  context.Cull(parameters, results);
}

// The orthographic size is half the view's height: a size of 5 with an aspect of 2 at the origin
// spans -10 to 10 across and -5 to 5 up.
engine::Rect PaperRenderFeature::PaperRenderPass::ViewRect() const {
  const float h = m_CameraData.orthographicSize, w = h * m_CameraData.aspect;
  return engine::Rect::MinMaxRect(m_CameraData.position.x - w, m_CameraData.position.y - h, m_CameraData.position.x + w,
                                  m_CameraData.position.y + h);
}

void PaperRenderFeature::PaperRenderPass::RenderPapers(engine::RenderContext& context,
                                                       const engine::CameraData& camera) {
  PaperManager* paper = GlobalManagers::paperManager();
  // The sheets and states belong to the camera of the last begin step, so a different camera must
  // not draw with them.
  if (!GlobalManagers::instance() || !paper || !m_Camera || camera.camera != m_Camera || m_PaperSheets.empty()) return;
  if (paper->cullingPerPaper)
    RenderPerPaper(context, camera.cullingResults);
  else
    RenderShared(context);
  // The camera's own target and view for what the pipeline draws next.
  context.RestoreCamera();
}

// Appends one flag per polygon, in the solver's order, hidden ones included, so that a flag's
// index is the fold's index. Call it once per sheet after a reset, as a second call would append a
// second set. Returns whether at least one flap is in view.
bool PaperRenderFeature::PaperRenderPass::MarkFoldsInView(const PaperSheet& sheet, PaperRenderState& state,
                                                          const engine::Rect& view) {
  const PaperSheetCollisions* c = sheet.collisions();
  if (!c) return false;
  bool any = false;
  const auto& polygons = *c->visualPolylineFolds;
  for (size_t i = 0; i < polygons.size(); ++i) {
    // An invalid fold has no flap to show.
    const bool visible =
        polygons[i] && !polygons[i]->empty() && c->GetVisualPolylineFoldCullingRect(int(i)).Overlaps(view, true);
    state.foldVisible.push_back(visible);
    any = any || visible;
  }
  return any;
}

namespace {
// Of two planes with the same normal, the one further inside (the smaller distance).
engine::Plane Inward(const engine::Plane& a, const engine::Plane& b) { return b.distance < a.distance ? b : a; }

// The plane with this normal through this point.
engine::Plane Through(const engine::Plane& plane, Vector2 point) {
  // A point p lies on the plane when normal * p + distance is 0, which gives the distance. For the
  // normal (1, 0) and the point (3, 7) it is -3, so x = 5 lies 2 inside. The z part is left out,
  // which suits side planes whose normal has no z.
  return {plane.normal, -(plane.normal.x * point.x + plane.normal.y * point.y)};
}

Vector2 ToVector(Vector2Int v) { return {float(v.x), float(v.y)}; }
}  // namespace

// Narrows the back culling to the box around the flaps in view, then carries it to the back side.
// Without folds it returns false, leaves the planes untouched and adds no flags, and the caller
// has to choose other results.
bool PaperRenderFeature::PaperRenderPass::ReverseCullingPlanes(const PaperSheet& sheet, PaperRenderState& state,
                                                               const engine::FrustumPlanes& view, Vector2 backOffset,
                                                               engine::FrustumPlanes& out) {
  const PaperMeshDefinition* definition = sheet.meshDefinition();
  const int folds = definition ? definition->foldsCount() : 0;
  if (folds == 0) return false;
  const engine::Rect& bounds = sheet.GetRenderBounds();
  // Inverted: the first back point in view sets it right.
  float xMin = bounds.xMax(), xMax = bounds.xMin(), yMin = bounds.yMax(), yMax = bounds.yMin();
  bool anyVisible = false;
  const engine::Transform& transform = sheet.transform();
  for (int i = 0; i < folds; ++i) {
    // m_BackPoints is a buffer shared by all folds. Its points are moved to world space in place,
    // because the second loop below reads them again for the window.
    definition->GetContourFoldBackPointsInto(i, m_BackPoints);
    engine::Bounds box;
    for (size_t k = 0; k < m_BackPoints.size(); ++k) {
      const engine::Vector3 p = transform.TransformPoint({m_BackPoints[k].position.x, m_BackPoints[k].position.y, 0});
      m_BackPoints[k].position = {p.x, p.y};
      if (k == 0)
        box.SetMinMax(p, p);
      else
        box.Encapsulate(p);
    }
    // Tested against the camera's unshifted view, since the points are still where the sheet lies;
    // backOffset comes in only when the planes are built.
    if (engine::TestPlanesAABB(view, box)) {
      const int pointIndex = definition->GetPointIndexAtFoldIndex(i);
      const PaperPoint* point = pointIndex >= 0 ? const_cast<PaperSheet&>(sheet).GetPointAt(pointIndex) : nullptr;
      // A visual edge fold is moved back by half its visual offset: an offset of (2, 0) shifts the
      // points by (-1, 0). A fold without a point is not shifted.
      const Vector2 shift = point && point->isVisualEdgeFold() ? point->visualPositionOffset() * -0.5f : Vector2();
      for (const PolylinePoint& p : m_BackPoints) {
        const Vector2 q = p.position + shift;
        xMin = std::min(xMin, q.x), yMin = std::min(yMin, q.y), xMax = std::max(xMax, q.x), yMax = std::max(yMax, q.y);
      }
      anyVisible = true;
    } else if (folds == 1) {
      // With its only fold out of view, the window shrinks to one corner of the sheet's bounds.
      xMin = xMax = bounds.xMin(), yMin = yMax = bounds.yMin();
    }
  }
  // A flap in view re-renders every flap of the sheet (their pictures share the one back culling).
  for (int i = 0; i < folds; ++i) state.foldVisible.push_back(anyVisible);
  // The copy supplies the near and far planes and the normals. Planes 0 and 2 then pass through
  // the window's minimum corner, 1 and 3 through its maximum corner.
  out = view;
  out[0] = Through(view[0], backOffset + Vector2(xMin, yMin));
  out[2] = Through(view[2], backOffset + Vector2(xMin, yMin));
  out[1] = Through(view[1], backOffset + Vector2(xMax, yMax));
  out[3] = Through(view[3], backOffset + Vector2(xMax, yMax));
  return true;
}

// Culls both sides anew for each fresh sheet, so the objects found are limited to that sheet's
// area. The two result buffers are reused from sheet to sheet.
void PaperRenderFeature::PaperRenderPass::RenderPerPaper(engine::RenderContext& context,
                                                         const engine::CullingResults* cameraResults) {
  PaperManager& paper = *GlobalManagers::paperManager();
  const Vector2 frontOffset = ToVector(paper.GetPaperSideOffset(PaperSide::Front));
  const Vector2 backOffset = ToVector(paper.GetPaperSideOffset(PaperSide::Back));
  const uint32_t shadows = paper.foregroundShadowsCullingMask | paper.backgroundShadowsCullingMask;
  const float depth = paper.cameraDepthOffset().z;
  // The camera's view before anything moves, and carried onto the front side.
  const Vector2 viewCenter(m_CameraData.position.x, m_CameraData.position.y);
  const engine::FrustumPlanes view =
      engine::CalculateFrustumPlanes(engine::Camera2D{viewCenter, m_CameraData.orthographicSize}, m_CameraData.aspect,
                                     m_CameraData.position.z, m_Camera->nearClip, m_Camera->farClip);
  const engine::FrustumPlanes frontView =
      Planes(viewCenter + frontOffset, m_CameraData.orthographicSize, m_CameraData.aspect, depth);
  const engine::Rect viewRect = ViewRect();
  for (size_t i = 0; i < m_PaperSheets.size(); ++i) {
    PaperSheet* sheet = m_PaperSheets[i];
    PaperRenderState& state = m_PaperRenderList[i];
    const engine::CullingResults* back = &m_BackResults;
    // A sheet drawn from its cache renders no side: nothing to cull for it.
    if (!state.paperVisible) {
      // Cleared because they still hold what was found for the sheet before.
      m_FrontResults.Clear();
      m_BackResults.Clear();
      sheet->Render(state, m_CameraData, context, m_FrontResults, m_BackResults);
      continue;
    }
    const MathUtils::SimpleRectInt& r = sheet->boundsRect();
    const float width = float(r.xMax - r.xMin), height = float(r.yMax - r.yMin);
    const Vector2 c((float(r.xMin) + float(r.xMax)) * 0.5f, (float(r.yMin) + float(r.yMax)) * 0.5f);
    // Fits the view to the sheet's cells: bounds from (0, 0) to (4, 2) give the centre (2, 1), an
    // orthographic size of 1 and an aspect of 2. A sheet of no height gets an aspect of 1 instead
    // of a division by zero.
    const float ortho = height * 0.5f;
    const float aspect = height > 0 ? width / height : 1.0f;

    engine::FrustumPlanes front = Planes(c + frontOffset, ortho, aspect, depth);
    // Limits the sheet's side planes to what the camera sees. Both sets have the same normals, so
    // for left planes with distances 10 and 4, which admit x from -10 and from -4, the smaller
    // distance is the tighter one. Near and far already agree, as the depth is the same.
    if (paper.frustrumCulling)
      for (size_t k = 0; k < 4; ++k) front[k] = Inward(frontView[k], front[k]);
    Cull(context, front, shadows | paper.frontCullingMask, m_FrontResults);

    const uint32_t backMask = shadows | paper.backCullingMask;
    if (!paper.reverseCulling) {
      Cull(context, Planes(c + backOffset, ortho, aspect, depth), backMask, m_BackResults);
      // Without the reverse culling every flap in the camera's view is rendered again.
      MarkFoldsInView(*sheet, state, viewRect);
    } else {
      // ReverseCullingPlanes sets the fold flags itself, so MarkFoldsInView must not run in this
      // branch as well.
      engine::FrustumPlanes planes;
      if (ReverseCullingPlanes(*sheet, state, view, backOffset, planes)) {
        Cull(context, planes, backMask, m_BackResults);
      } else if (cameraResults) {
        back = cameraResults;  // no flap: the camera's own culling serves
      } else {
        m_BackResults.Clear();
      }
    }
    // Both buffers are overwritten for the next sheet, so Render must not keep references to them.
    sheet->Render(state, m_CameraData, context, m_FrontResults, *back);
  }
}

// Chooses the area for the one front culling that all sheets share: the union of what the
// cutscene's fresh sheets need, or the plain view when nothing was added.
engine::Rect PaperRenderFeature::PaperRenderPass::FrontWindow(const engine::Rect& view) const {
  LevelManager* levels = GlobalManagers::levelManager();
  PlayerManager* players = GlobalManagers::playerManager();
  const PlayerCamera* camera = players ? players->playerCamera() : nullptr;
  bool any = false;
  engine::Rect window;
  // The first rectangle replaces the window instead of joining it; otherwise the default rectangle
  // would be part of the union.
  auto grow = [&](const engine::Rect& r) {
    if (!any)
      window = r;
    else
      MathUtils::Encapsulate(window, r);
    any = true;
  };
  // A cutscene frames its sheets as it likes (moved, turned, scaled): each sheet fresh this frame
  // culls what the view covers of it, and all of it while the camera pans or the sheet is drawn
  // fresh by force, so its picture is whole wherever the shot goes next.
  if (levels && levels->isInCutsceneLevel())
    for (size_t i = 0; i < m_PaperSheets.size(); ++i) {
      if (!m_PaperRenderList[i].paperVisible) continue;
      const PaperSheet& sheet = *m_PaperSheets[i];
      grow(InSheet(sheet, view));
      if ((camera && camera->isPanning()) || sheet.isForcingRender()) {
        const engine::RectInt& cells = sheet.boundsRect_raw();
        grow(engine::Rect(float(cells.x), float(cells.y), float(cells.width), float(cells.height)));
      }
    }
  if (!any) window = view;
  // In play, where the sheets beside the active one are drawn from their cached pictures, the
  // window reaches ahead of a pan so what comes into view is already in the picture.
  PaperManager* paper = GlobalManagers::paperManager();
  // The reach grows with the pan and the frame time: a delta of (10, 0), a velocity offset of 2
  // and a frame of 0.02 seconds give (0.4, 0).
  if (levels && levels->isInGameplayLevel() && camera && paper && paper->cachedAdjacentPapers())
    MathUtils::Expand(window, camera->panningDelta() * (paper->cullingVelocityOffset() * engine::Time::deltaTime()));
  return window;
}

// Returns the box, in the sheet's own space, around a world rectangle. All four corners are needed
// because a turned sheet can put its extremes at any of them: a 2 by 2 rectangle seen from a sheet
// turned by 45 degrees needs a box about 2.83 wide.
engine::Rect PaperRenderFeature::PaperRenderPass::InSheet(const PaperSheet& sheet, const engine::Rect& rect) {
  const engine::Transform& t = sheet.transform();
  engine::Rect out;
  const float xs[2] = {rect.xMin(), rect.xMax()}, ys[2] = {rect.yMin(), rect.yMax()};
  for (int k = 0; k < 4; ++k) {
    // The low bit of k picks the x and the high bit the y, so k = 2 is the minimum x with the
    // maximum y.
    const Vector3 p = t.InverseTransformPoint(Vector3(xs[k & 1], ys[k >> 1], 0));
    if (k == 0)
      out = engine::Rect::MinMaxRect(p.x, p.y, p.x, p.y);
    else
      MathUtils::Encapsulate(out, p.x, p.y);
  }
  return out;
}

// Culls each side once for all sheets, with a window wide enough for those drawn fresh, where
// RenderPerPaper culls for each sheet.
void PaperRenderFeature::PaperRenderPass::RenderShared(engine::RenderContext& context) {
  PaperManager& paper = *GlobalManagers::paperManager();
  const Vector2 frontOffset = ToVector(paper.GetPaperSideOffset(PaperSide::Front));
  const Vector2 backOffset = ToVector(paper.GetPaperSideOffset(PaperSide::Back));
  const uint32_t shadows = paper.foregroundShadowsCullingMask | paper.backgroundShadowsCullingMask;
  const float depth = paper.paperCameraDepthOffset().z;
  const engine::Rect view = ViewRect();
  const engine::Rect front = FrontWindow(view);
  // The view takes half the height as its orthographic size; a window of no height falls back to
  // an aspect of 1.
  const float fh = front.height;
  Cull(context, Planes(front.center() + frontOffset, fh * 0.5f, fh > 0 ? front.width / fh : 1.0f, depth),
       shadows | paper.frontCullingMask, m_FrontResults);
  // The back window spans the sheets with a flap in view, in any scene: a folded sheet drawn fresh
  // outside a gameplay or cutscene level still shows its flaps.
  bool any = false;
  engine::Rect window;
  for (size_t i = 0; i < m_PaperSheets.size(); ++i) {
    // A sheet drawn from its cache gets no fold flags and does not widen the back window.
    if (!m_PaperRenderList[i].paperVisible) continue;
    if (!MarkFoldsInView(*m_PaperSheets[i], m_PaperRenderList[i], view)) continue;
    // The whole sheet is added, not just its flaps, so one visible flap brings in everything
    // behind that sheet.
    const engine::Rect& bounds = m_PaperSheets[i]->GetRenderBounds();
    if (!any)
      window = bounds;
    else
      MathUtils::Encapsulate(window, bounds);
    any = true;
  }
  // With no flap in view the results are emptied, as they would otherwise still hold an earlier
  // culling.
  if (any) {
    const float h = window.height;
    Cull(context, Planes(window.center() + backOffset, h * 0.5f, h > 0 ? window.width / h : 1.0f, depth),
         shadows | paper.backCullingMask, m_BackResults);
  } else {
    m_BackResults.Clear();
  }
  // Runs after both cullings, because the sheets share their results, and includes the sheets that
  // are not fresh.
  for (size_t i = 0; i < m_PaperSheets.size(); ++i) {
    m_PaperSheets[i]->Render(m_PaperRenderList[i], m_CameraData, context, m_FrontResults, m_BackResults);
  }
}
