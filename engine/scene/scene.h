#pragma once
// Scene: a loaded set of objects. It owns every GameObject in it and keeps the root order.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "engine/base/type_registry.h"

namespace engine {

class GameObject;

class Scene : public Object {
  PF_OBJECT(Scene, Object)

 public:
  Scene() = default;
  ~Scene() override;

  // The path the scene was loaded by ("Scenes/Level1"); its name is the last path element.
  const std::string& path() const { return m_Path; }
  bool isLoaded() const { return m_IsLoaded; }
  int handle() const { return int(InstanceId()); }
  bool IsPersistent() const { return m_IsPersistent; }

  const std::vector<GameObject*>& GetRootGameObjects() const;
  size_t rootCount() const { return m_Roots.size() - m_RootHoles; }
  size_t objectCount() const { return m_Objects.size() - m_ObjectHoles; }

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;

  void Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject* object);
  void AddRoot(GameObject* object, int index = -1);
  void RemoveRoot(GameObject* object);
  void CompactRoots() const;

  std::string m_Path;
  bool m_IsLoaded = false;
  bool m_IsPersistent = false;
  bool m_Unloading = false;  // its objects are being destroyed; objects made in it meanwhile don't wake
  // Leaving leaves a hole (a scene unloads oldest root first, so erasing in place would make the
  // unload quadratic); the lists close up once half of them is holes, and the roots whenever asked for.
  std::vector<std::unique_ptr<GameObject>> m_Objects;
  size_t m_ObjectHoles = 0;
  mutable std::vector<GameObject*> m_Roots;
  mutable size_t m_RootHoles = 0;
};

}  // namespace engine
