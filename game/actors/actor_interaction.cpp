#include "game/actors/actor_interaction.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/game_actor.h"

PF_REGISTER_TYPE(ActorInteraction, "Project.ActorInteraction", engine::Component)

void ActorInteraction::DeclareFields(engine::Fields<ActorInteraction>& f) {
  f.Add("OnPlayerInteract", &ActorInteraction::OnPlayerInteract);
}

void ActorInteraction::Awake() { m_TargetActor = engine::Ref<engine::Component>(GetComponent<GameActor>()); }

void ActorInteraction::OnEnable() {
  if (auto* actor = static_cast<GameActor*>(m_TargetActor.Get()))
    m_Token = actor->onPlayerInteract.Add([this] { OnPlayerInteract.Raise(); }, this);
}

void ActorInteraction::OnDisable() {
  if (auto* actor = static_cast<GameActor*>(m_TargetActor.Get())) actor->onPlayerInteract.Remove(m_Token);
  m_Token = {};
}
