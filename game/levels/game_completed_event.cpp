#include "game/levels/game_completed_event.h"

#include "engine/serialize/reflect.h"
#include "game/actors/player_manager.h"

PF_REGISTER_TYPE(GameCompletedEvent, "Project.GameCompletedEvent", CompletionEvent)

void GameCompletedEvent::DeclareFields(engine::Fields<GameCompletedEvent>& f) {
  f.Add("onMainGameCompletedAtWake", &GameCompletedEvent::onMainGameCompletedAtWake)
      .Add("OnMainGameCompleted", &GameCompletedEvent::OnMainGameCompleted);
}

bool GameCompletedEvent::IsMainGameCompleted() {
  PlayerManager* player = GlobalManagers::isPlaying() ? GlobalManagers::playerManager() : nullptr;
  return player && player->mainGameCompleted();
}
