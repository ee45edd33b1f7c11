/*
 * Plays timed fade states from a list of pending trigger ids. Each Update first advances the
 * playing state, then enters the first state whose trigger is pending. Enter consumes that
 * trigger, notes the fade's present alpha and raises the start events; Finish sets the final alpha
 * and raises the end events. The current index outlives the end of a state, so its name can still
 * be asked for.
 */
#include "engine/animation/transition_animator.h"

#include <algorithm>
#include <cstdint>

#include "engine/animation/screen_fade.h"
#include "engine/animation/sprite_animator_controller.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(TransitionAnimator, "Engine.TransitionAnimator", Component)

void TransitionAnimator::State::DeclareFields(Fields<State>& f) {
  f.Add("m_Name", &State::m_Name)
      .Add("m_Trigger", &State::m_Trigger)
      .Add("m_Duration", &State::m_Duration, kDurationRule)
      .Add("m_Alpha", &State::m_Alpha)
      .Add("m_OnStateStart", &State::m_OnStateStart)
      .Add("m_OnStateEnd", &State::m_OnStateEnd);
}

void TransitionAnimator::DeclareFields(Fields<TransitionAnimator>& f) {
  f.Add("m_States", &TransitionAnimator::m_States)
      .Add("m_Fade", &TransitionAnimator::m_Fade)
      .Add("m_UseUnscaledTime", &TransitionAnimator::useUnscaledTime);
}

int TransitionAnimator::StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

// An id is pending at most once, however often it is set. One that no state takes stays pending
// until it is reset.
void TransitionAnimator::SetTrigger(int id) {
  if (std::find(m_Triggers.begin(), m_Triggers.end(), id) == m_Triggers.end()) m_Triggers.push_back(id);
}

void TransitionAnimator::ResetTrigger(int id) { std::erase(m_Triggers, id); }

bool TransitionAnimator::GetTrigger(std::string_view name) const {
  return std::find(m_Triggers.begin(), m_Triggers.end(), StringToHash(name)) != m_Triggers.end();
}

void TransitionAnimator::AddState(State state) { m_States.push_back(std::move(state)); }

const std::string& TransitionAnimator::currentStateName() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  return m_Current >= 0 ? m_States[size_t(m_Current)].m_Name : kNone;
}

ScreenFade* TransitionAnimator::fade() const { return m_Fade.Get(); }
void TransitionAnimator::SetFade(ScreenFade* fade) { m_Fade = Ref<ScreenFade>(fade); }

void TransitionAnimator::Awake() {
  // A fade assigned beforehand wins over the one on the same object. With neither, states still
  // run and raise their events but fade nothing.
  if (!m_Fade) m_Fade = Ref<ScreenFade>(gameObject()->GetComponent<ScreenFade>());
}

bool TransitionAnimator::HasStateFor(int triggerId) const {
  return std::any_of(m_States.begin(), m_States.end(), [&](const State& s) {
    // An empty trigger falls back to the state's name. TriggeredState and Enter apply the same
    // rule, and the three must agree or a trigger would be found but never consumed.
    return StringToHash(s.m_Trigger.empty() ? s.m_Name : s.m_Trigger) == triggerId;
  });
}

// List order is priority: when several triggers are pending the earliest state wins, and the
// others wait for later steps.
int TransitionAnimator::TriggeredState() const {
  for (size_t i = 0; i < m_States.size(); ++i) {
    const State& s = m_States[i];
    const int id = StringToHash(s.m_Trigger.empty() ? s.m_Name : s.m_Trigger);
    if (std::find(m_Triggers.begin(), m_Triggers.end(), id) != m_Triggers.end()) return int(i);
  }
  return -1;
}

void TransitionAnimator::Update() {
  if (isPlaying()) {
    m_Elapsed += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // With a duration of 0.5 and steps of 0.2, the fade is applied at 0.4 and 0.8, and the third
    // step (0.6) finishes. A zero duration takes the first branch, so it never divides.
    const float duration = m_States[size_t(m_Current)].m_Duration;
    if (m_Elapsed >= duration)
      Finish();
    else
      ApplyFade(m_Elapsed / duration);
  }
  // A handler of a callback may set another trigger; it is read in the next step.
  if (int next = TriggeredState(); next >= 0) Enter(next);
}

void TransitionAnimator::Enter(int stateIndex) {
  const State& s = m_States[size_t(stateIndex)];
  // Consumed before the handlers run, so a handler that sets the same trigger again is not undone.
  ResetTrigger(StringToHash(s.m_Trigger.empty() ? s.m_Name : s.m_Trigger));
  m_Current = stateIndex;
  m_Playing = true;
  m_Elapsed = 0;
  // Fading starts from whatever alpha is showing, so interrupting a fade causes no jump.
  m_FromAlpha = m_Fade ? m_Fade->alpha : 0;
  // The handlers may add states, which moves the list: raise from copies, not from the list.
  const std::string name = s.m_Name;
  const SceneEvent onStart = s.m_OnStateStart;
  stateStarted.Raise(name);
  onStart.Raise();
  // Goes through the list again because the reference s may dangle once a handler has added a
  // state. The state finishes here only if the handlers left it current and playing.
  if (m_Current == stateIndex && m_Playing && m_States[size_t(stateIndex)].m_Duration <= 0) Finish();
}

void TransitionAnimator::Finish() {
  // Cleared before the events, so isPlaying() is already false inside the end handlers.
  m_Playing = false;
  ApplyFade(1);
  const int index = m_Current;
  const std::string name = m_States[size_t(index)].m_Name;
  const SceneEvent onEnd = m_States[size_t(index)].m_OnStateEnd;
  stateEnded.Raise(name);
  onEnd.Raise();
}

void TransitionAnimator::ApplyFade(float t) {
  if (ScreenFade* f = m_Fade.Get()) {
    const float to = m_States[size_t(m_Current)].m_Alpha;
    // From 0.2 toward 1, t = 0.5 gives 0.6. The clamp keeps alpha between the two ends.
    f->alpha = m_FromAlpha + (to - m_FromAlpha) * std::clamp(t, 0.0f, 1.0f);
  }
}

}  // namespace engine
