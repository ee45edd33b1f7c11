#pragma once
// GameObject: a named node of a scene carrying a Transform and an ordered list of components.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
  PF_OBJECT(GameObject, Object)

 public:
  GameObject();
  ~GameObject() override;

  // Creates an object at the root of `scene`, or of the active scene when null.
  static GameObject* Create(std::string name, Scene* scene = nullptr);
  static GameObject* Create(std::string name, Transform* parent);

  Transform& transform() { return m_Transform; }
  const Transform& transform() const { return m_Transform; }
  Scene* scene() const { return m_Scene; }

  bool activeSelf() const { return m_ActiveSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  int layer = 0;
  std::string tag;

  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(TypeOf<T>()));
  }

  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(TypeOf<T>()));
  }
  template <class T>
  bool TryGetComponent(T*& out) const {
    return (out = GetComponent<T>()) != nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }
  bool IsPendingDestroy() const { return m_PendingDestroy; }

 private:
  friend class World;
  friend class Scene;
  friend class Transform;

  Transform m_Transform;
  Scene* m_Scene = nullptr;
  size_t m_SceneSlot = 0;  // where its scene lists it, so leaving is no search
  size_t m_RootSlot = 0;  // where its scene lists it among the roots, while it is one
  bool m_ActiveSelf = true;
  bool m_PendingDestroy = false;
  bool m_Destroying = false;  // its destroy is running its hooks: a nested destroy of it is a no-op
  std::vector<std::unique_ptr<Component>> m_Components;
};

template <class T>
T* Component::GetComponent() const {
  return m_GameObject ? m_GameObject->GetComponent<T>() : nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : m_Components)
    if (!c->IsPendingDestroy() && c->IsA(TypeOf<T>())) out.push_back(static_cast<T*>(c.get()));
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (Transform* child : m_Transform.children())
    if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  GetComponents(out);
  for (Transform* child : m_Transform.children()) child->gameObject()->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &m_Transform; t; t = t->parent())
    if (T* found = t->gameObject()->GetComponent<T>()) return found;
  return nullptr;
}

// Destroys a GameObject (with its children) or a Component at the end of the frame.
void Destroy(Object* object);
// Destroys at once; for unloading and shutdown, not for gameplay code.
void DestroyImmediate(Object* object);
// Moves a root object into the persistent scene, which survives scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
