#pragma once
// PlatformInit: the start-up component of the start scene. It plays the loading overlay's exit,
// waits for the platform-specific object and for the exit to finish, then creates the manager
// host, places the start scene's initial object, starts the game and removes its own object.

#include "engine/assets/object_template.h"
#include "engine/async/routine.h"
#include "engine/scene/component.h"
#include "engine/serialize/reflect.h"

class PlatformInit : public engine::Component {
  PF_OBJECT(PlatformInit, engine::Component)

 public:
  engine::Ref<engine::ObjectTemplate> StartSceneInitTemplate;
  bool transitionComplete = false;

  static void DeclareFields(engine::Fields<PlatformInit>& f);

 protected:
  void Start() override;

 private:
  engine::Routine StartUp();
};
