/*
 * Resolves a control's neighbours from named references first and a directional search second,
 * then copies all four into its explicit navigation, a snapshot that stands until Apply runs
 * again.
 */
#include "engine/ui/directed_navigation.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/selectable.h"

namespace engine {

PF_REGISTER_TYPE(DirectedNavigation, "Engine.DirectedNavigation", Component)

void DirectedNavigation::DeclareFields(Fields<DirectedNavigation>& f) {
  f.Add("m_Up", &DirectedNavigation::up)
      .Add("m_Down", &DirectedNavigation::down)
      .Add("m_Left", &DirectedNavigation::left)
      .Add("m_Right", &DirectedNavigation::right)
      .Add("m_FindEmpty", &DirectedNavigation::findEmpty);
}

Selectable* DirectedNavigation::Find(MoveDirection direction) const {
  const Ref<Selectable>* named = nullptr;
  Vector2 dir;
  switch (direction) {
    case MoveDirection::Up: named = &up, dir = {0, 1}; break;
    case MoveDirection::Down: named = &down, dir = {0, -1}; break;
    case MoveDirection::Left: named = &left, dir = {-1, 0}; break;
    case MoveDirection::Right: named = &right, dir = {1, 0}; break;
    // Returns before the switch ends, so the reference pointer is set wherever it is dereferenced
    // below.
    case MoveDirection::None: return nullptr;
  }
  // A named neighbour that is inactive, disabled or not interactable counts as empty and falls
  // through to the search.
  if (Selectable* s = named->Get(); s && s->isActiveAndEnabled() && s->IsInteractable()) return s;
  if (!findEmpty) return nullptr;
  // The search starts from the Selectable on this object, whichever control Apply was given;
  // without one there is no neighbour.
  const Selectable* own = GetComponent<Selectable>();
  return own ? own->FindSelectable(dir) : nullptr;
}

void DirectedNavigation::Apply(Selectable& control) const {
  control.navigation.mode = Navigation::Mode::Explicit;
  control.navigation.selectOnUp = Find(MoveDirection::Up);
  control.navigation.selectOnDown = Find(MoveDirection::Down);
  control.navigation.selectOnLeft = Find(MoveDirection::Left);
  control.navigation.selectOnRight = Find(MoveDirection::Right);
}

}  // namespace engine
