#pragma once
// LevelPortalEvent: a level exit fired by scene events or timeline signals rather than by the
// player standing on it. It completes the level, saves and moves the game flow on (or starts a
// forced flow), then raises its designer event. It fires once.

#include "engine/event/scene_event.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/levels/game_flow.h"
#include "game/levels/level_reference.h"

class LevelPortalEvent : public engine::Component {
  PF_OBJECT(LevelPortalEvent, engine::Component)

 public:
  void TriggerPortal();
  bool triggered() const { return m_Triggered; }
  // What every level exit does: completes the level (when asked), flags the next level to start
  // from a reset record, and saves and moves the flow on (to `forced` when set). False, with a
  // warning naming the exit, while the level is changing: nothing is done then.
  static bool LeaveLevel(const engine::Component& exit, GameFlow* forced, bool completeLevel);

  engine::SceneEvent onPortal;

  static void DeclareFields(engine::Fields<LevelPortalEvent>& f);

 private:
  engine::Ref<GameFlow> m_ForcedGameFlow;
  bool m_TriggerLevelComplete = true;
  // Authored for the designers' reference; the flow decides where the game goes.
  engine::Ref<LevelReference> m_LevelReference;
  engine::Vector2Int m_SpawnNodePosition;
  bool m_UseDefaultSpawn = false;
  bool m_Triggered = false;
};
