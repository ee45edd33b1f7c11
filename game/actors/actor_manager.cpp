/*
 * Keeps the actors as weak references in registration order, so an entry can turn null before it
 * is unregistered, and each walk over the list skips such entries. Play begins and ends with an
 * empty list, and the puzzle hooks are told after the list is cleared. Saving and restoring match
 * actors to records by GUID, not by position in the list.
 */
#include "game/actors/actor_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_puzzles.h"
#include "game/core/scene_object_utils.h"
#include "game/map/map_manager.h"

PF_REGISTER_TYPE(ActorManager, "Project.ActorManager", GlobalManagers::Manager)

void ActorManager::DeclareFields(engine::Fields<ActorManager>& f) {
  f.Add("m_DefaultMovementDuration", &ActorManager::m_DefaultMovementDuration, engine::kDurationRule)
      .Add("m_NPCDialogueCooldown", &ActorManager::m_NPCDialogueCooldown, engine::kDurationRule)
      .Add("m_VisualCollisionMaterial", &ActorManager::m_VisualCollisionMaterial);
}

void GameActorReference::DeclareFields(engine::Fields<GameActorReference>& f) {
  f.Add("m_GuidString", &GameActorReference::m_GuidString);
}

// Looks the actor up again on each call, so a reference follows an actor that is unloaded and
// later registered again under the same GUID.
GameActor* GameActorReference::gameActor() const {
  ActorManager* actors = GlobalManagers::actorManager();
  return actors ? actors->GetActorWithGUID<GameActor>(guid()) : nullptr;
}

void ActorManager::OnBeginPlay() {
  LevelActors::Bind(this);
  m_GameActors.clear();
  if (ActorPuzzles* puzzles = ActorPuzzles::Bound()) puzzles->OnActorsBeginPlay();
}

void ActorManager::OnEndPlay() {
  LevelActors::Unbind(this);
  m_GameActors.clear();
  if (ActorPuzzles* puzzles = ActorPuzzles::Bound()) puzzles->OnActorsEndPlay();
}

void ActorManager::Register(GameActor* actor) {
  if (actor) m_GameActors.emplace_back(actor);
}

void ActorManager::Unregister(GameActor* actor) {
  auto it = std::find_if(m_GameActors.begin(), m_GameActors.end(),
                         [actor](const engine::Ref<GameActor>& r) { return r.Get() == actor; });
  if (it != m_GameActors.end()) m_GameActors.erase(it);
}

void ActorManager::CaptureSaveState(SaveRecords::LevelStateData& levelData) const {
  for (const auto& ref : m_GameActors) {
    GameActor* actor = ref.Get();
    if (!actor || !actor->ShouldSerialize() || !actor->preservable()) continue;
    SaveRecords::ActorState state;
    // An actor that declines to capture leaves no record, so a later restore passes it over.
    if (!actor->CaptureState(state)) continue;
    levelData.actorsData.SetState(actor->GUID(), state);
  }
}

void ActorManager::RestoreSaveState(const SaveRecords::LevelStateData& levelData) {
  // A restore may create or destroy actors: walk a copy of the list as it stood.
  const std::vector<engine::Ref<GameActor>> actors = m_GameActors;
  for (const auto& ref : actors) {
    // The copy holds weak references too: an actor destroyed by an earlier restore in this loop
    // comes back null here, and one created by it is not visited.
    GameActor* actor = ref.Get();
    if (!actor) continue;
    const Guid guid = actor->GUID();
    if (guid.empty()) {
      engine::Log::Info("Actor has a empty GUID: {0}", SceneObjectUtils::GetHierarchyPath(&actor->transform(), false));
      continue;
    }
    SaveRecords::ActorState state;
    if (!levelData.actorsData.GetState(guid, state)) continue;
    // CaptureSaveState skips actors that are not preservable, so without this mark a restored
    // actor could be left out of the next save.
    actor->MarkPreservable();
    actor->RestoreState(state);
  }
  if (MapManager* map = GlobalManagers::mapManager()) map->LateUpdate();
}
