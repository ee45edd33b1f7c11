/*
 * Carries a change of point offsets to the rest of the game. A point has a gameplay offset, which
 * the fold solution and the map follow, and a visual offset, which is drawn and may lag behind it
 * during an eased unfold. Callers write the gameplay offset first and then commit it: the commit
 * solves the sheet again, marks the changed map cells dirty and raises the change event. Both
 * unfolds use that same commit, while a restore checks all its records, hands them to the sheet
 * controllers and has the map rebuilt at the end.
 */
#include "game/paper/paper_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/object_template.h"
#include "engine/async/wait.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/core/list_pool.h"
#include "game/core/routine_starter.h"
#include "game/host/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"

using engine::Vector2;
using engine::Vector2Int;

PF_REGISTER_TYPE(PaperManager, "Project.PaperManager", GlobalManagers::Manager)

namespace {
// A quality-specific default made of one value holds for the Low level only.
template <class T>
QualitySpecificValue<T> LowOnly(T value) {
  return QualitySpecificValue<T>(
      std::vector<typename QualitySpecificValue<T>::TargetElement>{{QualityTarget::Low, value}});
}
}  // namespace

PaperManager::PaperManager()
    : m_HandleAnimationCurve(engine::AnimationCurve::EaseInOut(0, 1, 1, 1)),
      m_PaperEventFlashCurve(engine::AnimationCurve::EaseInOut(0, 1, 1, 1)),
      m_DefaultTextureMultiplier(LowOnly(1.0f)),
      m_CutsceneTextureMultiplier(LowOnly(2.5f)),
      m_AdjacentFPSCap(LowOnly(0.1f)),
      m_AdjacentResolutionScale(LowOnly(0.5f)),
      m_MaxRenderPaperCount(LowOnly(1)),
      m_CachedAdjacentPapers(LowOnly(false)) {}

// Each string names a field to the reflection independently of the C++ member:
// m_FirstSortingLayer, for one, fills firstSortingLayerName. A member can be renamed while its
// string stays. The two animation curves are not listed, so they keep what the constructor or a
// setter gave them.
void PaperManager::DeclareFields(engine::Fields<PaperManager>& f) {
  f.Add("m_UsePointHandle", &PaperManager::m_UsePointHandle)
      .Add("m_UseLineHandle", &PaperManager::m_UseLineHandle)
      .Add("m_HandleSize", &PaperManager::m_HandleSize)
      .Add("m_HandleCornerMinMaxAngle", &PaperManager::m_HandleCornerMinMaxAngle)
      .Add("m_HandleEdgeMinMaxAngle", &PaperManager::m_HandleEdgeMinMaxAngle)
      .Add("m_HandleMinFoldMagnitude", &PaperManager::m_HandleMinFoldMagnitude)
      .Add("m_HandleAnimationTimeScale", &PaperManager::m_HandleAnimationTimeScale)
      .Add("m_HandleHighlightPriority", &PaperManager::m_HandleHighlightPriority)
      .Add("m_HandleCornerHighlightPrefab", &PaperManager::m_HandleCornerHighlightPrefab)
      .Add("m_HandleEdgeHighlightPrefab", &PaperManager::m_HandleEdgeHighlightPrefab)
      .Add("m_PaperDragEvent", &PaperManager::m_PaperDragEvent)
      .Add("m_PaperReleaseEvent", &PaperManager::m_PaperReleaseEvent)
      .Add("m_PaperSideDistance", &PaperManager::m_PaperSideDistance)
      .Add("m_RenderTextureScale", &PaperManager::renderTextureScale)
      .Add("m_DefaultTextureMultiplier", &PaperManager::m_DefaultTextureMultiplier)
      .Add("m_CutsceneTextureMultiplier", &PaperManager::m_CutsceneTextureMultiplier)
      .Add("m_OthographicSizeSteps", &PaperManager::m_OthographicSizeSteps)
      .Add("m_DepthBufferPrecision", &PaperManager::m_DepthBufferPrecision)
      .Add("m_CullingVelocityOffset", &PaperManager::m_CullingVelocityOffset)
      .Add("m_PaperDropShadowDistance", &PaperManager::m_PaperDropShadowDistance)
      .Add("m_CameraDistance", &PaperManager::m_CameraDistance)
      .Add("m_PaperCameraDistance", &PaperManager::m_PaperCameraDistance)
      .Add("m_CullingPerPaper", &PaperManager::cullingPerPaper)
      .Add("m_FrustrumCulling", &PaperManager::frustrumCulling)
      .Add("m_ReverseCulling", &PaperManager::reverseCulling)
      .Add("m_FrontCullingMask", &PaperManager::frontCullingMask)
      .Add("m_BackCullingMask", &PaperManager::backCullingMask)
      .Add("m_ForegroundShadowsCullingMask", &PaperManager::foregroundShadowsCullingMask)
      .Add("m_BackgroundShadowsCullingMask", &PaperManager::backgroundShadowsCullingMask)
      .Add("m_AdjacentFPSCap", &PaperManager::m_AdjacentFPSCap)
      .Add("m_AdjacentResolutionScale", &PaperManager::m_AdjacentResolutionScale)
      .Add("m_MaxRenderPaperCount", &PaperManager::m_MaxRenderPaperCount)
      .Add("m_CachedAdjacentPapers", &PaperManager::m_CachedAdjacentPapers)
      .Add("m_FirstSortingLayer", &PaperManager::firstSortingLayerName)
      .Add("m_LastSortingLayer", &PaperManager::lastSortingLayerName)
      .Add("m_BackgroundShadowsSortingLayer", &PaperManager::backgroundShadowsSortingLayerName)
      .Add("m_ForegroundShadowsSortingLayer", &PaperManager::foregroundShadowsSortingLayerName)
      .Add("m_ForegroundShadowOccluderSortingLayer", &PaperManager::foregroundShadowOccluderSortingLayerName)
      .Add("m_UnderwaterSortingLayer", &PaperManager::underwaterSortingLayerName)
      .Add("m_OceanWaterSortingLayer", &PaperManager::oceanWaterSortingLayerName)
      .Add("m_ForegroundShadowMaskMaterial", &PaperManager::foregroundShadowMaskMaterial);
}

// ---- Settings -----------------------------------------------------------------------------------

engine::GameObject* PaperManager::InstantiateHandleHighlighter(bool corner, engine::Transform& parent) {
  const engine::ObjectTemplate* t = (corner ? m_HandleCornerHighlightPrefab : m_HandleEdgeHighlightPrefab).Get();
  // One flag for each kind, so a missing corner template does not silence the warning about the
  // edge one. Nothing here clears a flag again, which keeps the log quiet when many handles ask.
  bool& warned = corner ? m_WarnedCornerHighlightPrefab : m_WarnedEdgeHighlightPrefab;
  if (!t) {
    if (!warned)
      engine::Log::Warning("The paper manager has no {0} highlighter template: those handles show no visuals",
                           corner ? "corner" : "edge");
    warned = true;
    return nullptr;
  }
  // The template reader says what is wrong with a template that cannot be placed.
  return t->Instantiate(&parent);
}

// The flag is written before the event, so a listener that reads it back gets the new choice. The
// event is raised even when the value stays the same.
void PaperManager::SetUsePointHandle(bool value) {
  m_UsePointHandle = value;
  onChangeHandleType.Raise();
}

void PaperManager::SetUseLineHandle(bool value) {
  m_UseLineHandle = value;
  onChangeHandleType.Raise();
}

// The angles are stored in degrees and converted only by their accessors: 30 here reads back as
// about 0.524 radians. Unlike the handle type setters, this raises no event.
void PaperManager::SetHandleSettings(float size, float cornerDegrees, float edgeDegrees, float minFoldMagnitude) {
  m_HandleSize = size;
  m_HandleCornerMinMaxAngle = cornerDegrees;
  m_HandleEdgeMinMaxAngle = edgeDegrees;
  m_HandleMinFoldMagnitude = minFoldMagnitude;
}

// The time of the last key serves as the duration, which measures from time 0. A curve without
// keys lasts 0.
float PaperManager::GetPaperEventFlashAnimationDuration() const {
  const int n = m_PaperEventFlashCurve.length();
  return n > 0 ? m_PaperEventFlashCurve[n - 1].time : 0;
}

// With the default distance of 1000, the front lies at (1000, 1000) and the back at (-1000,
// -1000), so the two sides are 2000 apart on each axis.
Vector2Int PaperManager::GetPaperSideOffset(PaperSide side) const {
  const int d = m_PaperSideDistance;
  switch (side) {
    case PaperSide::Front: return {d, d};
    case PaperSide::Back: return {-d, -d};
  }
  return {};
}

// The product is cut to a whole number: a fraction of 0.1 gives 6 at 60 frames per second and 2 at
// 25. Without a game manager the rate counts as 0, and so does the cap.
int PaperManager::adjacentFPSCap() const {
  GameManager* game = GlobalManagers::gameManager();
  const float rate = game ? float(game->frameRate()) : 0;
  return int(m_AdjacentFPSCap.GetValue() * rate);
}

// ---- Notifications ------------------------------------------------------------------------------

void PaperManager::NotifyChangePaperPoint(PaperSheet* sheet, int paperPointIndex) {
  if (!sheet) return;
  const PaperSheetCollisions* collisions = sheet->collisions();
  // Without collisions there are no fold areas to compare, so the whole sheet is marked instead of
  // the changed cells.
  if (!collisions) {
    PaperLinks::SetMapDirty(sheet->boundsRect(), false);
    sheet->UpdateGameplayColliders();
    onPaperChange.Raise(sheet, paperPointIndex);
    return;
  }
  // Only the cells the commit changes are rebuilt: those of each fold that is not the same after
  // the solve as before it, where it lay and where it lies, with a ring (the cells beside a flap
  // share their edges with it). The ring must lie under no fold, or a cell there would write its
  // shared edge with its own fold where a full pass has the neighbour's: the area of any fold
  // within two cells of a marked one is marked too.
  using FoldArea = PaperSheetCollisions::FoldArea;
  ListPool<FoldArea>::List areas = ListPool<FoldArea>::Get();
  ListPool<uint8_t>::List marked = ListPool<uint8_t>::Get();
  // The old areas have to be read before the solve replaces them. Both sets share one list:
  // indices below `before` are the folds as they lay, the others the folds as they lie now.
  collisions->AppendGameplayFoldAreas(*areas);
  const size_t before = areas->size();
  sheet->UpdateGameplayColliders();
  collisions->AppendGameplayFoldAreas(*areas);
  const std::vector<FoldArea>& all = *areas;
  // Each area is looked up in the other half of the list, and one without an equal there has
  // changed. With A and B before and A and C after, the list is A, B, A, C and the marks are 0, 1,
  // 0, 1: B's old place and C's new one both need a rebuild.
  for (size_t i = 0; i < all.size(); ++i) {
    const auto others = i < before ? all.begin() + std::ptrdiff_t(before) : all.begin();
    const auto othersEnd = i < before ? all.end() : all.begin() + std::ptrdiff_t(before);
    marked->push_back(std::find(others, othersEnd, all[i]) == othersEnd);
  }
  // The test is strict and must hold on both axes. If a.xMax is 4, a rectangle starting at x = 5
  // is near and one starting at x = 6 is not.
  auto near = [](const MathUtils::SimpleRectInt& a, const MathUtils::SimpleRectInt& b) {
    return a.xMin - 2 < b.xMax && b.xMin < a.xMax + 2 && a.yMin - 2 < b.yMax && b.yMin < a.yMax + 2;
  };
  // Marks spread until a round adds none, because a newly marked area can have neighbours of its
  // own: if A is marked, B is near A and C is near B, then C is marked too, though it may be far
  // from A. Marks are only ever added, so the loop ends.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = 0; j < all.size() && !(*marked)[i]; ++j)
        if ((*marked)[j] && near(all[i].cells, all[j].cells)) (*marked)[i] = grew = true;
  }
  // When the solve changed no fold, nothing is marked here, yet the change event below is still
  // raised.
  for (size_t i = 0; i < all.size(); ++i)
    if ((*marked)[i]) PaperLinks::SetMapDirty(all[i].cells, true);
  // The pooled lists go back before the event, so a listener that commits another point can draw
  // on them again. No reference into them may be used after this.
  ListPool<uint8_t>::Release(marked);
  ListPool<FoldArea>::Release(areas);
  onPaperChange.Raise(sheet, paperPointIndex);
}

// The drawn offset has no part in the fold solution or the map, so neither is touched.
void PaperManager::NotifyVisualChangePaperPoint(PaperSheet* sheet, int paperPointIndex) {
  onPaperVisualChange.Raise(sheet, paperPointIndex);
}

// A missing audio system or an empty event name skips only the sound; the listeners are told
// either way. The same holds for the dragging and end notifications.
void PaperManager::NotifyHandleBeginDrag(PaperSheet* sheet, PaperHandle* handle) {
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance(); audio && !m_PaperDragEvent.empty())
    audio->PostEvent(m_PaperDragEvent);
  onPaperHandleBeginDrag.Raise(sheet, handle);
}

void PaperManager::NotifyHandleDragging(PaperSheet* sheet, float deltaSpeed, PaperHandle* handle) {
  // A movement of 10 gives s = 1, so pitch 1 and volume 0.6, the upper limit. A movement of 2
  // gives s = 0.2: the pitch stays at its floor of 0.4 while the volume drops to 0.2. A pointer at
  // rest makes the volume 0 without stopping the event.
  const float s = deltaSpeed / 10;
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance(); audio && !m_PaperDragEvent.empty()) {
    audio->SetEventParameter(m_PaperDragEvent, engine::AudioMiddleware::kPitchParameter, std::clamp(s, 0.4f, 1.3f));
    audio->SetEventParameter(m_PaperDragEvent, engine::AudioMiddleware::kVolumeParameter, std::clamp(s, 0.0f, 0.6f));
  }
  onPaperHandleDragging.Raise(sheet, handle);
}

void PaperManager::NotifyHandleEndDrag(PaperSheet* sheet, PaperHandle* handle) {
  // The drag sound posted at the grab is stopped here, before the release sound, so a begun drag
  // has to be closed with this call.
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance()) {
    if (!m_PaperDragEvent.empty()) audio->StopEvent(m_PaperDragEvent);
    if (!m_PaperReleaseEvent.empty()) audio->PostEvent(m_PaperReleaseEvent);
  }
  onPaperHandleEndDrag.Raise(sheet, handle);
}

void PaperManager::NotifyHandleFold(PaperSheet* sheet, PaperHandle* handle) { onPaperHandleFold.Raise(sheet, handle); }

void PaperManager::NotifyHandleUnfold(PaperSheet* sheet, PaperHandle* handle) {
  onPaperHandleUnfold.Raise(sheet, handle);
}

// ---- Sections and sheets ------------------------------------------------------------------------

std::string PaperManager::SheetName(const PaperSheet* sheet) {
  if (!sheet) return "none";
  if (auto* section = sheet->gameObject()->GetComponentInParent<LevelSectionReference>())
    return section->gameObject()->Name();
  return sheet->gameObject()->Name();
}

// The locks are bare point indices without a sheet, so they can only be meant for the active
// section: point 3 locked there leaves point 3 of every other sheet free to unfold.
bool PaperManager::IsLockedPoint(bool activeSection, int index) const {
  return activeSection &&
         std::find(m_LockedPaperPoints.begin(), m_LockedPaperPoints.end(), index) != m_LockedPaperPoints.end();
}

// ---- Unfold-all ---------------------------------------------------------------------------------

void PaperManager::UnfoldAllPapers(bool includeActive) {
  LevelManager* levels = GlobalManagers::levelManager();
  if (levels) {
    LevelSectionReference* active = levels->GetActiveSection();
    for (int s = 0; s < levels->levelSectionReferenceCount(); ++s) {
      LevelSectionReference* section = levels->GetLevelSectionReferenceByIndex(s);
      // The null test keeps an empty slot from passing as the active section when no section is
      // active.
      const bool isActive = section && section == active;
      if (isActive && !includeActive) continue;
      PaperSheet* sheet = section ? section->paperSheet() : nullptr;
      if (!sheet) continue;
      for (int i = 0; i < sheet->pointsCount(); ++i) {
        if (IsLockedPoint(isActive, i)) continue;
        PaperPoint* p = sheet->GetPointAt(i);
        // Both offsets go to zero together, so the sheet is drawn flat at once with no easing.
        // They must be written before the commit, which solves from them.
        p->SetGameplayPositionOffset({});
        p->SetVisualPositionOffset({});
        NotifyChangePaperPoint(sheet, i);
      }
      // The handles take their state from the points, so this comes after the whole loop.
      // Resetting them can commit points again, hence the collider updates that follow.
      if (PaperSheetUI* ui = PaperSheetController::UIOf(sheet)) ui->RestoreStates();
      sheet->UpdateGameplayColliders();
      sheet->UpdateVisualColliders(true);
    }
  }
  // The locks serve for one unfold. They are dropped even when the active section was left out or
  // there is no level manager.
  m_LockedPaperPoints.clear();
}

// The gameplay offsets go to zero and are committed at once, so folding logic and map see flat
// paper from the start, and only the drawing eases behind. The locks are kept for now, since the
// routines read them each frame.
void PaperManager::UnfoldAllPapersAnimated(float speed) {
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  LevelSectionReference* active = levels->GetActiveSection();
  for (int s = 0; s < levels->levelSectionReferenceCount(); ++s) {
    LevelSectionReference* section = levels->GetLevelSectionReferenceByIndex(s);
    PaperSheet* sheet = section ? section->paperSheet() : nullptr;
    if (!sheet) continue;
    const bool isActive = section == active;
    for (int i = 0; i < sheet->pointsCount(); ++i) {
      if (IsLockedPoint(isActive, i)) continue;
      sheet->GetPointAt(i)->SetGameplayPositionOffset({});
      NotifyChangePaperPoint(sheet, i);
    }
    // The handles are reset from the points once the drawn offsets are down: reset now, from the
    // drawn offsets still folded, they would commit those folds again.
    sheet->UpdateGameplayColliders();
    // The routine belongs to the sheet: a level unloaded mid-ease takes it along.
    StartRoutine(UnfoldAnimated(sheet, speed, isActive), sheet);
  }
}

// `wasActive` is fixed at the start, so a change of the active section during the ease does not
// change whether the sheet's locked points are held.
engine::Routine PaperManager::UnfoldAnimated(PaperSheet* sheet, float speed, bool wasActive) {
  while (true) {
    // exp(-4.605171) is 0.01, so after `speed` seconds 1% of an offset is left. The exponents add
    // up over the frames, which makes the pace independent of the frame rate. With `speed` 1 and a
    // frame of 1/60 s, k is about 0.074.
    const float k = engine::Mathf::Clamp01(1.0f - std::exp(-4.605171f * engine::Time::deltaTime() / speed));
    bool done = true;
    for (int i = 0; i < sheet->pointsCount(); ++i) {
      if (IsLockedPoint(wasActive, i)) continue;
      PaperPoint* p = sheet->GetPointAt(i);
      const Vector2 v = p->visualPositionOffset();
      const Vector2 next = v + (Vector2() - v) * k;
      // The decay alone would never arrive at zero, so an offset shorter than 0.1 (0.01 squared)
      // is set to it. An offset of length 20 still measures 0.2 after `speed` seconds and needs
      // about 15% longer, so `speed` is no strict limit.
      if (next.SqrMagnitude() < 0.01f) {
        p->SetVisualPositionOffset({});
      } else {
        p->SetVisualPositionOffset(next);
        done = false;
      }
    }
    // Tested before the wait, so a sheet that is already flat finishes in its first pass without
    // losing a frame.
    if (done) break;
    co_await engine::NextFrame{};
  }
  if (PaperSheetUI* ui = PaperSheetController::UIOf(sheet)) ui->RestoreStates();
  sheet->UpdateVisualColliders(true);
  LevelManager* levels = GlobalManagers::levelManager();
  // Only the routine of the sheet that is active at this moment drops the locks; one that ends
  // sooner on another sheet leaves them in place.
  if (levels && (levels->GetActiveSection() ? levels->GetActiveSection()->paperSheet() : nullptr) == sheet)
    m_LockedPaperPoints.clear();
}

// ---- Save ---------------------------------------------------------------------------------------

void PaperManager::CaptureSaveState(SaveRecords::LevelStateData& levelData) {
  // The list exists from here on, even if it stays empty. A restore tells an empty list from none
  // at all: without one it leaves the paper alone.
  levelData.paperData.emplace();
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  for (int s = 0; s < levels->levelSectionReferenceCount(); ++s) {
    LevelSectionReference* section = levels->GetLevelSectionReferenceByIndex(s);
    // A record also stands for the visit: the restore marks each recorded section as visited, so
    // an unvisited one must not be written.
    if (!section || !section->visited()) continue;
    PaperSheet* sheet = section->paperSheet();
    if (!sheet) continue;
    if (PaperSheetController* controller = sheet->controller())
      levelData.paperData->push_back(controller->PopulateSaveData());
  }
}

namespace {

// Why a paper record can't be restored onto its sheet, or empty when it can. A point restored where
// no fold could have put it (a record edited, or damaged) would leave the sheet in a shape that its
// solver, meshes and map were never made for.
std::string PaperRecordFault(const SaveRecords::PaperData& record, PaperSheet& sheet) {
  // The count is compared first because the loop below uses the record's positions to fetch points
  // from the sheet.
  if (int(record.paperPoints.size()) != sheet.pointsCount())
    return engine::Format("has {0} points where its sheet has {1}", record.paperPoints.size(), sheet.pointsCount());
  // A fold lays a point over the sheet: its place stays within the sheet's rectangle grown by its own size.
  const engine::RectInt& r = sheet.boundsRect_raw();
  // The sums are made in 64 bits because an offset from a damaged record could overflow an int.
  // The minimum of 1 leaves some reach to a sheet without width or height.
  const int64_t width = std::max(1, r.width), height = std::max(1, r.height);
  for (size_t i = 0; i < record.paperPoints.size(); ++i) {
    const auto& e = record.paperPoints[i];
    if (e.index != int(i)) return engine::Format("lists point {0} in place {1}", e.index, i);
    const PaperPoint* p = sheet.GetPointAt(int(i));
    const int64_t x = int64_t(p->startPosition().x) + e.xOffset, y = int64_t(p->startPosition().y) + e.yOffset;
    // The limits themselves are allowed. For a sheet at x = 0 with width 10, x may run from -10 to
    // 20: a point starting at 10 may move by -20 but not by -21.
    if (x < int64_t(r.x) - width || x > int64_t(r.x) + 2 * width || y < int64_t(r.y) - height ||
        y > int64_t(r.y) + 2 * height)
      return engine::Format("moves point {0} by ({1}, {2}), off its sheet", i, e.xOffset, e.yOffset);
  }
  return {};
}

}  // namespace

void PaperManager::RestoreSaveState(const SaveRecords::LevelStateData& levelData) {
  if (!levelData.paperData) return;
  LevelManager* levels = GlobalManagers::levelManager();
  // A drag under way would commit its fold over the restored paper when it ends.
  for (int s = 0; levels && s < levels->levelSectionReferenceCount(); ++s) {
    // This covers every section of the level, not just those with a record, since a drag may be
    // held on any sheet.
    LevelSectionReference* section = levels->GetLevelSectionReferenceByIndex(s);
    PaperSheet* sheet = section ? section->paperSheet() : nullptr;
    if (PaperSheetUI* ui = sheet ? PaperSheetController::UIOf(sheet) : nullptr) ui->CancelDrags();
  }
  // Every record is checked before any is applied: a bad one leaves the paper as the level starts.
  std::vector<std::string> names;
  for (const SaveRecords::PaperData& record : *levelData.paperData) {
    LevelSectionReference* section = levels ? levels->GetLevelSectionReferenceByName(record.name) : nullptr;
    PaperSheet* sheet = section ? section->paperSheet() : nullptr;
    std::string fault = sheet ? PaperRecordFault(record, *sheet) : std::string();
    // Only a known section can be given twice. An unknown name is no fault even when repeated; the
    // second loop skips it with a warning.
    if (section && std::find(names.begin(), names.end(), record.name) != names.end()) fault = "is given twice";
    names.push_back(record.name);
    if (!fault.empty()) {
      engine::Log::Error("RestoreSaveState: the paper record of {0} {1}; the level's paper starts fresh", record.name,
                         fault);
      // Nothing has been written from the records yet, so the good ones before the bad one leave
      // no trace, and no section is marked visited.
      UnfoldAllPapers(true);
      PaperLinks::UpdateMapNow();
      return;
    }
  }
  for (const SaveRecords::PaperData& record : *levelData.paperData) {
    LevelSectionReference* section = levels ? levels->GetLevelSectionReferenceByName(record.name) : nullptr;
    if (!section) {
      engine::Log::Warning("RestoreSaveState: {0} is not part of registered level sections", record.name);
      continue;
    }
    // Set before the sheet is looked at, so a known section without a sheet still counts as
    // visited.
    section->SetVisited();
    PaperSheet* sheet = section->paperSheet();
    if (!sheet) continue;
    // Both offsets of every point, then the handles reset (which re-commits every unblocked one).
    if (PaperSheetController* controller = sheet->controller()) controller->RestoreSaveData(record);
    // The colliders are brought up to date after the controller has written the points and reset
    // the handles, so they follow the final offsets.
    sheet->UpdateVisualColliders(true);
    sheet->UpdateGameplayColliders();
  }
  // One rebuild after the last sheet, rather than one for each, so the map matches the restored
  // folds when this returns.
  PaperLinks::UpdateMapNow();
}
