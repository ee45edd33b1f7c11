// The drawing half of the paper manager: the render settings the paper pass reads, the culling
// of the level's sheets against a camera and the player camera's visibility pass.

#include <climits>

#include "engine/math/bounds.h"
#include "engine/render/renderable.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"

// The multiplier follows the kind of level, and a missing level manager counts as not being in a
// cutscene, so the default multiplier applies then.
float PaperManager::GetRenderTextureScale() const {
  LevelManager* levels = GlobalManagers::levelManager();
  const bool cutscene = levels && levels->isInCutsceneLevel();
  return renderTextureScale *
         (cutscene ? m_CutsceneTextureMultiplier.GetValue() : m_DefaultTextureMultiplier.GetValue());
}

namespace {
// An empty name and a name the sorting layers don't know both give the caller's fallback, so
// callers can't tell the two apart. The Exists test comes first so that ValueOf is only asked
// about known names.
int LayerValue(const std::string& name, int none) {
  return !name.empty() && engine::SortingLayers::Exists(name) ? engine::SortingLayers::ValueOf(name) : none;
}
}  // namespace

// The fallback is the lowest int here and the highest int for the last layer, so a name left empty
// leaves the layer range open at that end.
int PaperManager::firstSortingLayer() const { return LayerValue(firstSortingLayerName, INT_MIN); }
int PaperManager::lastSortingLayer() const { return LayerValue(lastSortingLayerName, INT_MAX); }
int PaperManager::backgroundShadowsSortingLayer() const {
  return LayerValue(backgroundShadowsSortingLayerName, kNoSortingLayer);
}
int PaperManager::foregroundShadowsSortingLayer() const {
  return LayerValue(foregroundShadowsSortingLayerName, kNoSortingLayer);
}
int PaperManager::shadowGroundOccluderSortingLayer() const {
  return LayerValue(foregroundShadowOccluderSortingLayerName, kNoSortingLayer);
}
int PaperManager::underwaterSortingLayer() const { return LayerValue(underwaterSortingLayerName, kNoSortingLayer); }
int PaperManager::oceanWaterSortingLayer() const { return LayerValue(oceanWaterSortingLayerName, kNoSortingLayer); }

// A cutscene level switches caching off whatever the quality setting says; without a level manager
// the setting alone decides.
bool PaperManager::IsCachingPapers() const {
  LevelManager* levels = GlobalManagers::levelManager();
  return !(levels && levels->isInCutsceneLevel()) && m_CachedAdjacentPapers.GetValue();
}

// Stores the four values as given, without a range check, each replacing the whole quality value
// held before.
void PaperManager::SetRenderSettings(int maxRenderPaperCount, bool cachedAdjacentPapers, float adjacentResolutionScale,
                                     float adjacentFPSCap) {
  m_MaxRenderPaperCount = QualitySpecificValue<int>(maxRenderPaperCount);
  m_CachedAdjacentPapers = QualitySpecificValue<bool>(cachedAdjacentPapers);
  m_AdjacentResolutionScale = QualitySpecificValue<float>(adjacentResolutionScale);
  m_AdjacentFPSCap = QualitySpecificValue<float>(adjacentFPSCap);
}

// The box is flat at z 0, so the sheet's own depth plays no part in the test, and the planes must
// be in the same space as the render bounds.
bool PaperManager::IsPaperSheetVisibleByCameraPlanes(const PaperSheet& sheet, const engine::FrustumPlanes& planes) {
  const engine::Rect& r = sheet.GetRenderBounds();
  engine::Bounds box;
  box.SetMinMax({r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMax(), 0});
  return engine::TestPlanesAABB(planes, box);
}

// Appends to the list without clearing it, so a caller that reuses one must empty it first. Sheets
// come out in section order, and their player visibility flags stay untouched.
void PaperManager::CullPaperSheets(const engine::FrustumPlanes& planes, std::vector<PaperSheet*>& out) const {
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  const LevelSectionRegistry& sections = levels->sections();
  for (int i = 0; i < sections.count(); ++i) {
    LevelSectionReference* section = sections.GetByIndex(i);
    PaperSheet* sheet = section ? section->paperSheet() : nullptr;
    if (!sheet || !sheet->gameObject()->activeInHierarchy() || !sheet->enabled()) continue;
    if (IsPaperSheetVisibleByCameraPlanes(*sheet, planes)) out.push_back(sheet);
  }
}

// Works only while the player camera is panning; at other times the flags keep what the last pass
// gave them. Listeners hear about changes only, so a sheet seen in two passes running raises
// nothing the second time.
void PaperManager::UpdatePaperVisiblity() {
  LevelManager* levels = GlobalManagers::levelManager();
  const PaperPlayer* player = PaperPlayer::Bound();
  const engine::Camera* camera = player ? player->camera() : nullptr;
  if (!camera || !player->isCameraPanning() || !levels) return;
  const engine::Vector3 at = camera->transform().position();
  // The 2D view holds just x and y, so the camera's z goes to the plane calculation separately,
  // together with the clip distances.
  engine::Camera2D view;
  view.position = {at.x, at.y};
  view.orthographicSize = camera->orthographicSize;
  const float aspect = engine::Camera2D::Aspect({engine::Screen::width(), engine::Screen::height()});
  const engine::FrustumPlanes planes =
      engine::CalculateFrustumPlanes(view, aspect, at.z, camera->nearClipPlane, camera->farClipPlane);
  const LevelSectionRegistry& sections = levels->sections();
  for (int i = 0; i < sections.count(); ++i) {
    LevelSectionReference* section = sections.GetByIndex(i);
    PaperSheet* sheet = section ? section->paperSheet() : nullptr;
    if (!sheet) continue;
    // An inactive or disabled sheet counts as unseen rather than being skipped, so one switched
    // off while visible still gets its flag cleared and its event raised.
    const bool seen = sheet->gameObject()->activeInHierarchy() && sheet->enabled() &&
                      IsPaperSheetVisibleByCameraPlanes(*sheet, planes);
    if (seen && !sheet->isVisibleByPlayerCamera()) {
      // The flag is set before the event, so a listener that reads it finds the new state, and the
      // forced render comes after the listeners have run.
      sheet->SetVisibleByPlayerCamera(true);
      onPaperVisiblityChange.Raise(sheet, -1);
      sheet->ForceRender();
    } else if (!seen && sheet->isVisibleByPlayerCamera()) {
      sheet->SetVisibleByPlayerCamera(false);
      onPaperVisiblityChange.Raise(sheet, -1);
    }
  }
}
