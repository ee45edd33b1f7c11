/*
 * Looks for the player on the checkpoint's cells when it is enabled and at each early map change.
 * The first hit moves the level's checkpoint, sets m_Used, starts the save and disables the
 * component. That flag then travels through CaptureState and RestoreState, and either RestoreState
 * or the next OnEnable turns a used checkpoint off, whichever order loading takes.
 */
#include "game/save/save_checkpoint.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_utils.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/map/map_utils.h"
#include "game/save/save_manager.h"

PF_REGISTER_TYPE(SaveCheckpoint, "Project.SaveCheckpoint", GameActor)

namespace {
// The constant exists so that registration runs as the program loads. The field name and kind must
// match what CaptureState sets and RestoreState gets.
const bool kStateRegistered =
    StateTypes::RegisterRecord(SaveCheckpoint::kStateTypeName, {{"used", StateField::Kind::Bool, {}}});
}  // namespace

void SaveCheckpoint::DeclareFields(engine::Fields<SaveCheckpoint>& f) {
  f.Add("m_CheckpointName", &SaveCheckpoint::m_CheckpointName);
}

void SaveCheckpoint::OnEnable() {
  GameActor::OnEnable();
  if (m_Used) {
    SetEnabled(false);
    return;
  }
  CheckForPlayerActor();
}

void SaveCheckpoint::OnEarlyMapChanged() {
  GameActor::OnEarlyMapChanged();
  CheckForPlayerActor();
}

void SaveCheckpoint::CheckForPlayerActor() {
  if (m_Used || !enabled() || !GlobalManagers::isPlaying()) return;
  const PlayerManager* players = GlobalManagers::playerManager();
  const PlayerActor* player = players ? players->playerActor() : nullptr;
  const MapManager* map = GlobalManagers::mapManager();
  const MapTransform* t = mapTransform();
  if (!player || !map || !t) return;
  const WorldSide side = t->mapPosition().worldSide;
  const bool onPaper = side == WorldSide::Paper;
  const engine::RectInt rect = GetCollisionsRect();
  const engine::Vector2Int node = t->mapPosition().nodePosition;
  // The rectangle is relative to the node and its maximum is excluded: node x 4 with a range of 0
  // to 2 scans cells 4 and 5.
  for (int y = rect.yMin(); y < rect.yMax(); ++y)
    for (int x = rect.xMin(); x < rect.xMax(); ++x) {
      engine::Vector2Int cell = node + engine::Vector2Int{x, y};
      // A checkpoint on the Paper side skips the fold test and goes straight to the player test.
      if (!onPaper) {
        // A cell off every sheet is skipped; one that the folds of its sheet hide ends the scan.
        const ActorUtils::CellSight sight =
            ActorUtils::SeeCell(MapUtils::GetPaperSheetByNodePosition(engine::Vector2(cell)), side, cell);
        if (sight == ActorUtils::CellSight::NoSheet) continue;
        if (sight != ActorUtils::CellSight::Seen) return;
      }
      if (map->DoesNodePositionContains(cell, player->gameObject())) {
        OnPlayerStanding();
        return;
      }
    }
}

void SaveCheckpoint::OnPlayerStanding() {
  // This method is public, so it guards itself against a second use, which would change the
  // checkpoint and save again.
  if (m_Used) return;
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  if (LevelInstance* level = levels ? levels->levelInstance() : nullptr)
    level->ChangeCheckpoint(m_CheckpointName, true);
  // Used before the save captures the level, so the slot holds it used.
  m_Used = true;
  if (SaveManager* save = GlobalManagers::WhilePlaying<SaveManager>()) save->SaveSlotAsync();
  SetEnabled(false);
}

bool SaveCheckpoint::CaptureState(SaveRecords::ActorState& state) const {
  // Clearing first keeps fields of an earlier record out of this one.
  state = {};
  state.type = kStateTypeName;
  state.Set("used", m_Used);
  return true;
}

void SaveCheckpoint::RestoreState(const SaveRecords::ActorState& state) {
  // Reading into a local leaves m_Used untouched when the record is of another type or lacks the
  // field.
  bool used = false;
  if (state.type != kStateTypeName || !state.Get("used", used)) {
    engine::Log::Warning("Actor state of '{0}' is not a checkpoint's record, ignoring...", gameObject()->Name());
    return;
  }
  m_Used = used;
  if (m_Used && enabled()) SetEnabled(false);
}
