#include "game/puzzles/domino_tiles.h"

#include <vector>

#include "engine/serialize/reflect.h"
#include "game/actors/actor_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"

PF_REGISTER_TYPE(DominoStaticTileActor, "Project.DominoStaticTileActor", GameActor)

void DominoStaticTileActor::DeclareFields(engine::Fields<DominoStaticTileActor>& f) {
  f.Add("m_TileNumber", &DominoStaticTileActor::m_TileNumber)
      .Add("m_OnSfx", &DominoStaticTileActor::m_OnSfx)
      .Add("m_OffSfx", &DominoStaticTileActor::m_OffSfx);
}

void DominoStaticTileActor::OnEnable() {
  GameActor::OnEnable();
  if (!GlobalManagers::isPlaying()) return;
  DominoController::Instance().Register(this);
  m_Registered = true;
  SetFootprintDirty();
}

void DominoStaticTileActor::OnDisable() {
  GameActor::OnDisable();
  if (m_Registered) DominoController::Instance().Unregister(this);
  m_Registered = false;
  if (GlobalManagers::isPlaying()) SetFootprintDirty();
}

engine::Vector2Int DominoStaticTileActor::GetDominoPosition() const {
  const MapTransform* t = mapTransform();
  return t ? MapUtils::GetPaperGameplayNodePosition(t->mapPosition()) : engine::Vector2Int();
}

// Interim: until the paper handles' holding state reaches the tiles, a back tile under a held fold
// still links; the visible node is the whole test.
bool DominoStaticTileActor::CanBeLinked() const { return IsNodeVisible(); }

bool DominoStaticTileActor::CanBeUnlinked() const {
  MapManager* map = GlobalManagers::isPlaying() ? GlobalManagers::mapManager() : nullptr;
  if (!map || !activePaperSheet()) return true;
  std::vector<MapModifier*> modifiers;
  map->GetMapModifierModifyingPosition(GetDominoPosition(), modifiers);
  return modifiers.size() < 2;
}

void DominoStaticTileActor::SetModifierType(NodeModifierType type) {
  if (MapModifier* m = mapModifier()) m->SetModifierType(type);
  SetFootprintDirty();
}

void DominoStaticTileActor::OnActivateDomino() {
  m_DominoActive = true;
  SetModifierType(NodeModifierType::Combine);
  ActorUtils::PostSound(m_OnSfx);
}

void DominoStaticTileActor::OnDeactivateDomino() {
  m_DominoActive = false;
  SetModifierType(NodeModifierType::Ignore);
  LevelManager* levels = GlobalManagers::isPlaying() ? GlobalManagers::levelManager() : nullptr;
  if (levels && levels->isPreparingLevelScene()) return;
  ActorUtils::PostSound(m_OffSfx);
}
