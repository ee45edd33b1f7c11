/*
 * Links objects into a tree and converts between local and world space by recursing up the parent
 * chain, with no cached world values. A transform without a parent is listed among its scene's
 * roots instead, so each change of parent or order updates either the parent's child list or the
 * scene's root list. Re-parenting can also move the subtree to another scene and wake or disable
 * its components through World.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {

Transform* Transform::root() {
  Transform* t = this;
  while (t->m_Parent) t = t->m_Parent;
  return t;
}

// A transform counts as a child of itself, which lets SetParent refuse itself as parent with the
// same test.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->m_Parent)
    if (t == other) return true;
  return false;
}

void Transform::DetachFromParent() {
  if (m_Parent) {
    // Listed once; searched from the back, where children destroyed newest first are.
    auto& siblings = m_Parent->m_Children;
    auto it = std::find(siblings.rbegin(), siblings.rend(), this);
    // The base of a reverse iterator lies one past its element, so stepping on once first gives
    // the element itself.
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
    m_Parent = nullptr;
  } else if (Scene* scene = m_GameObject->scene()) {
    scene->RemoveRoot(m_GameObject);
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_Parent) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // World values and the active state are composed through the old parent, so they are taken
  // before detaching.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  bool wasActive = m_GameObject->activeInHierarchy();

  DetachFromParent();
  m_Parent = parent;
  if (parent) {
    parent->m_Children.push_back(this);
    Scene* target = parent->gameObject()->scene();
    // Takes the whole subtree along. m_Parent is already set, so MoveToScene doesn't list the
    // object as a root of the target.
    if (target && target != m_GameObject->scene()) World::Get().MoveToScene(*m_GameObject, *target);
  } else if (Scene* scene = m_GameObject->scene()) {
    scene->AddRoot(m_GameObject);
  }

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // A world scale of 6 under a parent scale of 2 gives a local 3; on an axis where the parent's
    // scale is 0, the world value is used as it is.
    Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z)};
  }
  // Compared last, so callbacks run with the new parent and local values in place; moving between
  // two active parents runs none.
  bool isActive = m_GameObject->activeInHierarchy();
  if (wasActive != isActive) {
    if (isActive)
      World::Get().Activate(*m_GameObject);
    else
      World::Get().Deactivate(*m_GameObject);
  }
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  if (m_Parent) {
    list = &m_Parent->m_Children;
  } else if (Scene* scene = m_GameObject->scene()) {
    // Fetching the roots closes their holes, so the position counts only present roots.
    const auto& roots = scene->GetRootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), m_GameObject);
    return it == roots.end() ? 0 : int(it - roots.begin());
  }
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : int(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (m_Parent) {
    auto& list = m_Parent->m_Children;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped after removal, so the index counts the other siblings: moving A to 2 in A, B, C, D
    // gives B, C, A, D.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
  } else if (Scene* scene = m_GameObject->scene()) {
    scene->RemoveRoot(m_GameObject);
    scene->AddRoot(m_GameObject, index);
  }
}

// Far beyond a real list length, so both the child and the root path bring it down to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Vector3 Transform::position() const { return m_Parent ? m_Parent->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vector3 world) {
  localPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const { return m_Parent ? m_Parent->rotation() * localRotation : localRotation; }

void Transform::SetRotation(Quaternion world) {
  localRotation = m_Parent ? m_Parent->rotation().Inverse() * world : world;
}

// Multiplies axis by axis and leaves rotation out, so it is only approximate under a rotated
// parent with uneven scale.
Vector3 Transform::lossyScale() const {
  return m_Parent ? Vector3::Scale(m_Parent->lossyScale(), localScale) : localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotation, then offset: unrotated, with scale 2 and position 5, a local x of 1
  // becomes 7 in the parent's space.
  Vector3 p = localRotation * Vector3::Scale(local, localScale) + localPosition;
  return m_Parent ? m_Parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Ancestors are undone first, outermost inward, then this transform's steps in reverse: (7 - 5)
  // / 2 = 1. An axis with zero scale can't be undone and gives 0.
  Vector3 p = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
  p = localRotation.Inverse() * (p - localPosition);
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(p.x, localScale.x), div(p.y, localScale.y), div(p.z, localScale.z)};
}

// Leaves out positions at each level, so offsets and directions scale and turn but don't shift.
Vector3 Transform::TransformVector(Vector3 local) const {
  Vector3 v = localRotation * Vector3::Scale(local, localScale);
  return m_Parent ? m_Parent->TransformVector(v) : v;
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
  Vector3 v = m_Parent ? m_Parent->InverseTransformVector(world) : world;
  v = localRotation.Inverse() * v;
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, localScale.x), div(v.y, localScale.y), div(v.z, localScale.z)};
}

// Looks at direct children only; among equal names the first in sibling order wins.
Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : m_Children)
    if (child->gameObject()->Name() == name) return child;
  return nullptr;
}

}  // namespace engine
