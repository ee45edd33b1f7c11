/*
 * Covers and uncovers the screen around a scene change. CloseScreen and OpenScreen set an animator
 * trigger for the chosen style, and the start and end methods then carry the transition through
 * its phases: they keep the open flag, raise the events, switch the canvas and request audio. When
 * the animator lacks the state, the same methods are called directly, so listeners see the same
 * sequence either way.
 */
#include "game/levels/transition_controller.h"

#include "engine/animation/screen_fade.h"
#include "engine/animation/transition_animator.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(TransitionController, "Project.TransitionController", engine::Component)

namespace {
// Resolved once, as the animator's own ids are.
const int s_DiamondInStringHash = engine::TransitionAnimator::StringToHash("DiamondIn");
const int s_DiamondOutStringHash = engine::TransitionAnimator::StringToHash("DiamondOut");
const int s_FadeInStringHash = engine::TransitionAnimator::StringToHash("FadeIn");
const int s_FadeOutStringHash = engine::TransitionAnimator::StringToHash("FadeOut");
const int s_FoldInStringHash = engine::TransitionAnimator::StringToHash("FoldIn");
const int s_FoldOutStringHash = engine::TransitionAnimator::StringToHash("FoldOut");
}  // namespace

void TransitionController::DeclareFields(engine::Fields<TransitionController>& f) {
  // The four phase methods are registered by name beside the fields, which lets them be called
  // back by name; renaming one here breaks whatever refers to the old name.
  f.Add("screenTransitionType", &TransitionController::screenTransitionType)
      .Add("m_Animator", &TransitionController::m_Animator)
      .Method("TransitionInStart", &TransitionController::TransitionInStart)
      .Method("TransitionInEnd", &TransitionController::TransitionInEnd)
      .Method("TransitionOutStart", &TransitionController::TransitionOutStart)
      .Method("TransitionOutEnd", &TransitionController::TransitionOutEnd);
}

engine::TransitionAnimator* TransitionController::animator() const { return m_Animator.Get(); }
engine::ScreenFade* TransitionController::canvas() const { return m_Canvas.Get(); }

void TransitionController::Awake() {
  m_Canvas = engine::Ref<engine::ScreenFade>(gameObject()->GetComponent<engine::ScreenFade>());
  // An authored animator is kept; the canvas, by contrast, is taken from this object each time it
  // wakes.
  if (!m_Animator)
    m_Animator = engine::Ref<engine::TransitionAnimator>(gameObject()->GetComponent<engine::TransitionAnimator>());
}

namespace {
// The covering and uncovering triggers of a style; None plays the diamond animations (its canvas
// stays hidden while it covers).
struct StyleTriggers {
  int in;
  int out;
};
StyleTriggers TriggersOf(ScreenTransitionType type) {
  switch (type) {
    case ScreenTransitionType::Fade: return {s_FadeInStringHash, s_FadeOutStringHash};
    case ScreenTransitionType::Fold: return {s_FoldInStringHash, s_FoldOutStringHash};
    // Diamond and None both end here.
    default: return {s_DiamondInStringHash, s_DiamondOutStringHash};
  }
}
// Follows the same style mapping as TriggersOf, for the log text; a new style needs a case in
// both.
const char* TriggerName(ScreenTransitionType type, bool covering) {
  switch (type) {
    case ScreenTransitionType::Fade: return covering ? "FadeIn" : "FadeOut";
    case ScreenTransitionType::Fold: return covering ? "FoldIn" : "FoldOut";
    default: return covering ? "DiamondIn" : "DiamondOut";
  }
}
// Clears the half of every style that is not wanted, so a trigger left from a change cut short
// cannot play after this one. False when no animation takes the wanted trigger.
bool Trigger(engine::TransitionAnimator* a, bool covering, ScreenTransitionType type) {
  if (!a) return true;
  // None is left out because it shares Diamond's triggers. Covering with Fade, for example, resets
  // DiamondOut, FadeOut and FoldOut, and then sets FadeIn.
  for (ScreenTransitionType t :
       {ScreenTransitionType::Diamond, ScreenTransitionType::Fade, ScreenTransitionType::Fold}) {
    const StyleTriggers other = TriggersOf(t);
    a->ResetTrigger(covering ? other.out : other.in);
  }
  const StyleTriggers wanted = TriggersOf(type);
  const int id = covering ? wanted.in : wanted.out;
  // Tested before the trigger is set, so that false means nothing will play and the caller has to
  // run the phases itself.
  if (!a->HasStateFor(id)) return false;
  a->SetTrigger(id);
  return true;
}
}  // namespace

// A style the transition screen has no animation for would never call back: the level manager
// would wait on the open flag for good. The screen is then switched at once, callbacks and all.
void TransitionController::CloseScreen() {
  if (Trigger(m_Animator.Get(), true, screenTransitionType)) return;
  engine::Log::Warning("The transition screen has no animation for {0}: the screen is covered at once",
                       TriggerName(screenTransitionType, true));
  // Start comes before end, as in an animated change, which leaves the open flag false.
  TransitionInStart();
  TransitionInEnd();
}

void TransitionController::OpenScreen() {
  if (Trigger(m_Animator.Get(), false, screenTransitionType)) return;
  engine::Log::Warning("The transition screen has no animation for {0}: the screen is uncovered at once",
                       TriggerName(screenTransitionType, false));
  // The same order for uncovering ends with the flag true and the canvas off.
  TransitionOutStart();
  TransitionOutEnd();
}

void TransitionController::TransitionInStart() {
  // The screen counts as open while the cover is still closing in; only TransitionInEnd makes it
  // false.
  m_IsScreenOpen = true;
  // None stays silent here even though it uses the diamond animations.
  if (screenTransitionType == ScreenTransitionType::Diamond) PostAudioEvent("UI/Woosh1");
  onTransitionInStart.Raise();
  if (screenTransitionType != ScreenTransitionType::None) SetCanvasEnabled(true);
  RequestSnapshot("TransitionOut");
}

void TransitionController::TransitionInEnd() {
  m_IsScreenOpen = false;
  onTransitionInEnd.Raise();
  // With None the canvas first appears here, so the screen is covered in one step.
  if (screenTransitionType == ScreenTransitionType::None) SetCanvasEnabled(true);
}

void TransitionController::TransitionOutStart() {
  // Open already holds when uncovering begins; code that needs the screen fully clear should wait
  // for onTransitionOutEnd.
  m_IsScreenOpen = true;
  if (screenTransitionType == ScreenTransitionType::Diamond) PostAudioEvent("UI/Woosh2");
  onTransitionOutStart.Raise();
  if (screenTransitionType != ScreenTransitionType::None) SetCanvasEnabled(true);
  RequestSnapshot("Default");
}

void TransitionController::TransitionOutEnd() {
  m_IsScreenOpen = true;
  onTransitionOutEnd.Raise();
  // The canvas goes off after the event, so listeners of the end still run with it enabled.
  SetCanvasEnabled(false);
}

void TransitionController::SetCanvasEnabled(bool enabled) {
  if (engine::ScreenFade* c = m_Canvas.Get()) c->SetEnabled(enabled);
}

void TransitionController::RequestSnapshot(const char* snapshot) {
  // Filled in before the event is posted, because the event passes only a name and a handler
  // reading the request must find the new values.
  m_SnapshotRequest.snapshot = snapshot;
  m_SnapshotRequest.time = 1;
  PostAudioEvent("AudioMixer");
}

void TransitionController::PostAudioEvent(const char* eventName) {
  // Without audio middleware the sound is skipped and the transition continues.
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance()) audio->PostEvent(eventName);
}
