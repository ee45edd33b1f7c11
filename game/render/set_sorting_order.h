#pragma once

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
class Drawable;
template <class C>
class Fields;
}  // namespace engine

// Sets a renderer's sorting order, at start or for authored events.
class SetSortingOrder : public engine::Component {
  PF_OBJECT(SetSortingOrder, engine::Component)

 public:
  static void DeclareFields(engine::Fields<SetSortingOrder>& f);
  bool m_SetOnStart = false;
  int m_SortingOrder = 0;
  engine::Ref<engine::Drawable> m_Renderer;

  void SetSortOrder(int order);

 protected:
  void Start() override;
};
