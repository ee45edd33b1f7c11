/*
 * Forwards the actor's onPlayerInteract to the authored event. Awake must run before OnEnable,
 * because the subscription is made on the actor that Awake stored; OnDisable drops it, and
 * enabling again makes a new one.
 */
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
  m_Subscriptions.Add(static_cast<GameActor*>(m_TargetActor.Get()), &GameActor::onPlayerInteract,
                      [this] { OnPlayerInteract.Raise(); });
}

void ActorInteraction::OnDisable() { m_Subscriptions.Clear(); }
