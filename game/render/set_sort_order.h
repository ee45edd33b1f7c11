#pragma once

#include <string>

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class SortingGroup;
template <class C>
class Fields;
}  // namespace engine

// Changes a sorting group's layer and order, or switches an object off, for authored events.
class SetSortOrder : public engine::Component {
  PF_OBJECT(SetSortOrder, engine::Component)

 public:
  engine::Ref<engine::SortingGroup> sortingGroup;  // the object's own when unset
  engine::Ref<engine::GameObject> targetToDisable;

  void ChangeSortingGroupLayer(std::string layer);
  void ChangeSortingGroupOrder(int order);
  void DisableObject();
  static void DeclareFields(engine::Fields<SetSortOrder>& f);

 protected:
  void Awake() override;
};
