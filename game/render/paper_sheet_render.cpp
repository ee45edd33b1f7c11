// The drawing half of PaperSheet: its per-frame and cached side textures, the decision to render
// fresh or from the cache, and the draw of its front mesh, fold shadows and back flaps. It lives
// with the render because it drives the side renderers; the sheet itself only calls in.

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/color_grading.h"
#include "engine/render/render_device.h"
#include "engine/render/shader_property.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "fmt/format.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/level_section_side.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_materials.h"
#include "game/render/paper_material.h"
#include "game/render/paper_side_renderer.h"

using engine::Vector2Int;

namespace {
// What the table keeps for each live texture: the creation time for the debug text, and the exact
// bits added to s_RTAproxMem, so that release subtracts the same amount.
struct TextureRecord {
  double created = 0;
  uint64_t bits = 0;
};
// Never destroyed: sheets that outlive the function statics (a level held by a static, torn down
// at exit) still release their textures through it.
std::map<const engine::RenderTexture*, TextureRecord>& Table() {
  static auto* s_RTTable = new std::map<const engine::RenderTexture*, TextureRecord>();
  return *s_RTTable;
}
const int kMainTex = engine::ShaderProperty::ToID("_MainTex");
const int kColor = engine::ShaderProperty::ToID("_Color");
const int kTargetTextureAlt = engine::ShaderProperty::ToID("_TargetTextureAlt");
const int kTargetTexture = engine::ShaderProperty::ToID("_TargetTexture");
const int kFoldHighlight = engine::ShaderProperty::ToID("_FoldHighlight");
const int kLUTSample = engine::ShaderProperty::ToID("_LUTSample");
const int kLUTHasSample = engine::ShaderProperty::ToID("_LUTHasSample");

// A sheet without a material modifier draws with the default paper (its grain and tint) and the
// default fold shadow.
const engine::Material* DefaultPaperMaterial() {
  return engine::RenderAssets::Get().FindMaterial(PaperMaterialModifier::kDefaultPaperMaterial);
}
const engine::Material* DefaultShadowMaterial() {
  return engine::RenderAssets::Get().FindMaterial(PaperMaterialModifier::kDefaultShadowMaterial);
}

float Now() { return float(engine::Time::realtimeSinceStartup()); }

// Rebuilt from world position, rotation and scale, so a shear that a rotated child gets from an
// unevenly scaled parent is not carried into the draw.
engine::Matrix4x4 MatrixOf(const engine::Component& c) {
  const engine::Transform& t = c.transform();
  return engine::Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
}

// A display that reports no refresh rate (0 under Xvfb) counts as 60 Hz.
int GameFrameRate() {
  GameManager* game = GlobalManagers::gameManager();
  const int rate = game ? game->frameRate() : 60;
  return rate > 0 ? rate : 60;
}
}  // namespace

// ---- Texture factory ----------------------------------------------------------------------------

std::unique_ptr<engine::RenderTexture> PaperSheet::GetRenderTexture(engine::RenderDevice& device,
                                                                    const PaperRenderFeature::TextureDescriptor& d,
                                                                    bool /*temporal*/, std::string name) {
  auto texture = std::make_unique<engine::RenderTexture>(device, d.descriptor, std::move(name));
  // The device may settle on another format than the one asked for. The memory estimate below uses
  // the format the texture really has, while the depth bits come from the descriptor.
  if (texture->Format() != d.descriptor.format)
    engine::Log::Info("Format changed: {0} -> {1}", engine::FormatName(d.descriptor.format),
                      engine::FormatName(texture->Format()));
  // Widened to 64 bits before multiplying. A 1024 x 512 texture with 32 colour bits and 24 depth
  // bits counts as 524288 * 56 = 29360128 bits.
  const uint64_t bits = uint64_t(texture->Width()) * uint64_t(texture->Height()) *
                        uint64_t(engine::FormatBits(texture->Format()) + d.depthBits);
  Table()[texture.get()] = {engine::Time::realtimeSinceStartup(), bits};
  s_RTAproxMem += bits;
  return texture;
}

void PaperSheet::ReleaseRenderTexture(std::unique_ptr<engine::RenderTexture>& texture, bool /*temporal*/) {
  // A null pointer is accepted, so callers can release textures they may never have made.
  if (!texture) return;
  auto it = Table().find(texture.get());
  if (it == Table().end()) {
    engine::Log::Warning("Trying to release RT not created with PaperSheet");
    return;
  }
  // The total is unsigned, so the subtraction is capped at what is left and ends at zero instead
  // of wrapping to a huge number.
  s_RTAproxMem -= std::min(s_RTAproxMem, it->second.bits);
  // The record goes before the texture, because the table's key is the raw address and
  // GetDebugRTText reads through every key it finds.
  Table().erase(it);
  texture.reset();
}

size_t PaperSheet::renderTextureCount() { return Table().size(); }

std::string PaperSheet::GetDebugRTText() {
  // The total is kept in bits: times 0.125 gives bytes, and the division gives decimal megabytes.
  // The 29360128 bits of the example above print as 3.67 MB.
  std::string text = fmt::format("{:.2f} MB", double(s_RTAproxMem) * 0.125 / 1000000.0);
  for (const auto& [texture, record] : Table()) {
    const std::string size = fmt::format("{{{:<4}, {:<4}}}", texture->Width(), texture->Height());
    text += fmt::format("\n{:<10} {} : {:06.2f} @ {}", engine::FormatName(texture->Format()), size, record.created,
                        texture->Name());
  }
  return text;
}

// Drops only the cached copies that outlast a frame. The textures a fresh render draws into belong
// to m_RenderingTextures and go through FreeRenderingTextures. The list is emptied too, since
// PrepareCachedRenderTextures compares its length with the number of copies it needs.
void PaperSheet::ClearRenderTextures() {
  ReleaseRenderTexture(m_FrontRenderTexture, false);
  for (auto& t : m_BackRenderTextures) ReleaseRenderTexture(t, false);
  m_BackRenderTextures.clear();
}

// The holder object itself stays, so the next fresh render prepares its textures again without
// making a new holder.
void PaperSheet::FreeRenderingTextures() {
  if (m_RenderingTextures) m_RenderingTextures->FreeAll();
}

// ---- Sizes, bounds, visibility ------------------------------------------------------------------

LevelSectionReference* PaperSheet::sectionReference() const {
  return gameObject() ? gameObject()->GetComponentInParent<LevelSectionReference>() : nullptr;
}

uint32_t PaperSheet::renderingLayerBit() const {
  LevelManager* levels = GlobalManagers::levelManager();
  const int index = levels ? levels->GetLevelSectionIndex(sectionReference()) : -1;
  // A sheet whose section is not found gets all bits, so the layer mask excludes nothing that has
  // any bit set. The index is wrapped to 0..31 to keep the shift defined: section 33 gets bit 1
  // and therefore shares its mask with section 1.
  return index < 0 ? 0xFFFFFFFFu : (1u << (uint32_t(index) & 31u));
}

void PaperSheet::CalculateRenderBounds() {
  const engine::RectInt& r = m_BoundsRect;
  const engine::Transform& t = transform();
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  const float xs[2] = {float(r.x), float(r.x + r.width)}, ys[2] = {float(r.y), float(r.y + r.height)};
  // Bit 0 of i picks the x edge and bit 1 the y edge, so i = 2 is the near x with the far y. The
  // first corner seeds the box; starting from zero would stretch it to the world origin. The
  // result is axis-aligned, so a 10 x 10 sheet turned by 45 degrees at scale 1 gets a box about
  // 14.1 wide.
  for (int i = 0; i < 4; ++i) {
    const engine::Vector3 p = t.TransformPoint(engine::Vector3(xs[i & 1], ys[i >> 1], 0));
    if (i == 0) {
      xMin = xMax = p.x, yMin = yMax = p.y;
      continue;
    }
    xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x), yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
  }
  m_RenderBoundsCached = engine::Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

// Only the change from visible to hidden does work: it gives back both the cached copies and the
// rendering textures. On the way back nothing is made here; PrepareCachedRenderTextures finds the
// copies gone, makes them anew and forces a fresh render.
void PaperSheet::SetVisibleByPlayerCamera(bool visible) {
  if (visible == m_IsVisibleByPlayerCamera) return;
  m_IsVisibleByPlayerCamera = visible;
  if (visible) return;
  ClearRenderTextures();
  FreeRenderingTextures();
}

namespace {
// The paper side renderer that draws a side; the levels know it only as its base.
PaperSideRenderer* SideRenderer(const LevelSectionSide* side) {
  // Null when there is no side or its renderer is of another class; Render then skips drawing that
  // side's content but still draws the meshes.
  return side ? dynamic_cast<PaperSideRenderer*>(side->paperRenderer()) : nullptr;
}

// The scale of a sheet's textures when it is not forced: reduced, twice for a sheet whose
// section is neither active nor neighbouring.
float AdjacentScale(const PaperSheet& sheet) {
  PaperManager* paper = GlobalManagers::paperManager();
  LevelManager* levels = GlobalManagers::levelManager();
  const float scale = paper ? paper->adjacentResolutionScale() : 1.0f;
  const LevelSectionReference* section = sheet.sectionReference();
  const bool secondary = levels && section && levels->sections().IsSectionActive(section, true);
  // With a scale of 0.5, a 1024 pixel side becomes 512 for an active or neighbouring section and
  // 256 for the others. A sheet without a section, or a game without a level manager, takes the
  // squared scale as well.
  return secondary ? scale : scale * scale;
}

Vector2Int Scaled(Vector2Int size, float scale) {
  // Rounds up and never goes below one pixel: 5 pixels at 0.25 become 2, and a size of 0 becomes
  // 1, so a texture can still be made.
  return {std::max(1, int(std::ceil(float(size.x) * scale))), std::max(1, int(std::ceil(float(size.y) * scale)))};
}
}  // namespace

Vector2Int PaperSheet::GetTextureSize(float orthographicSize) const {
  const Vector2Int size =
      PaperRenderFeature::GetRenderTextureSize(m_BoundsRect.width, m_BoundsRect.height, orthographicSize);
  // A forced sheet gets full resolution. PrepareCachedRenderTextures does not call this, because
  // its size must not depend on m_ForceRender: it sets that flag itself, and copies that changed
  // size with it would be thrown away and remade.
  return m_ForceRender ? size : Scaled(size, AdjacentScale(*this));
}

// ---- Fresh or cached ----------------------------------------------------------------------------

bool PaperSheet::WillRender(int renderCount) const {
  PaperManager* paper = GlobalManagers::paperManager();
  const int budget = paper ? paper->maxRenderPaperCount() : 1;
  // Once the frame's budget is spent only a forced sheet still renders, so forced sheets can take
  // the frame above the budget. With a budget of 2, the call with renderCount 2 is the first to be
  // turned down.
  if (renderCount >= budget) return m_ForceRender;
  LevelManager* levels = GlobalManagers::levelManager();
  const LevelSectionReference* section = sectionReference();
  const bool active = levels && section && levels->sections().IsSectionActive(section, false);
  // The active section aims at the game's frame rate, any other at the adjacent cap. A cap of 10
  // lets a sheet render again once more than 0.1 seconds have passed since its last fresh render.
  int fps = active ? GameFrameRate() : (paper ? paper->adjacentFPSCap() : 0);
  if (fps <= 0) fps = active ? 60 : 1;  // an unknown rate never stalls the sheet
  return (Now() - m_LastRenderTime > 1.0f / float(fps)) || m_ForceRender;
}

// Returns whether the sheet renders its sides fresh this frame. Render takes its fresh path only
// if the colour texture exists, so this has to run before it. The decision reads m_ForceRender, so
// a force set by PrepareCachedRenderTextures counts only for calls made after it.
bool PaperSheet::PrepareRenderingTextures(engine::RenderDevice& device, int renderCount,
                                          const RenderCameraData& camera) {
  if (!m_RenderingTextures) m_RenderingTextures = std::make_unique<PaperRenderTextures>(this);
  if (WillRender(renderCount)) {
    PaperManager* paper = GlobalManagers::paperManager();
    const bool caching = paper && paper->IsCachingPapers();
    m_RenderingTextures->PrepareTextures(device, camera.orthographicSize, caching && !m_ForceRender);
    return true;
  }
  // A sheet that skips this frame keeps its rendering textures while the player camera sees it,
  // because pictures kept in them can be reused by a later render.
  if (!m_IsVisibleByPlayerCamera) FreeRenderingTextures();
  return false;
}

void PaperSheet::PrepareCachedRenderTextures(engine::RenderDevice& device, const RenderCameraData& camera) {
  PaperManager* paper = GlobalManagers::paperManager();
  if (!paper || !paper->IsCachingPapers()) {
    // Without caching there is no copy to fall back on, so the sheet is forced at each call and
    // any copies left from before are released.
    m_ForceRender = true;
    ClearRenderTextures();
    return;
  }
  const Vector2Int size =
      Scaled(PaperRenderFeature::GetRenderTextureSize(m_BoundsRect.width, m_BoundsRect.height, camera.orthographicSize),
             AdjacentScale(*this));
  // The copies are only blitted into and sampled, so they take the low-quality descriptor and do
  // not force a depth buffer.
  const auto descriptor = PaperRenderFeature::GetRenderTextureDescriptor(size.x, size.y, false, true, false);
  // The front takes the first count and each back submesh one more: three flaps give four
  // textures. Flap i is kept in slot i + 1, which Render relies on in both of its paths.
  size_t expected = 1;
  if (const PolygonComplexMesh* back = m_BackPolygonMesh.Get())
    if (!back->renderMesh().Empty() && back->renderSubmeshCount() > 0) expected += back->renderSubmeshCount();
  // New textures hold no picture yet, so making them also forces a fresh render to fill them. The
  // old ones go through ReleaseRenderTexture to keep the table and the memory total right.
  auto makeBacks = [&] {
    for (auto& t : m_BackRenderTextures) ReleaseRenderTexture(t, false);
    m_BackRenderTextures.clear();
    for (size_t i = 0; i < expected; ++i)
      m_BackRenderTextures.push_back(GetRenderTexture(device, descriptor, false, "PaperBackCache"));
    m_ForceRender = true;
  };
  // The backs are always made at the front's size, so checking the front's size covers them. When
  // only the number of flaps changed, say from 2 to 3 after a new fold, the front copy stays and
  // the backs alone are remade.
  if (m_FrontRenderTexture && m_FrontRenderTexture->Width() == size.x && m_FrontRenderTexture->Height() == size.y) {
    if (m_BackRenderTextures.size() != expected) makeBacks();
    return;
  }
  // The old set is released before the new one is made, so the two never occupy memory together.
  ClearRenderTextures();
  m_FrontRenderTexture = GetRenderTexture(device, descriptor, false, "PaperFrontCache");
  makeBacks();
}

// ---- Drawing ------------------------------------------------------------------------------------

void PaperSheet::Render(const PaperRenderState& state, const RenderCameraData& camera, engine::RenderContext& context,
                        const engine::CullingResults& front, const engine::CullingResults& back) {
  m_WasFrameRendered = true;
  if (!m_Command) m_Command = std::make_unique<engine::CommandBuffer>(PaperManager::SheetName(this));
  engine::CommandBuffer& cmd = *m_Command;
  PaperManager* paper = GlobalManagers::paperManager();
  const bool caching = paper && paper->IsCachingPapers();
  LevelSectionReference* reference = sectionReference();
  LevelSection* section = reference ? reference->levelSection() : nullptr;
  PaperSideRenderer* frontRenderer = SideRenderer(section ? section->frontSide() : nullptr);
  PaperSideRenderer* backRenderer = SideRenderer(section ? section->backSide() : nullptr);
  const uint32_t bit = renderingLayerBit();
  PolygonMesh* frontMesh = m_FrontPolygonMesh.Get();
  PolygonComplexMesh* backMesh = m_BackPolygonMesh.Get();
  PolygonComplexMesh* shadowMesh = m_ShadowsPolygonMesh.Get();
  const size_t flaps = backMesh ? backMesh->renderSubmeshCount() : 0;
  // The blocks only grow. After an unfold the spare ones stay for the next fold, and the loops
  // below stop at the current number of flaps.
  if (m_BackBlocks.size() < flaps) m_BackBlocks.resize(flaps);
  // The sides draw with the sheet's paper material and the values its modifier wrote; only the
  // flaps show the fold highlight.
  const PaperSheetMaterials* materials = gameObject() ? gameObject()->GetComponent<PaperSheetMaterials>() : nullptr;
  const engine::Material* frontMaterial = materials ? materials->MaterialFor(PaperSide::Front) : DefaultPaperMaterial();
  const engine::Material* backMaterial = materials ? materials->MaterialFor(PaperSide::Back) : DefaultPaperMaterial();
  const engine::Material* shadowMaterial = materials ? materials->ShadowMaterial() : DefaultShadowMaterial();
  const engine::MaterialPropertyBlock* shadowBlock = materials ? materials->ShadowBlock() : nullptr;
  // The material is chosen by comparing the mesh's address: the front mesh, the back mesh, and
  // anything else counts as the fold shadows.
  auto draw = [&](const EditableMesh& mesh, int submesh, const engine::MaterialPropertyBlock* block) {
    const engine::Material* material =
        &mesh == frontMesh ? frontMaterial : (&mesh == backMesh ? backMaterial : shadowMaterial);
    cmd.DrawMesh(mesh.renderMesh(), MatrixOf(mesh), material, submesh, block);
  };
  // Side renderers run their own command buffer at once on the same context. What is recorded here
  // must therefore be executed before the next side is rendered: when flaps share one colour
  // texture, a draw still waiting would show the following flap's picture.
  auto flush = [&] {
    context.ExecuteCommandBuffer(cmd);
    cmd.Clear();
  };
  // The sheet's grade, baked into one table on the device (shared by the sheets that have it).
  const engine::ColorGrade* grade = materials ? materials->Grade() : nullptr;
  const engine::TextureHandle gradeTable =
      grade ? engine::BakedColorGrades::Shared().Texture(context.Device(), *grade) : engine::TextureHandle{};
  auto useTexture = [&](engine::MaterialPropertyBlock& block, const engine::RenderTexture* texture) {
    // The block's address tells the side. Any block other than m_FrontBlock, the reverse view's
    // included, takes the back side's values and keeps its fold highlight.
    const bool front = &block == &m_FrontBlock;
    const engine::MaterialPropertyBlock* values =
        materials ? materials->BlockFor(front ? PaperSide::Front : PaperSide::Back) : nullptr;
    // Each use starts from the modifier's values or from an empty block, so a texture or grade set
    // in an earlier frame cannot linger once the sheet stops using it.
    if (values)
      block = *values;
    else
      block.Clear();
    if (front) block.SetFloat(kFoldHighlight, 0);
    if (texture) block.SetTexture(kMainTex, texture->ColorTexture());
    if (gradeTable) {
      block.SetTexture(kLUTSample, gradeTable);
      block.SetFloat(kLUTHasSample, 1);
    }
    return &block;
  };
  engine::RenderTexture* picture = m_RenderingTextures ? m_RenderingTextures->colorTexture() : nullptr;

  if (state.paperVisible && picture) {
    // WillRender measures the sheet's waiting time from this stamp. The cached path leaves it
    // alone, so a sheet drawn from its copies keeps getting older.
    m_LastRenderTime = Now();
    const Vector2Int size = GetTextureSize(camera.orthographicSize);
    const bool keep = PaperRenderTextures::s_RenderOnlyChanged;
    // Draws one picture of a side unless a dry run of it gives the fingerprint it was drawn with.
    auto renderSide = [&](PaperSideRenderer& renderer, engine::RenderTexture& target,
                          const engine::CullingResults& results, float rotation, size_t index) {
      if (keep) {
        engine::RenderDevice& device = context.Device();
        // The dry run repeats the real call with the same arguments, so the fingerprint stands for
        // what the real one would draw. Each picture has its own index, and so its own remembered
        // fingerprint; when that is unchanged the target keeps its content and the second call is
        // skipped.
        device.BeginFingerprint();
        renderer.RenderSide(context, target, results, bit, m_BoundsRect, size, rotation, m_RenderingTextures.get());
        if (!m_RenderingTextures->PictureChanged(index, device.EndFingerprint())) return;
      }
      renderer.RenderSide(context, target, results, bit, m_BoundsRect, size, rotation, m_RenderingTextures.get());
    };
    if (frontMesh && !frontMesh->renderMesh().Empty()) {
      if (frontRenderer) renderSide(*frontRenderer, *picture, front, 0, PaperRenderTextures::kFrontPicture);
      // The cached copy is refreshed even from a kept picture: it may have been made anew since.
      if (m_FrontRenderTexture) cmd.Blit(*picture, m_FrontRenderTexture.get());
      cmd.SetGlobalTexture(kTargetTexture, *picture);
      cmd.SetCameraTarget();
      cmd.SetCameraView();
      draw(*frontMesh, 0, useTexture(m_FrontBlock, picture));
      flush();
      // The reverse view: the active paper's back side shows through its front as the view fades in.
      engine::RenderTexture* alt = m_RenderingTextures->colorAltTexture();
      const MapOfTheReverseController* reverse = MapOfTheReverseController::Current();
      if (alt && backRenderer && reverse) {
        // The back is drawn on the front mesh here, not on a turned flap, so its sorting rotation
        // is 0. It needs its own target because the front's picture may be kept for the next
        // frame.
        renderSide(*backRenderer, *alt, back, 0, PaperRenderTextures::kReversePicture);
        cmd.SetGlobalTexture(kTargetTextureAlt, *alt);
        cmd.SetCameraTarget();
        cmd.SetCameraView();
        // One block serves every sheet. It is refilled by useTexture and flushed within this
        // branch, so no sheet's values reach another sheet's draw.
        static engine::MaterialPropertyBlock s_ReverseBlock;
        useTexture(s_ReverseBlock, alt)->SetColor(kColor, engine::Color(1, 1, 1, reverse->currentFade()));
        draw(*frontMesh, 0, &s_ReverseBlock);
        flush();
      }
    }
    // The fold shadows come after the front and before the flaps, so they are laid over the sheet
    // and the flaps are then drawn over them.
    if (shadowMesh && !shadowMesh->renderMesh().Empty()) {
      draw(*shadowMesh, -1, shadowBlock);
      flush();
    }
    if (backMesh && flaps > 0) {
      const PaperSheetCollisions* c = m_PaperSheetCollisions.get();
      for (size_t i = 0; i < flaps; ++i) {
        // Slot 0 is not a flap's, so flap 0 reads slot 1. Without caching the list is empty and
        // this is null.
        const engine::RenderTexture* cached =
            i + 1 < m_BackRenderTextures.size() ? m_BackRenderTextures[i + 1].get() : nullptr;
        // A missing mark counts as out of view, so a mark list shorter than the flaps is harmless.
        // A sheet without a section skips this test and draws its flaps below with the texture as
        // it stands.
        if (section && (i >= state.foldVisible.size() || !state.foldVisible[i])) {
          // A flap the culling left out is not rendered again, but it is still drawn: from its
          // copy of the last render it had. Without a copy it has no picture this frame (and the
          // culling found it out of view).
          if (!cached) continue;
          cmd.SetGlobalTexture(kTargetTexture, *cached);
          draw(*backMesh, int(i), useTexture(m_BackBlocks[i], cached));
          flush();
          continue;
        }
        // Each flap keeps its own picture; without keeping, they take turns in the colour texture.
        engine::RenderTexture* flap = keep ? m_RenderingTextures->flapTexture(context.Device(), i) : picture;
        if (!flap) flap = picture;
        if (section) {
          // The fold's turn goes to the side renderer, which rotates its sorting axis by it, so
          // that objects on a turned flap overlap in the order that fits the flap.
          const float rotation = c ? c->RotateByVisualFold(0, int(i)) : 0.0f;
          if (backRenderer)
            renderSide(*backRenderer, *flap, back, rotation, PaperRenderTextures::kFirstFlapPicture + i);
          // Copied while the flap's picture is intact: the next flap may be rendered into the same
          // texture. The copy is what the culled-out branch above and the cached path draw later.
          if (caching && cached) cmd.Blit(*flap, m_BackRenderTextures[i + 1].get());
          cmd.SetCameraTarget();
          cmd.SetCameraView();
          cmd.SetGlobalTexture(kTargetTexture, *flap);
        }
        draw(*backMesh, int(i), useTexture(m_BackBlocks[i], flap));
        flush();
      }
    }
    // Cleared only after a fresh render. A forced sheet that ends up in the cached path stays
    // forced and asks again next frame.
    m_ForceRender = false;
    return;
  }

  // From the cache: the textures of the last fresh render, nothing rendered again.
  if (frontMesh && !frontMesh->renderMesh().Empty()) {
    draw(*frontMesh, 0, useTexture(m_FrontBlock, m_FrontRenderTexture.get()));
    flush();
  }
  if (shadowMesh && !shadowMesh->renderMesh().Empty()) {
    draw(*shadowMesh, -1, shadowBlock);
    flush();
  }
  // All flaps are drawn here whatever their visibility marks, since sampling a copy renders no
  // side content. A flap without a copy passes null, and useTexture then sets no picture for it.
  for (size_t i = 0; backMesh && i < flaps; ++i) {
    const engine::RenderTexture* cached =
        i + 1 < m_BackRenderTextures.size() ? m_BackRenderTextures[i + 1].get() : nullptr;
    draw(*backMesh, int(i), useTexture(m_BackBlocks[i], cached));
    flush();
  }
}
