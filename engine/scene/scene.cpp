#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace engine {

PF_DEFINE_TYPE(Scene, "Engine.Scene", Object)

Scene::~Scene() = default;

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->m_Scene = this;
  m_Objects.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
  auto it = std::find_if(m_Objects.begin(), m_Objects.end(), [&](const auto& p) { return p.get() == object; });
  if (it == m_Objects.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  m_Objects.erase(it);
  RemoveRoot(object);
  out->m_Scene = nullptr;
  return out;
}

void Scene::AddRoot(GameObject* object, int index) {
  if (index < 0 || index > int(m_Roots.size())) index = int(m_Roots.size());
  m_Roots.insert(m_Roots.begin() + index, object);
}

void Scene::RemoveRoot(GameObject* object) {
  m_Roots.erase(std::remove(m_Roots.begin(), m_Roots.end(), object), m_Roots.end());
}

}  // namespace engine
