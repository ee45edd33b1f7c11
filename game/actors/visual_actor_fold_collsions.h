#pragma once
// VisualActorFoldCollsions: the fold-collision outline of an actor, on its hidden
// "[VisualActorFoldCollsions]" child. Interim: it only knows its owner; the outline drawn where a
// dragged fold meets the actor comes with the silhouettes.

#include "engine/base/object.h"
#include "engine/scene/component.h"
#include "game/actors/game_actor.h"

class VisualActorFoldCollsions : public engine::Component {
  PF_OBJECT(VisualActorFoldCollsions, engine::Component)

 public:
  static constexpr const char* kObjectName = "[VisualActorFoldCollsions]";

  GameActor* owner() const { return m_Owner.Get(); }
  void SetOwner(GameActor* owner) { m_Owner = engine::Ref<GameActor>(owner); }

 private:
  engine::Ref<GameActor> m_Owner;
};
