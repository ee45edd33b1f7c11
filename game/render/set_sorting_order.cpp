/*
 * Writes a sorting order to the referenced renderer, either from an event or once in Start, and
 * does nothing without a renderer.
 */
#include "game/render/set_sorting_order.h"

#include <algorithm>
#include "engine/runtime/drawable.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SetSortingOrder, "Project.SetSortingOrder", engine::Component)

void SetSortingOrder::DeclareFields(engine::Fields<SetSortingOrder>& f) {
  f.Add("m_SetOnStart", &SetSortingOrder::m_SetOnStart)
      .Add("m_SortingOrder", &SetSortingOrder::m_SortingOrder)
      .Add("m_Renderer", &SetSortingOrder::m_Renderer)
      .Method("SetSortOrder", &SetSortingOrder::SetSortOrder);
}

void SetSortingOrder::SetSortOrder(int order) {
  if (engine::Drawable* renderer = m_Renderer.Get()) renderer->sortingOrder = order;
}

void SetSortingOrder::Start() {
  // With the flag off, the renderer keeps its authored order until an event calls SetSortOrder.
  if (m_SetOnStart) SetSortOrder(m_SortingOrder);
}
