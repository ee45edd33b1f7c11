/*
 * Answers the base class's completion test from the bound level player and hands it the two
 * authored events.
 */
#include "game/levels/game_completed_event.h"

#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_player.h"

PF_REGISTER_TYPE(GameCompletedEvent, "Project.GameCompletedEvent", CompletionEvent)

void GameCompletedEvent::DeclareFields(engine::Fields<GameCompletedEvent>& f) {
  f.Add("onMainGameCompletedAtWake", &GameCompletedEvent::onMainGameCompletedAtWake)
      .Add("OnMainGameCompleted", &GameCompletedEvent::OnMainGameCompleted);
}

bool GameCompletedEvent::IsMainGameCompleted() {
  // The player is asked for only while the host is playing; otherwise, or with none bound, the
  // result is false and neither event is raised.
  LevelPlayer* player = GlobalManagers::isPlaying() ? LevelPlayer::Bound() : nullptr;
  return player && player->mainGameCompleted();
}
