/*
 * Keeps a static registry of started objects and carries component states to and from a map keyed
 * by type name. Start adds the object to the registry and OnDestroy takes it out. CaptureState and
 * RestoreState look entries up by the same fullName, so renaming a component type leaves its
 * earlier entry unmatched.
 */
#include "game/core/saveable_object.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SaveableObject, "Project.SaveableObject", GUIDBehaviour)

std::vector<engine::Ref<SaveableObject>> SaveableObject::s_SaveableObjects;

void SaveableObject::Start() {
  if (std::find(s_SaveableObjects.begin(), s_SaveableObjects.end(), engine::Ref<SaveableObject>(this)) ==
      s_SaveableObjects.end())
    s_SaveableObjects.emplace_back(this);
}

void SaveableObject::OnDestroy() {
  GUIDBehaviour::OnDestroy();
  // Only this one leaves: the others of the level are still there to be saved.
  std::erase_if(s_SaveableObjects, [this](const engine::Ref<SaveableObject>& o) { return !o || o.Get() == this; });
}

YAMLTypeObjectMap SaveableObject::CaptureState() const {
  YAMLTypeObjectMap map;
  // ISaveableComponent does not derive from the component class, so dynamic_cast does the crossing
  // and gives null for components without it.
  for (const auto& component : gameObject()->components())
    if (auto* saveable = dynamic_cast<ISaveableComponent*>(component.get()))
      map.Set(component->GetType().fullName, saveable->CaptureState());
  return map;
}

void SaveableObject::RestoreState(const YAMLTypeObjectMap& state) const {
  for (const auto& component : gameObject()->components())
    if (auto* saveable = dynamic_cast<ISaveableComponent*>(component.get()))
      if (const YAMLObject* entry = state.Find(component->GetType().fullName)) saveable->RestoreState(*entry);
}
