#pragma once

#include "engine/base/object.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {
class SortingGroup;
template <class C>
class Fields;
}  // namespace engine

enum class SortType { Renderer = 0, SortingGroup = 1 };

// The sort point of an object sorted by height: its renderer's or its sorting group's.
class SortedObject : public engine::Component {
  PF_OBJECT(SortedObject, engine::Component)

 public:
  static void DeclareFields(engine::Fields<SortedObject>& f);
  float sortOffsetY = 0;
  bool dynamicObject = false;
  SortType m_SortType = SortType::Renderer;

  engine::Vector2 GetSortPositionY() const;
};
