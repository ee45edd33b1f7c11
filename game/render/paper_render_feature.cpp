#include "game/render/paper_render_feature.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/runtime/screen.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

// ---- Sizes and descriptors ----------------------------------------------------------------------

Vector2Int PaperRenderFeature::GetRenderTextureSize(int unitsWidth, int unitsHeight, float orthoSize) {
  PaperManager* paper = GlobalManagers::paperManager();
  const float ts = paper ? paper->GetRenderTextureScale() : 1.0f;
  const float steps = paper ? paper->orthographicSizeSteps() : 1.5f;
  Vector2Int screen = s_ScreenSizeOverride;
  if (screen.x <= 0 && screen.y <= 0) screen = Vector2Int(engine::Screen::width(), engine::Screen::height());
  // A display that does not report its size: the frame the pass last drew.
  if (screen.x <= 0 || screen.y <= 0) screen = s_FrameSize;
  const float w = float(screen.x), h = float(screen.y);
  // A window of no size (minimised, or not there yet) has no pixel density to follow.
  if (!(w >= 1) || !(h >= 1) || unitsWidth <= 0 || unitsHeight <= 0) return {1, 1};
  // The orthographic size rounded down to a power of the steps, at least 0.5.
  const float o = std::fabs(orthoSize);
  float q = 0.5f;
  if (o > 0 && steps > 1) q = std::max(0.5f, std::pow(steps, std::floor(std::log(o) / std::log(steps))));
  else if (o > 0) q = std::max(0.5f, o);
  float width = engine::Mathf::Round(w * (ts * float(unitsWidth) * (h / w)) / q * 0.5f);
  float height = engine::Mathf::Round(ts * float(unitsHeight) * h / q * 0.5f);
  // Never wider or taller than twice the screen, the aspect kept.
  if (width > std::trunc(2 * w)) {
    const float k = (2 * w - width) / width + 1;
    width = engine::Mathf::Round(k * width);
    height = engine::Mathf::Round(k * height);
  }
  if (height > std::trunc(2 * h)) {
    const float k = (2 * h - height) / height + 1;
    width = engine::Mathf::Round(k * width);
    height = engine::Mathf::Round(k * height);
  }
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

PaperRenderFeature::PaperRenderTextures::~PaperRenderTextures() { FreeAll(); }

void PaperRenderFeature::PaperRenderTextures::PrepareTextures(engine::RenderDevice& device, float orthographicSize,
                                                              bool lowQuality) {
  const Vector2Int size = m_PaperSheet->GetTextureSize(orthographicSize);
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionReference* section = m_PaperSheet->sectionReference();
  const bool active = levels && section && levels->sections().IsSectionActive(section, false);
  auto prepare = [&](std::unique_ptr<engine::RenderTexture>& texture, bool shadow, bool forceDepth, const char* name) {
    if (texture && texture->Width() == size.x && texture->Height() == size.y) return;
    PaperSheet::ReleaseRenderTexture(texture, true);
    texture = PaperSheet::GetRenderTexture(device, GetRenderTextureDescriptor(size.x, size.y, shadow, lowQuality, forceDepth),
                                           true, name);
  };
  prepare(m_ColorTexture, false, false, "PaperColor");
  // Interim: the reverse view does not exist yet, so no sheet renders as the active paper and
  // the alternative picture is never made.
  (void)active;
  PaperSheet::ReleaseRenderTexture(m_ColorAltTexture, true);
  prepare(m_TopShadowTexture, true, true, "PaperTopShadow");
  prepare(m_GroundShadowTexture, true, false, "PaperGroundShadow");
  prepare(m_GroundColorTexture, false, false, "PaperGroundColor");
}

void PaperRenderFeature::PaperRenderTextures::FreeAll() {
  for (auto* t : {&m_ColorTexture, &m_ColorAltTexture, &m_TopShadowTexture, &m_GroundShadowTexture, &m_GroundColorTexture})
    PaperSheet::ReleaseRenderTexture(*t, true);
}

// ---- Feature ------------------------------------------------------------------------------------

PaperRenderFeature::PaperRenderFeature() = default;
PaperRenderFeature::~PaperRenderFeature() { Dispose(); }

void PaperRenderFeature::Create(engine::RenderPipeline& pipeline) {
  Dispose();
  m_Pipeline = &pipeline;
  pipeline.AddPass(m_Pass);
  m_BeginToken = pipeline.onBeginCameraRendering.Add(
      [this](engine::RenderContext& context, const engine::CameraData& camera) { m_Pass.OnBeginCameraRendering(context, camera); });
}

void PaperRenderFeature::Dispose() {
  if (!m_Pipeline) return;
  m_Pipeline->onBeginCameraRendering.Remove(m_BeginToken);
  m_Pipeline->RemovePass(m_Pass);
  m_BeginToken = {};
  m_Pipeline = nullptr;
}

// ---- Pass: begin step ---------------------------------------------------------------------------

PaperRenderFeature::PaperRenderPass::PaperRenderPass()
    : engine::RenderPass("PaperRenderPass", engine::RenderPassEvent::BeforeRenderingTransparents) {}

void PaperRenderFeature::PaperRenderPass::OnBeginCameraRendering(engine::RenderContext& context,
                                                                 const engine::CameraData& data) {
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
  m_CameraData.pixelSize = camera.target ? camera.target->Size() : context.Device().FrameSize();
  m_CameraData.aspect = engine::Camera2D::Aspect(m_CameraData.pixelSize);
  s_FrameSize = context.Device().FrameSize();
  // Interim: the game camera stands in for the player camera in the visibility pass.
  if (camera.type == engine::CameraType::Game && data.index == 0) paper->SetPlayerCameraView(camera.view, m_CameraData.aspect);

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
  if (m_PaperRenderList.size() < m_PaperSheets.size()) m_PaperRenderList.resize(m_PaperSheets.size());
  m_StateCount = m_PaperSheets.size();
  for (size_t i = 0; i < m_StateCount; ++i) m_PaperRenderList[i].Reset();
  int renderCount = 0;
  for (PaperSheet* sheet : m_Sorted) {
    sheet->PrepareCachedRenderTextures(context.Device(), m_CameraData);
    const size_t index = size_t(std::find(m_PaperSheets.begin(), m_PaperSheets.end(), sheet) - m_PaperSheets.begin());
    const bool fresh = sheet->PrepareRenderingTextures(context.Device(), renderCount, m_CameraData);
    m_PaperRenderList[index].paperVisible = fresh;
    if (fresh) ++renderCount;
  }
}

// ---- Pass: render step (the side culling) -------------------------------------------------------

void PaperRenderFeature::PaperRenderPass::Execute(engine::RenderContext& context, const engine::CameraData& camera) {
  RenderPapers(context, camera);
}

void PaperRenderFeature::PaperRenderPass::Cull(engine::RenderContext& context, Vector2 center, float orthoSize,
                                               float aspect, float depth, uint32_t layerMask,
                                               engine::CullingResults& results) const {
  engine::CullingParameters parameters;
  parameters.planes = engine::CalculateFrustumPlanes(engine::Camera2D{center, orthoSize}, aspect, depth,
                                                     m_Camera->nearClip, m_Camera->farClip);
  parameters.cullingMask = layerMask;
  context.Cull(parameters, results);
}

void PaperRenderFeature::PaperRenderPass::RenderPapers(engine::RenderContext& context, const engine::CameraData& camera) {
  PaperManager* paper = GlobalManagers::paperManager();
  if (!GlobalManagers::instance() || !paper || !m_Camera || camera.camera != m_Camera || m_PaperSheets.empty()) return;
  if (paper->cullingPerPaper) RenderPerPaper(context);
  else RenderShared(context);
  // The camera's own target and view for what the pipeline draws next.
  context.RestoreCamera();
}

namespace {
// Every visual fold's flap is re-rendered with a fresh side render.
void MarkAllFoldsVisible(const PaperSheet& sheet, PaperRenderFeature::PaperRenderState& state) {
  const PolygonComplexMesh* back = sheet.backPolygonMesh();
  const size_t folds = back ? back->renderSubmeshCount() : 0;
  for (size_t i = state.foldVisible.size(); i < folds; ++i) state.foldVisible.push_back(true);
}
}  // namespace

void PaperRenderFeature::PaperRenderPass::RenderPerPaper(engine::RenderContext& context) {
  PaperManager& paper = *GlobalManagers::paperManager();
  const Vector2Int frontOffset = paper.GetPaperSideOffset(PaperSide::Front);
  const Vector2Int backOffset = paper.GetPaperSideOffset(PaperSide::Back);
  const uint32_t shadows = paper.foregroundShadowsCullingMask | paper.backgroundShadowsCullingMask;
  const float depth = paper.cameraDepthOffset().z;
  for (size_t i = 0; i < m_PaperSheets.size(); ++i) {
    PaperSheet* sheet = m_PaperSheets[i];
    PaperRenderState& state = m_PaperRenderList[i];
    const MathUtils::SimpleRectInt& r = sheet->boundsRect();
    const float width = float(r.xMax - r.xMin), height = float(r.yMax - r.yMin);
    const Vector2 c((float(r.xMin) + float(r.xMax)) * 0.5f, (float(r.yMin) + float(r.yMax)) * 0.5f);
    const float ortho = height * 0.5f;
    const float aspect = height > 0 ? width / height : 1.0f;
    if (state.paperVisible) {
      Cull(context, c + Vector2(float(frontOffset.x), float(frontOffset.y)), ortho, aspect, depth,
           shadows | paper.frontCullingMask, m_FrontResults);
      Cull(context, c + Vector2(float(backOffset.x), float(backOffset.y)), ortho, aspect, depth,
           shadows | paper.backCullingMask, m_BackResults);
      // Every flap of a fresh render is rendered again (the sides were culled around the
      // whole sheet).
      MarkAllFoldsVisible(*sheet, state);
    } else {
      m_FrontResults.Clear();
      m_BackResults.Clear();
    }
    sheet->Render(state, m_CameraData, context, m_FrontResults, m_BackResults);
  }
}

void PaperRenderFeature::PaperRenderPass::RenderShared(engine::RenderContext& context) {
  PaperManager& paper = *GlobalManagers::paperManager();
  LevelManager* levels = GlobalManagers::levelManager();
  const Vector2Int frontOffset = paper.GetPaperSideOffset(PaperSide::Front);
  const Vector2Int backOffset = paper.GetPaperSideOffset(PaperSide::Back);
  const uint32_t shadows = paper.foregroundShadowsCullingMask | paper.backgroundShadowsCullingMask;
  const float depth = paper.paperCameraDepthOffset().z;
  // The camera's view, carried onto each side.
  const Vector2 center(m_CameraData.position.x, m_CameraData.position.y);
  const float ortho = m_CameraData.orthographicSize;
  Cull(context, center + Vector2(float(frontOffset.x), float(frontOffset.y)), ortho, m_CameraData.aspect, depth,
       shadows | paper.frontCullingMask, m_FrontResults);
  // The back window spans the sheets whose flaps show this frame.
  bool any = false;
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  const bool gameplay = levels && (levels->isInGameplayLevel() || levels->isInCutsceneLevel());
  for (size_t i = 0; gameplay && i < m_PaperSheets.size(); ++i) {
    if (!m_PaperRenderList[i].paperVisible) continue;
    const PolygonComplexMesh* back = m_PaperSheets[i]->backPolygonMesh();
    if (!back || back->renderSubmeshCount() == 0) continue;
    MarkAllFoldsVisible(*m_PaperSheets[i], m_PaperRenderList[i]);
    const MathUtils::SimpleRectInt& r = m_PaperSheets[i]->boundsRect();
    if (!any) {
      xMin = float(r.xMin), yMin = float(r.yMin), xMax = float(r.xMax), yMax = float(r.yMax);
    } else {
      xMin = std::min(xMin, float(r.xMin)), yMin = std::min(yMin, float(r.yMin));
      xMax = std::max(xMax, float(r.xMax)), yMax = std::max(yMax, float(r.yMax));
    }
    any = true;
  }
  if (any) {
    const float h = yMax - yMin;
    Cull(context, Vector2((xMin + xMax) * 0.5f + float(backOffset.x), (yMin + yMax) * 0.5f + float(backOffset.y)),
         h * 0.5f, h > 0 ? (xMax - xMin) / h : 1.0f, depth, shadows | paper.backCullingMask, m_BackResults);
  } else {
    m_BackResults.Clear();
  }
  for (size_t i = 0; i < m_PaperSheets.size(); ++i)
    m_PaperSheets[i]->Render(m_PaperRenderList[i], m_CameraData, context, m_FrontResults, m_BackResults);
}
