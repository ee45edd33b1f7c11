#pragma once

#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/component.h"

// Destroys its object as soon as it is enabled.
class DestroyOnEnable : public engine::Component {
  PF_OBJECT(DestroyOnEnable, engine::Component)

 protected:
  void OnEnable() override;
};
