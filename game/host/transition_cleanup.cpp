/*
 * Takes the loading overlay down in a single Update and then removes itself whether or not there
 * was an overlay, so the work happens once.
 */
#include "game/host/transition_cleanup.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/host/loading_transition.h"

PF_REGISTER_TYPE(TransitionCleanup, "Project.TransitionCleanup", engine::Component)

void TransitionCleanup::Update() {
  if (LoadingTransition* overlay = LoadingTransition::Instance()) {
    overlay->ShowLoadingSpinner(false);
    overlay->gameObject()->SetActive(false);
    engine::Destroy(overlay->gameObject());
  }
  engine::Destroy(this);
}
