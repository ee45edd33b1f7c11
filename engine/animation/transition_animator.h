#pragma once
// TransitionAnimator: a timed stand-in for the sprite animator, enough to play full-screen
// transitions. It is driven the way the animator is: triggers set and reset by name (or by their
// hash). Each authored state is entered when its trigger is set, plays for its duration while it
// fades a ScreenFade toward the state's alpha, and reports its start and end through state
// callbacks: the code events `stateStarted` / `stateEnded` and the authored scene events of the
// state (how a transition calls back into its controller, like animation events do).
//
// Timing: triggers are read in the animator's frame step, so a state starts in the frame after its
// trigger was set (or in the same frame when set before the step). A state of duration d entered at
// frame k ends at the first frame step whose accumulated time reaches d; a duration of 0 or less
// ends in the step that started it. Entering a state interrupts the one playing without its end
// callback; a state may be entered again while it plays, and then starts over from the current
// fade, so a covered screen stays covered.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/event.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"

namespace engine {

class ScreenFade;

class TransitionAnimator : public Component {
  PF_OBJECT(TransitionAnimator, Component)

 public:
  struct State {
    std::string m_Name;
    std::string m_Trigger;  // the trigger that enters the state; the state's name when empty
    float m_Duration = 0.5f;  // seconds
    float m_Alpha = 1;  // the fade's alpha when the state ends
    SceneEvent m_OnStateStart;
    SceneEvent m_OnStateEnd;

    static void DeclareFields(Fields<State>& f);
  };

  // The id of a trigger or state name: the same name always gives the same id.
  static int StringToHash(std::string_view name);

  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  bool GetTrigger(std::string_view name) const;
  // Whether some state is entered by that trigger: a trigger no state takes plays nothing.
  bool HasStateFor(int triggerId) const;

  void AddState(State state);
  const std::vector<State>& states() const { return m_States; }
  // The state playing or last played; empty before the first.
  const std::string& currentStateName() const;
  bool isPlaying() const { return m_Current >= 0 && m_Playing; }
  float stateTime() const { return m_Elapsed; }
  ScreenFade* fade() const;
  void SetFade(ScreenFade* fade);

  bool useUnscaledTime = true;  // transitions keep running while the game is paused

  // The state's name, at its start and its end.
  Event<const std::string&> stateStarted;
  Event<const std::string&> stateEnded;

  static void DeclareFields(Fields<TransitionAnimator>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Enter(int stateIndex);
  void Finish();
  void ApplyFade(float t);
  int TriggeredState() const;

  std::vector<State> m_States;
  Ref<ScreenFade> m_Fade;
  std::vector<int> m_Triggers;  // set and not consumed yet
  int m_Current = -1;
  bool m_Playing = false;
  float m_Elapsed = 0;
  float m_FromAlpha = 0;
};

}  // namespace engine
