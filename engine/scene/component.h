#pragma once
// Component: a behaviour attached to a GameObject. The world calls its lifecycle steps:
// Awake and OnEnable when it is added to an active object, Start once before its first frame step,
// Update and LateUpdate each frame, OnPreRender before drawing, OnDisable and OnDestroy when it goes.

#include <cstddef>

#include "engine/base/object.h"
#include "engine/base/type_registry.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
  PF_OBJECT(Component, Object)

 public:
  GameObject* gameObject() const { return m_GameObject; }
  Transform& transform() const;

  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const { return m_IsEnabledCalled; }
  bool IsStarted() const { return m_Started; }
  bool IsPendingDestroy() const { return m_PendingDestroy; }

  // Component-level conveniences forwarded to the object.
  template <class T>
  T* GetComponent() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnPreRender() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;

  GameObject* m_GameObject = nullptr;
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_IsEnabledCalled = false;
  bool m_Started = false;
  bool m_StartQueued = false;
  bool m_PendingDestroy = false;
  bool m_Destroying = false;  // its own destroy is running its hooks
  size_t m_BehaviourIndex = size_t(-1);
};

}  // namespace engine
