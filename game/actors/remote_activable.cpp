/*
 * Looks up an object's remotely switchable component by casting each component in turn.
 */
#include "game/actors/remote_activable.h"

#include "engine/scene/game_object.h"

IRemoteActivable* IRemoteActivable::Find(const engine::GameObject& object) {
  for (const auto& component : object.components())
    if (auto* target = dynamic_cast<IRemoteActivable*>(component.get())) return target;
  return nullptr;
}
