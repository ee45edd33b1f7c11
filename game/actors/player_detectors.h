#pragma once
// Components that watch the player character or place it:
// - PlayerDetectorActor raises onTriggered when the character stands on its area after a map
//   change, looking through the folds (a back-side area is seen where a fold turns it up; a
//   front-side one stops at the first cell a flap covers).
// - PlayerRadiusTrigger raises onTrigger when the character comes strictly closer than a radius
//   and onEndTrigger when it goes beyond it again (not before the end delay has passed).
// - PlayerSetPosition places the character on a node, for scripted scenes.
// - PlayerAudioListener keeps its object (the character's listener) in the drawing plane.

#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "game/actors/game_actor.h"

class PlayerActor;

class PlayerDetectorActor : public GameActor {
  PF_OBJECT(PlayerDetectorActor, GameActor)

 public:
  static void DeclareFields(engine::Fields<PlayerDetectorActor>& f);

  engine::SceneEvent onTriggered;

  void TriggerDetector() { onTriggered.Raise(); }
  // The character while play runs; null otherwise.
  static PlayerActor* Player();
  // The character stands on the area as the folds show it.
  bool DetectsPlayer() const;

  void OnActivateBySection() override;
  void OnDeactivateBySection() override;
  bool ShouldSerialize() const override { return false; }

 protected:
  void OnDestroy() override;
  // After a map change that left the character on the area.
  virtual void OnPlayerDetected() { onTriggered.Raise(); }

 private:
  // The late map change, heard while the actor's section is active.
  engine::Subscriptions m_LateMapSubscriptions{this};
};

class PlayerRadiusTrigger : public engine::Component {
  PF_OBJECT(PlayerRadiusTrigger, engine::Component)

 public:
  static void DeclareFields(engine::Fields<PlayerRadiusTrigger>& f);

  engine::SceneEvent onTrigger;
  engine::SceneEvent onEndTrigger;
  float m_TriggerRadius = 3;
  float m_EndDelay = 0;

  bool triggered() const { return m_Triggered; }
  // Strictly closer than the radius, by the visual node positions.
  bool IsPlayerInRange() const;
  void Trigger() { onTrigger.Raise(); }
  void EndTrigger() { onEndTrigger.Raise(); }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  bool m_Triggered = false;
  float m_Timer = 0;
};

class PlayerSetPosition : public engine::Component {
  PF_OBJECT(PlayerSetPosition, engine::Component)

 public:
  static void DeclareFields(engine::Fields<PlayerSetPosition>& f);

  engine::Vector2Int position;
  float rotation = 0;  // degrees
  bool onEnable = false;

  // The character on the node (on the paper), turned by the rotation.
  void SetPosition();

 protected:
  void OnEnable() override;
};

class PlayerAudioListener : public engine::Component {
  PF_OBJECT(PlayerAudioListener, engine::Component)

 protected:
  void Update() override;
};
