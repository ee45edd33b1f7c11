/*
 * Ties two kinds of tile actor to the domino controller. Each registers when enabled during play
 * and unregisters when disabled; in between, the controller asks for its cell and whether it may
 * link, and reports changes through the activate and deactivate calls. Both kinds hand those calls
 * to SwitchTile, which sets the modifier type, marks the tile's cell for a rebuild and plays the
 * sound. The controller holds plain pointers, so a registered tile has to be taken out before it
 * goes away.
 */
#include "game/puzzles/domino_tiles.h"

#include <vector>

#include "engine/serialize/reflect.h"
#include "game/actors/actor_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"

PF_REGISTER_TYPE(DominoStaticTileActor, "Project.DominoStaticTileActor", GameActor)
PF_REGISTER_TYPE(DraggableDominoTileActor, "Project.DraggableDominoTileActor", DraggableActor)

namespace {

// What both tiles share: where they count on the paper, whether they may leave a link, and what
// a link switches.
engine::Vector2Int DominoPosition(const GameActor& tile) {
  const MapTransform* t = tile.mapTransform();
  // A tile without a map transform counts as standing at (0, 0).
  return t ? MapUtils::GetPaperGameplayNodePosition(t->mapPosition()) : engine::Vector2Int();
}

// Nothing but the tile itself acts on its cell.
bool TileCanBeUnlinked(const GameActor& tile) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  // Without a running map or a sheet there is nothing that could hold the tile, so it is free to
  // leave.
  if (!map || !tile.activePaperSheet()) return true;
  std::vector<MapModifier*> modifiers;
  map->GetMapModifierModifyingPosition(DominoPosition(tile), modifiers);
  // The tile's own modifier accounts for one entry, so a count of 0 or 1 lets it go and a second
  // modifier on the cell pins it.
  return modifiers.size() < 2;
}

void SetTileModifierType(GameActor& tile, NodeModifierType type) {
  if (MapModifier* m = tile.mapModifier()) m->SetModifierType(type);
}

// A linked tile's modifier acts on its cell (combined with the node's own); an unlinked one's is
// ignored. Either way its cell is rebuilt and its sound plays (the off sound not while a level scene
// is being prepared).
void SwitchTile(GameActor& tile, bool& active, bool on, const std::string& onSfx, const std::string& offSfx) {
  active = on;
  SetTileModifierType(tile, on ? NodeModifierType::Combine : NodeModifierType::Ignore);
  if (MapManager* map = GlobalManagers::mapManager()) map->SetMapDirty(tile.GetWorldCollisionsRect(false), true);
  // The modifier and the dirty cell are dealt with by now, so the early return below skips nothing
  // but the sound.
  if (!on) {
    LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
    if (levels && levels->isPreparingLevelScene()) return;
  }
  ActorUtils::PostSound(on ? onSfx : offSfx);
}

}  // namespace

void DominoStaticTileActor::DeclareFields(engine::Fields<DominoStaticTileActor>& f) {
  f.Add("m_TileNumber", &DominoStaticTileActor::m_TileNumber)
      .Add("m_OnSfx", &DominoStaticTileActor::m_OnSfx)
      .Add("m_OffSfx", &DominoStaticTileActor::m_OffSfx);
}

void DominoStaticTileActor::OnEnable() {
  GameActor::OnEnable();
  if (!GlobalManagers::isPlaying()) return;
  DominoController::Instance().Register(this);
  // Enabling outside play returns before this point, and the flag lets OnDisable undo a
  // registration just when one was made.
  m_Registered = true;
  SetFootprintDirty();
}

void DominoStaticTileActor::OnDisable() {
  GameActor::OnDisable();
  // This goes by the flag and not by whether play is running, so a tile disabled after play has
  // stopped still leaves the controller, which outlives it. If the tile was linked, Unregister
  // also calls OnDeactivateDomino, which resets the modifier.
  if (m_Registered) DominoController::Instance().Unregister(this);
  m_Registered = false;
  if (GlobalManagers::isPlaying()) SetFootprintDirty();
}

engine::Vector2Int DominoStaticTileActor::GetDominoPosition() const { return DominoPosition(*this); }

// The flag is worked out afresh at each call. It ends up true just for a back tile whose given
// fold has a handle that is being held; a fold index of -1, no sheet or no handle leaves it false.
void DominoStaticTileActor::ValidateBlockedHandle(PaperSheet* sheet, int foldIndex) {
  GameActor::ValidateBlockedHandle(sheet, foldIndex);
  m_BeingMovedByHandle = false;
  const MapTransform* t = mapTransform();
  if (foldIndex == -1 || !sheet || !t || !t->mapPosition().isBackPosition()) return;
  PaperSheetUI* ui = PaperSheetController::UIOf(sheet);
  const PaperHandle* handle = ui ? ui->GetHandleByGameplayFoldIndex(foldIndex) : nullptr;
  m_BeingMovedByHandle = handle && handle->isHolding();
}

bool DominoStaticTileActor::CanBeLinked() const {
  const MapTransform* t = mapTransform();
  PaperSheet* sheet = activePaperSheet();
  const PaperHandle* handle = blockedPaperHandle();
  // For a back tile with a blocked handle, the handle's paper point alone decides: visibility and
  // the moved flag are not consulted, and a point that cannot be found counts as not held.
  if (sheet && handle && t && t->mapPosition().isBackPosition()) {
    const PaperPoint* point = sheet->GetPointAt(handle->paperPointIndex());
    return !(point && point->isBeingHolded);
  }
  return IsNodeVisible() && !m_BeingMovedByHandle;
}

bool DominoStaticTileActor::CanBeUnlinked() const { return TileCanBeUnlinked(*this); }

void DominoStaticTileActor::OnActivateDomino() { SwitchTile(*this, m_DominoActive, true, m_OnSfx, m_OffSfx); }

void DominoStaticTileActor::OnDeactivateDomino() { SwitchTile(*this, m_DominoActive, false, m_OnSfx, m_OffSfx); }

// ---- Draggable tile ------------------------------------------------------------------------------

void DraggableDominoTileActor::DeclareFields(engine::Fields<DraggableDominoTileActor>& f) {
  f.Add("m_TileNumber", &DraggableDominoTileActor::m_TileNumber)
      .Add("m_OnSfx", &DraggableDominoTileActor::m_OnSfx)
      .Add("m_OffSfx", &DraggableDominoTileActor::m_OffSfx);
}

void DraggableDominoTileActor::OnEnable() {
  DraggableActor::OnEnable();
  if (!GlobalManagers::isPlaying()) return;
  // The controller enters new tiles as inactive and calls them on a change, so without this the
  // modifier would keep its earlier type until the first link.
  SetTileModifierType(*this, NodeModifierType::Ignore);
  DominoController::Instance().Register(this);
  m_Registered = true;
  SetFootprintDirty();
}

void DraggableDominoTileActor::OnDisable() {
  DraggableActor::OnDisable();
  // As with the printed tile, the flag decides, so the controller is not left with a pointer to a
  // disabled tile.
  if (m_Registered) DominoController::Instance().Unregister(this);
  m_Registered = false;
  if (GlobalManagers::isPlaying()) SetFootprintDirty();
}

bool DraggableDominoTileActor::CanBeGrabbed() const {
  // This asks the controller, whose check includes the tile's own CanBeUnlinked and then looks at
  // the neighbours it is linked through. A tile that is not in the table passes, so an unlinked
  // one stays grabbable as far as the base class allows.
  return DraggableActor::CanBeGrabbed() && DominoController::Instance().CanBeUnlinked(this);
}

engine::Vector2Int DraggableDominoTileActor::GetDominoPosition() const { return DominoPosition(*this); }

bool DraggableDominoTileActor::CanBeUnlinked() const { return TileCanBeUnlinked(*this); }

void DraggableDominoTileActor::OnActivateDomino() { SwitchTile(*this, m_DominoActive, true, m_OnSfx, m_OffSfx); }

void DraggableDominoTileActor::OnDeactivateDomino() { SwitchTile(*this, m_DominoActive, false, m_OnSfx, m_OffSfx); }
