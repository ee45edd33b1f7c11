/*
 * Runs the loading overlay on timed routines: a logo exit that ends in a callback, and a stepped
 * spinner that is switched on and off separately. The exit chains two waits, one before the fade
 * and one for its length, and the overlay itself owns both routines. One static reference holds
 * the current overlay, and a newcomer destroys the one before it.
 */
#include "game/host/loading_transition.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"

PF_REGISTER_TYPE(LoadingTransition, "Project.LoadingTransition", engine::Component)

void LoadingTransition::DeclareFields(engine::Fields<LoadingTransition>& f) {
  f.Add("LogoImage", &LoadingTransition::LogoImage)
      .Add("BackgroundImage", &LoadingTransition::BackgroundImage)
      .Add("LoadingSpinnerImage", &LoadingTransition::LoadingSpinnerImage);
}

void LoadingTransition::Awake() {
  // The newest overlay wins: one arriving with a new scene replaces the old one.
  if (LoadingTransition* old = s_Instance.Get(); old && old != this) engine::Destroy(old->gameObject());
  s_Instance = this;
}

void LoadingTransition::Start() {
  if (engine::Image* logo = LogoImage.Get()) logo->SetEnabled(true);
}

void LoadingTransition::TransitionOut(std::function<void()> onComplete) {
  // Counts as missing when the reference is unset or its image is gone.
  if (!LogoImage) {
    // Nothing to fade: report the exit as finished rather than never.
    if (onComplete) onComplete();
    return;
  }
  engine::Ref<LoadingTransition> self(this);
  StartRoutine(WaitAndExecute(TRANSITION_DURATION,
                              [self, onComplete = std::move(onComplete)] {
                                // The wait may outlast the overlay; with the overlay gone the
                                // chain stops here and onComplete is not run.
                                if (!self) return;
                                if (engine::Image* logo = self->LogoImage.Get())
                                  logo->CrossFadeAlpha(0, TRANSITION_DURATION, true);
                                // The fade is only started above, so a second wait of the same
                                // length stands in for its end. Completion comes about 2 s after
                                // the call.
                                StartRoutine(self->WaitAndExecute(TRANSITION_DURATION,
                                                                  [self, onComplete] {
                                                                    if (!self) return;
                                                                    if (engine::Image* logo = self->LogoImage.Get())
                                                                      logo->SetEnabled(false);
                                                                    if (onComplete) onComplete();
                                                                  }),
                                             self.Get());
                              }),
               this);
}

engine::Routine LoadingTransition::WaitAndExecute(float duration, std::function<void()> onComplete) {
  float elapsed = 0;
  // The time is checked once a frame, so the wait can overrun: with 0.4 s frames a 1 s wait ends
  // after three frames, at 1.2 s. A duration of 0 or less runs the callback without waiting a
  // frame.
  while (elapsed < duration) {
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
  }
  if (onComplete) onComplete();
}

void LoadingTransition::ShowLoadingSpinner(bool show) {
  if (engine::Image* background = BackgroundImage.Get()) background->SetEnabled(show);
  // Must come before the routine starts, since AnimateSpinner quits when it finds the image
  // disabled.
  if (engine::Image* spinner = LoadingSpinnerImage.Get()) spinner->SetEnabled(show);
  if (show) {
    // Repeated calls to show keep the running routine; a second one would turn the same image too.
    if (!isSpinnerTurning()) loadingSpinnerRoutine = StartRoutine(AnimateSpinner(), this);
  } else if (loadingSpinnerRoutine.IsValid()) {
    StopRoutine(loadingSpinnerRoutine);
    loadingSpinnerRoutine = {};
  }
}

bool LoadingTransition::isSpinnerTurning() const { return IsRoutineRunning(loadingSpinnerRoutine); }

engine::Routine LoadingTransition::AnimateSpinner() {
  float angle = 0;
  while (true) {
    engine::Image* spinner = LoadingSpinnerImage.Get();
    if (!spinner || !spinner->enabled()) co_return;
    // Twelve steps make a full turn: 330 + 30 wraps to 0, which keeps the angle below 360.
    angle = std::fmod(angle + 30.0f, 360.0f);
    spinner->transform().localRotation = engine::Quaternion::AboutZ(-angle);
    co_await engine::WaitForSecondsRealtime{0.05f};
  }
}
