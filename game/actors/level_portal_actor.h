#pragma once
// LevelPortalActor: a level exit standing on the map. When the character stands on its area as
// the folds show it (on the front, on the back turned up by a fold, or on the paper), it walks
// into the exit and fades out; then the level is completed, saved, and the game flow moves on (to
// the flow it names, when one is set). Unless it keeps the default spawn, it gives the next
// level the character's spawn node. It leaves once and is never saved.

#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "game/actors/player_detectors.h"
#include "game/levels/game_flow.h"
#include "game/levels/level_reference.h"

class LevelPortalActor : public PlayerDetectorActor {
  PF_OBJECT(LevelPortalActor, PlayerDetectorActor)

 public:
  static void DeclareFields(engine::Fields<LevelPortalActor>& f);

  // Completes the level, saves and moves the flow on, once; refused (and not latched) while a
  // level is changing.
  void TriggerPortal();
  bool triggered() const { return m_triggered; }
  // The character is fading out into the exit.
  bool isLeaving() const { return m_Leaving; }
  void SetSpawnNodePosition(engine::Vector2Int node, bool useDefaultSpawn) {
    m_SpawnNodePosition = node;
    m_UseDefaultSpawn = useDefaultSpawn;
  }

 protected:
  void OnPlayerDetected() override;
  void OnDestroy() override;

 private:
  void OnLeft();

  // Authored for the designers' reference; the flow decides where the game goes.
  engine::Ref<LevelReference> m_LevelReference;
  engine::Ref<GameFlow> m_ForcedGameFlow;
  engine::Vector2Int m_SpawnNodePosition;
  bool m_UseDefaultSpawn = false;
  bool m_triggered = false;
  bool m_Leaving = false;
  // The character's fade-out into the exit, heard while it lasts.
  engine::Subscriptions m_FadeSubscriptions{this};
};
