#pragma once
// LoadingTransition: the loading overlay of the start scene. Its exit fades the logo out and then
// reports completion; its background and turning spinner stay on screen until a TransitionCleanup
// in a later scene removes it. The newest overlay to wake is the registered one.

#include <functional>

#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/scene/component.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/image.h"

class LoadingTransition : public engine::Component {
  PF_OBJECT(LoadingTransition, engine::Component)

 public:
  static constexpr float TRANSITION_DURATION = 1.0f;

  static LoadingTransition* Instance() { return s_Instance.Get(); }

  engine::Ref<engine::Image> LogoImage;
  engine::Ref<engine::Image> BackgroundImage;
  engine::Ref<engine::Image> LoadingSpinnerImage;

  // After 1 s of frame time the logo fades out over 1 s of unscaled time; when the fade is over
  // the logo is disabled and `onComplete` runs. Without a logo `onComplete` runs at once.
  void TransitionOut(std::function<void()> onComplete);
  // Shows or hides the background and the spinner, and starts or stops the spinner's turning.
  void ShowLoadingSpinner(bool show);
  bool isSpinnerTurning() const;

  // Runs `onComplete` once `duration` seconds of frame time have added up.
  engine::Routine WaitAndExecute(float duration, std::function<void()> onComplete);
  // Turns the spinner clockwise by 30 degrees every 0.05 s of real time while it is enabled.
  engine::Routine AnimateSpinner();

  static void DeclareFields(engine::Fields<LoadingTransition>& f);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::RoutineHandle loadingSpinnerRoutine;
  static inline engine::Ref<LoadingTransition> s_Instance;
};
