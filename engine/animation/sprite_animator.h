#pragma once
// SpriteAnimator: plays a SpriteAnimatorController (sprite_animator_controller.h holds the file
// format) on the SpriteRenderer of its own object. Code writes the controller's parameters; the
// animator steps once per frame, in its frame step, by the game's delta time (scaled, or unscaled
// with `useUnscaledTime`) times `speed`; `Advance` steps it at once by any time.
//
// One step: the time of the state moves by the step (backward when the state's effective speed
// is negative; a looping clip wraps, another stops at its end), the clip events passed on the way
// fire in the order they were passed, then the first transition that holds is taken (those from
// any state first, then the state's own, each in authored order), and the new state starts at its
// beginning (its end when it plays backward). The triggers a taken transition tests are used up;
// other set triggers stay set until a transition uses them or they are reset. At most one
// transition is taken per step. The frame on show follows the time.
//
// Clip events fire when the time passes them: playing forward an event at t fires in the step
// that goes from before t to t or beyond; backward, in the step that goes from after t to t or
// below; and at the moment a state starts (a transition, `Play`) on the events exactly at its start
// time. They call the method of the event's name (declared with `Fields::Method`) on every
// component of the animator's object that has one, with the event's argument when it has one, and
// then raise `clipEvent`. An event no one receives is reported once per animator.
//
// A controller that can't be loaded is reported once, naming its file, and the animator stays still.
// Once playing it allocates nothing per step.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/sprite_animator_controller.h"
#include "engine/base/event.h"
#include "engine/scene/component.h"

namespace engine {

struct Sprite;
class SpriteRenderer;

class SpriteAnimator : public Component {
  PF_OBJECT(SpriteAnimator, Component)

 public:
  // The id of a parameter or state name (the same for the same name, across runs).
  static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

  float speed = 1;  // multiplies every state's speed
  bool useUnscaledTime = false;  // step by the real time, so it runs on while the game is paused

  // The controller's data path ("Actors/Player/Player.animator"); read when the animator first needs it.
  const std::string& controllerPath() const { return m_ControllerPath; }
  void SetControllerPath(std::string path);
  // A controller made by code, kept by the caller while the animator uses it; null goes back to
  // the path. Either change starts the new controller afresh: its defaults, in its first state at
  // its start (whose start events fire at the first step).
  void SetController(const SpriteAnimatorController* controller);
  // The controller playing; null when there is none or it could not be loaded.
  const SpriteAnimatorController* controller();
  bool hasController() { return controller() != nullptr; }

  // Parameters, by name or id. A name the controller doesn't have, or a value of another type,
  // is reported once per animator and name, and ignored; reading one gives 0 / false.
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name);
  float GetFloat(int id);
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name);
  int GetInteger(int id);
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name);
  bool GetBool(int id);
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  // Whether the trigger is set and not used up yet.
  bool GetTrigger(std::string_view name);
  bool GetTrigger(int id);
  bool HasParameter(int id);

  // Switches to the state now, at this normalised time (clamped to 0..1 for a clip that doesn't
  // loop), showing its frame at once; the events at that time fire at the next step. An unknown
  // state is reported and nothing changes.
  void Play(std::string_view state, float normalizedTime = 0);
  void Play(int stateHash, float normalizedTime = 0);
  // Steps by this many seconds of game time now (`speed` applies), whether enabled or not.
  void Advance(float seconds);

  // The state playing: null, -1 or empty without a controller.
  const SpriteAnimatorState* currentState() const;
  int currentStateIndex() const { return m_State; }
  int currentStateHash() const;
  const std::string& currentStateName() const;
  bool IsInState(std::string_view state) const { return currentStateHash() == StringToHash(state) && m_State >= 0; }
  // The state's time: 0 at its start, 1 at its end; on a loop the whole part counts the loops
  // (below 0 once a loop plays backward past its start; past a million rounds the count starts
  // again at the same point of the clip).
  double normalizedTime() const { return m_Time; }
  // The frame on show (index into the state's frames) and its sprite; -1 / null when none.
  int currentFrame() const { return m_Frame; }
  const Sprite* currentSprite() const;

  // Every clip event, after the methods of its name ran.
  Event<const AnimationClipEvent&> clipEvent;
  // The state being left, as a transition or Play enters another (or the same one again).
  Event<const SpriteAnimatorState&> stateExited;

  static void DeclareFields(Fields<SpriteAnimator>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };

  bool Bind();
  void Unbind();
  // The parameter of this id when it is of this type; otherwise null, reported once (by `name`
  // when the caller gave one).
  Value* Parameter(int id, std::string_view name, AnimatorParameterType type);
  void PlayState(int stateHash, std::string_view name, float normalizedTime);

  float EffectiveSpeed(const SpriteAnimatorState& s) const;
  double StartTime(const SpriteAnimatorState& s) const;
  void Enter(int state, double time);
  void FireAtEntry();
  void FirePassed(double from, double to);
  void Fire(const AnimationClipEvent& e, int eventIndex);
  bool Holds(const AnimatorTransition& t, double fromProgress, double toProgress) const;
  double Progress(double time) const;
  bool TryTransitions(double fromProgress, double toProgress);
  bool TryTransition(int index, double fromProgress, double toProgress);
  void ShowFrame();

  std::string m_ControllerPath;
  const SpriteAnimatorController* m_CodeController = nullptr;
  const SpriteAnimatorController* m_Controller = nullptr;  // bound
  bool m_Bound = false;
  Ref<SpriteRenderer> m_Renderer;
  std::vector<Value> m_Values;  // one per parameter
  std::vector<const Sprite*> m_Sprites;  // every state's frames, one after another
  std::vector<size_t> m_FirstSprite;  // per state, into m_Sprites
  std::vector<size_t> m_FirstEvent;  // per state, into m_EventWarned
  std::vector<bool> m_EventWarned;  // per event of every state: "no receiver" said
  std::vector<int> m_Warned;  // parameter ids reported already

  int m_State = -1;
  double m_Time = 0;
  bool m_Backward = false;  // the direction of the last step (or of the start)
  bool m_EntryPending = false;  // a Play whose start events fire at the next step
  uint64_t m_Entries = 0;  // counts state starts: a handler that plays another state ends the old one's events
  int m_Frame = -1;
};

}  // namespace engine
