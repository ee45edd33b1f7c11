/*
 * Both helpers read the live managers at each call and store nothing, so events report the moment
 * they are pushed.
 */
#include "game/levels/level_analytics.h"

#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_player.h"
#include "game/levels/level_reference.h"

LevelEnum LevelAnalytics::CurrentLevel() {
  LevelManager* levels = GlobalManagers::levelManager();
  const LevelReference* level = levels ? levels->currentLevel() : nullptr;
  return level ? level->level() : LevelEnum::Other;
}

int LevelAnalytics::PlayTime() {
  const LevelPlayer* player = LevelPlayer::Bound();
  // The cast drops the fraction, so 59.9 seconds reports 59.
  return player ? int(player->timeOnGameplayLevel()) : 0;
}
