/*
 * Runs the start-up as one routine in which the overlay's exit and the platform-specific loading
 * overlap. A frame-by-frame wait on transitionComplete joins the two before the manager host is
 * created.
 */
#include "game/boot/platform_init.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"
#include "game/host/global_managers.h"
#include "game/host/loading_transition.h"
#include "game/host/platform_specific_asset_loader.h"

PF_REGISTER_TYPE(PlatformInit, "Project.PlatformInit", engine::Component)

void PlatformInit::DeclareFields(engine::Fields<PlatformInit>& f) {
  f.Add("StartSceneInitTemplate", &PlatformInit::StartSceneInitTemplate);
}

void PlatformInit::Start() { StartRoutine(StartUp(), this); }

engine::Routine PlatformInit::StartUp() {
  engine::Ref<LoadingTransition> exiting(LoadingTransition::Instance());
  if (LoadingTransition* overlay = exiting.Get()) {
    // The callback may run after this component is gone, so it holds a checked reference and looks
    // the overlay up again.
    engine::Ref<PlatformInit> self(this);
    overlay->TransitionOut([self] {
      if (self) self->transitionComplete = true;
      if (LoadingTransition* shown = LoadingTransition::Instance()) shown->ShowLoadingSpinner(true);
    });
  } else {
    engine::Log::Warning("The start scene has no loading overlay; starting without its exit");
    transitionComplete = true;
  }

  if (PlatformSpecificAssetLoader* loader = PlatformSpecificAssetLoader::Instance())
    co_await loader->Load();
  else
    engine::Log::Warning("The start scene has no platform-specific asset loader; nothing platform-specific is loaded");

  while (!transitionComplete) {
    // The exit's waits end with the overlay: once it is gone no completion will come.
    if (!exiting) {
      engine::Log::Warning("The loading overlay went away before its exit finished; starting without it");
      break;
    }
    co_await engine::NextFrame{};
  }

  // The host must exist before StartGame, whose routine is started on it.
  GlobalManagers::CreateInstance();
  if (engine::ObjectTemplate* initial = StartSceneInitTemplate.Get()) initial->Instantiate();
  GlobalManagers::StartGame();
  // Comes last; the game's own routine belongs to the host and does not depend on this object.
  engine::Destroy(gameObject());
}
