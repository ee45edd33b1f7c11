#pragma once

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

// Keeps its object at another object's position.
class CopyTransformPosition : public engine::Component {
  PF_OBJECT(CopyTransformPosition, engine::Component)

 public:
  static void DeclareFields(engine::Fields<CopyTransformPosition>& f);
  engine::Ref<engine::GameObject> transformToCopy;

 protected:
  void LateUpdate() override;
};
