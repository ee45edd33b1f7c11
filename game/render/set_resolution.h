#pragma once

#include "engine/base/object.h"
#include "engine/scene/component.h"

// Sets a 1280 x 720 window when it starts.
class SetResolution : public engine::Component {
  PF_OBJECT(SetResolution, engine::Component)

 protected:
  void Start() override;
};
