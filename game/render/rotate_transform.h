#pragma once

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

// Turns its object at a constant speed.
class RotateTransform : public engine::Component {
  PF_OBJECT(RotateTransform, engine::Component)

 public:
  static void DeclareFields(engine::Fields<RotateTransform>& f);
  float speed = 1;  // degrees per second

 protected:
  void Update() override;
};
