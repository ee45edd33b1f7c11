/*
 * Polls the fold key each frame and toggles the fold at point 0 of the active section's sheet. The
 * current state is read from the point itself, so nothing is stored here and a second press undoes
 * the first.
 */
#include "game/map/debug_fold_key.h"

#include "engine/base/log.h"
#include "engine/input/input_state.h"
#include "engine/runtime/frame_driver.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"

PF_DEFINE_TYPE(DebugFoldKey, "Project.DebugFoldKey", engine::Component)

void DebugFoldKey::ToggleCornerFold(PaperSheet& sheet) {
  PaperPoint* point = sheet.GetPointAt(0);
  if (!point) return;
  // A zero offset unfolds; the state must be read before the setters change it.
  const engine::Vector2Int offset = point->hasGameplayFold() ? engine::Vector2Int() : engine::Vector2Int(-4, -4);
  point->SetGameplayPositionOffset(offset);
  point->SetVisualPositionOffset(engine::Vector2(offset));
  // Runs before the change is raised, so listeners are called after the collider update.
  sheet.UpdateGameplayColliders();
  if (PaperManager* paper = GlobalManagers::paperManager()) paper->onPaperChange.Raise(&sheet, 0);
  engine::Log::Info("Paper '{0}' {1} at point 0 by ({2}, {3})", sheet.gameObject()->Name(),
                    point->hasGameplayFold() ? "folded" : "unfolded", offset.x, offset.y);
}

void DebugFoldKey::Update() {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  if (!driver || !driver->input().GetKeyDown(kFoldKey)) return;
  LevelManager* levels = GlobalManagers::levelManager();
  // Outside gameplay or during a load the key press is dropped, not kept for later.
  if (!levels || !levels->isInGameplayLevel() || levels->isLoadingScene()) return;
  if (PaperSheet* sheet = MapUtils::GetPaperSheet(levels->GetActiveSection())) ToggleCornerFold(*sheet);
}
