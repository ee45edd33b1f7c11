/*
 * Turns map changes into cover events by comparing the actor's present cover with the remembered
 * m_actorFolded. Awake finds the actor, and the map subscription lives from OnEnable to OnDisable.
 * The flag is kept while disabled, so a change missed then is reported at the first map change
 * after enabling.
 */
#include "game/actors/actor_fold_cover_events.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/game_actor.h"
#include "game/host/global_managers.h"
#include "game/map/map_manager.h"

PF_REGISTER_TYPE(ActorFoldCoverEvents, "Project.ActorFoldCoverEvents", engine::Component)

void ActorFoldCoverEvents::DeclareFields(engine::Fields<ActorFoldCoverEvents>& f) {
  f.Add("onCover", &ActorFoldCoverEvents::onCover)
      .Add("onPartialCover", &ActorFoldCoverEvents::onPartialCover)
      .Add("onUncovered", &ActorFoldCoverEvents::onUncovered);
}

void ActorFoldCoverEvents::Awake() { m_actor = engine::Ref<engine::Component>(GetComponent<GameActor>()); }

void ActorFoldCoverEvents::OnEnable() {
  m_Subscriptions.Add(GlobalManagers::mapManager(), &MapManager::onMapWasChanged, [this] { OnMapWasChanged(); });
}

void ActorFoldCoverEvents::OnDisable() { m_Subscriptions.Clear(); }

void ActorFoldCoverEvents::OnMapWasChanged() {
  const auto* actor = static_cast<const GameActor*>(m_actor.Get());
  if (!actor) return;
  const bool covered = actor->isPartiallyCoveredByFold();
  if (covered == m_actorFolded) return;
  // Full cover is tested first because it also counts as partial: going from none straight to full
  // raises onCover alone.
  if (actor->isCoveredByFold())
    onCover.Raise();
  else if (covered)
    onPartialCover.Raise();
  else
    onUncovered.Raise();
  m_actorFolded = covered;
}
