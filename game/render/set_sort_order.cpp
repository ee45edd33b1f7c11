/*
 * Offers three small actions by name to authored events: two write to a sorting group and one
 * deactivates a target object. Each does nothing when its reference is empty.
 */
#include "game/render/set_sort_order.h"

#include <algorithm>
#include "engine/runtime/drawable.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SetSortOrder, "Project.SetSortOrder", engine::Component)

void SetSortOrder::DeclareFields(engine::Fields<SetSortOrder>& f) {
  f.Add("sortingGroup", &SetSortOrder::sortingGroup)
      .Add("targetToDisable", &SetSortOrder::targetToDisable)
      .Method("ChangeSortingGroupLayer", &SetSortOrder::ChangeSortingGroupLayer)
      .Method("ChangeSortingGroupOrder", &SetSortOrder::ChangeSortingGroupOrder)
      .Method("DisableObject", &SetSortOrder::DisableObject);
}

void SetSortOrder::Awake() {
  // The fallback is stored in the public field itself, so the change methods need no lookup of
  // their own. A group assigned before Awake is kept.
  if (!sortingGroup) sortingGroup = GetComponent<engine::SortingGroup>();
}

void SetSortOrder::ChangeSortingGroupLayer(std::string layer) {
  if (engine::SortingGroup* group = sortingGroup.Get()) group->sortingLayerName = std::move(layer);
}

void SetSortOrder::ChangeSortingGroupOrder(int order) {
  if (engine::SortingGroup* group = sortingGroup.Get()) group->sortingOrder = order;
}

void SetSortOrder::DisableObject() {
  if (engine::GameObject* target = targetToDisable.Get()) target->SetActive(false);
}
