/*
 * Stores a scene's objects and roots in two vectors, with each object remembering its slot in
 * both. Leaving nulls the slot and counts a hole; closing a list up renumbers what remains. Adopt
 * and Release pass ownership, while AddRoot and RemoveRoot handle only the root listing, so
 * adopting an object doesn't make it a root.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace engine {

PF_DEFINE_TYPE(Scene, "Engine.Scene", Object)

Scene::~Scene() = default;

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->m_Scene = this;
  object->m_SceneSlot = m_Objects.size();
  m_Objects.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
  if (!object || object->m_Scene != this || object->m_SceneSlot >= m_Objects.size() ||
      m_Objects[object->m_SceneSlot].get() != object)
    return nullptr;
  std::unique_ptr<GameObject> out = std::move(m_Objects[object->m_SceneSlot]);
  ++m_ObjectHoles;
  // With 4 slots, the third release gives 3 * 2 > 4 and closes the list up.
  if (m_ObjectHoles * 2 > m_Objects.size()) {
    std::erase(m_Objects, nullptr);
    m_ObjectHoles = 0;
    for (size_t i = 0; i < m_Objects.size(); ++i) m_Objects[i]->m_SceneSlot = i;
  }
  RemoveRoot(object);
  out->m_Scene = nullptr;
  return out;
}

const std::vector<GameObject*>& Scene::GetRootGameObjects() const {
  CompactRoots();
  return m_Roots;
}

void Scene::CompactRoots() const {
  if (m_RootHoles == 0) return;
  std::erase(m_Roots, nullptr);
  m_RootHoles = 0;
  for (size_t i = 0; i < m_Roots.size(); ++i) m_Roots[i]->m_RootSlot = i;
}

void Scene::AddRoot(GameObject* object, int index) {
  if (index >= 0) CompactRoots();  // an index counts the roots there are
  if (index < 0 || index > int(m_Roots.size())) index = int(m_Roots.size());
  m_Roots.insert(m_Roots.begin() + index, object);
  // No null is met here: an append touches only the new entry, and an insert compacted the list
  // first.
  for (size_t i = size_t(index); i < m_Roots.size(); ++i) m_Roots[i]->m_RootSlot = i;
}

void Scene::RemoveRoot(GameObject* object) {
  // Leaving doesn't reset the slot, so it may be stale and is checked against the list before use.
  const size_t slot = object->m_RootSlot;
  if (slot >= m_Roots.size() || m_Roots[slot] != object) return;  // not a root of this scene
  m_Roots[slot] = nullptr;
  ++m_RootHoles;
  if (m_RootHoles * 2 > m_Roots.size()) CompactRoots();
}

}  // namespace engine
