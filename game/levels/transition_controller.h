#pragma once
// TransitionController: the persistent full-screen transition that hides every scene change. The
// level manager closes the screen before it unloads and opens it when the new scene is ready,
// waiting on `isScreenOpen`. The controller drives the transition animator by triggers (one
// covering and one uncovering animation per style); the animations call back at their start and
// end, where the controller keeps the open flag, shows and hides its canvas, plays the swoosh of
// the diamond style, moves the mixer snapshot and raises its four events.

#include <string>

#include "engine/base/event.h"
#include "engine/scene/component.h"
#include "game/levels/screen_transition_type.h"

namespace engine {
class ScreenFade;
class TransitionAnimator;
template <class C>
class Fields;
}  // namespace engine

class TransitionController : public engine::Component {
  PF_OBJECT(TransitionController, engine::Component)

 public:
  // The mixer snapshot asked for when a transition starts, reused for every request.
  struct SnapshotRequest {
    std::string snapshot;
    float time = 0;  // seconds to reach it
  };

  engine::Event<> onTransitionInStart;
  engine::Event<> onTransitionInEnd;
  engine::Event<> onTransitionOutStart;
  engine::Event<> onTransitionOutEnd;

  ScreenTransitionType screenTransitionType = ScreenTransitionType::Diamond;

  // False only while the screen is fully covered, and before the first animation.
  bool isScreenOpen() const { return m_IsScreenOpen; }

  // Starts covering the screen.
  void CloseScreen();
  // Starts uncovering it.
  void OpenScreen();

  // Called by the animations at their start and end.
  void TransitionInStart();
  void TransitionInEnd();
  void TransitionOutStart();
  void TransitionOutEnd();

  const SnapshotRequest& snapshotRequest() const { return m_SnapshotRequest; }
  engine::TransitionAnimator* animator() const;
  engine::ScreenFade* canvas() const;

  static void DeclareFields(engine::Fields<TransitionController>& f);

 protected:
  void Awake() override;

 private:
  void SetCanvasEnabled(bool enabled);
  void RequestSnapshot(const char* snapshot);
  static void PostAudioEvent(const char* eventName);

  bool m_IsScreenOpen = false;
  engine::Ref<engine::TransitionAnimator> m_Animator;
  engine::Ref<engine::ScreenFade> m_Canvas;
  SnapshotRequest m_SnapshotRequest;
};
