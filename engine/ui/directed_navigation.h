#pragma once
// DirectedNavigation: the neighbours of a control in four directions, for the widgets that set
// their navigation from it. A neighbour named here wins; a direction left empty is found on the
// control's canvas by direction (the nearest interactable control that way).

#include "engine/scene/component.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

template <class C>
class Fields;
class Selectable;

class DirectedNavigation : public Component {
  PF_OBJECT(DirectedNavigation, Component)

 public:
  Ref<Selectable> up, down, left, right;
  // Whether an empty direction is found by direction (else it leads nowhere).
  bool findEmpty = true;

  // The neighbour in that direction for the control on this object; null when none.
  Selectable* Find(MoveDirection direction) const;
  // Makes the control's navigation explicit with the four neighbours found now.
  void Apply(Selectable& control) const;

  static void DeclareFields(Fields<DirectedNavigation>& f);
};

}  // namespace engine
