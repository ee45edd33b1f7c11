/*
 * Gives the world point by which an object is sorted, moved from its origin by an authored height.
 */
#include "game/render/sorted_object.h"

#include <algorithm>
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SortedObject, "Project.SortedObject", engine::Component)

void SortedObject::DeclareFields(engine::Fields<SortedObject>& f) {
  f.Add("sortOffsetY", &SortedObject::sortOffsetY)
      .Add("dynamicObject", &SortedObject::dynamicObject)
      .Add("m_SortType", &SortedObject::m_SortType);
}

engine::Vector2 SortedObject::GetSortPositionY() const {
  // The offset is in local space: with a scale of 2, 0.5 lies one unit away.
  const engine::Vector3 p = transform().TransformPoint({0, sortOffsetY, 0});
  return {p.x, p.y};
}
