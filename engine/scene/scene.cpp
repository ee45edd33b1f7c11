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
  // From the back: objects are mostly released newest first (a tree's children before it).
  auto it = std::find_if(m_Objects.rbegin(), m_Objects.rend(), [&](const auto& p) { return p.get() == object; });
  if (it == m_Objects.rend()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  m_Objects.erase(std::next(it).base());
  RemoveRoot(object);
  out->m_Scene = nullptr;
  return out;
}

void Scene::AddRoot(GameObject* object, int index) {
  if (index < 0 || index > int(m_Roots.size())) index = int(m_Roots.size());
  m_Roots.insert(m_Roots.begin() + index, object);
}

void Scene::RemoveRoot(GameObject* object) {
  // A root is listed once; from the back, like Release.
  auto it = std::find(m_Roots.rbegin(), m_Roots.rend(), object);
  if (it != m_Roots.rend()) m_Roots.erase(std::next(it).base());
}

}  // namespace engine
