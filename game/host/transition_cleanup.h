#pragma once
// TransitionCleanup: placed in a scene that comes after the start scene, it removes the loading
// overlay (spinner hidden, object deactivated and destroyed) on its first frame step, then removes
// itself; its object stays.

#include "engine/scene/component.h"

class TransitionCleanup : public engine::Component {
  PF_OBJECT(TransitionCleanup, engine::Component)

 protected:
  void Update() override;
};
