#pragma once
// StartGameOnEnable: starts the game from a scene that does not go through the start-up sequence.
// The manager host must already exist when it starts.

#include "engine/scene/component.h"

class StartGameOnEnable : public engine::Component {
  PF_OBJECT(StartGameOnEnable, engine::Component)

 protected:
  void Start() override;
};
