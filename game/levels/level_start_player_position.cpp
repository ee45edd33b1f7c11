/*
 * Hands the authored node to the bound level player as a spawn position; outside play, or with no
 * player bound, it does nothing and the node is not kept for later.
 */
#include "game/levels/level_start_player_position.h"

#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_player.h"

PF_REGISTER_TYPE(LevelStartPlayerPosition, "Project.LevelStartPlayerPosition", engine::Component)

void LevelStartPlayerPosition::DeclareFields(engine::Fields<LevelStartPlayerPosition>& f) {
  f.Add("m_NodePositionBuild", &LevelStartPlayerPosition::m_NodePositionBuild);
}

void LevelStartPlayerPosition::SetPlayerSpawnPosition() {
  if (LevelPlayer* player = GlobalManagers::isPlaying() ? LevelPlayer::Bound() : nullptr)
    player->SetSpawnPosition(m_NodePositionBuild, 0, 0);
}
