#pragma once
// Transform: an object's place in the hierarchy (parent, ordered children) and its local
// position, rotation and scale. World values are composed up the parent chain on demand.

#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : m_GameObject(&owner) {}

  GameObject* gameObject() const { return m_GameObject; }
  Transform* parent() const { return m_Parent; }
  Transform* root();
  size_t childCount() const { return m_Children.size(); }
  Transform* GetChild(size_t index) const { return m_Children.at(index); }
  const std::vector<Transform*>& children() const { return m_Children; }

  // Re-parents this transform (null makes it a root of its scene). With worldPositionStays the
  // world position, rotation and scale are kept by adjusting the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  bool IsChildOf(const Transform* other) const;

  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::one();

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformVector(Vector3 local) const;
  Vector3 InverseTransformVector(Vector3 world) const;

  Transform* Find(std::string_view name) const;

 private:
  friend class GameObject;
  friend class World;
  void DetachFromParent();

  GameObject* m_GameObject;
  Transform* m_Parent = nullptr;
  std::vector<Transform*> m_Children;
};

}  // namespace engine
