/*
 * Plays a controller's sprite states on an object's renderer. Binding is lazy: the first call that
 * needs the controller copies its parameter defaults, resolves each frame to a sprite and enters
 * the default state, and a change of controller throws all of that away. A step then moves the
 * state's time, fires the events it passed, looks for a transition and shows the matching frame.
 * Events and listeners run outside code that may play another state or swap the controller in
 * mid-step, so the firing loops compare a count of state starts and stop once it has changed.
 */
#include "engine/animation/sprite_animator.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(SpriteAnimator, "Engine.SpriteAnimator", Component)

namespace {

// A step that runs through more loops than this fires the events of the last ones only: a clip of
// a few frames stepped by a stalled frame's time would otherwise fire its events hundreds of times.
constexpr double kMostLoopsPerStep = 8;
// A loop's time past this many rounds starts its count again (at the same point of the clip):
// the whole part would otherwise eat the precision of the part within the clip.
constexpr double kMostLoopsCounted = 1e6;

// Whether a method can take the event's argument: one without a parameter takes any event.
bool Takes(const MethodInfo& m, const EventArgument& argument) {
  // The held type must match exactly, with no conversion: an event carrying the int 3 doesn't
  // reach a method that takes a float. Methods with a bool or object parameter are never called by
  // clip events.
  switch (m.argument) {
    case ArgumentKind::None: return true;
    case ArgumentKind::Int: return std::holds_alternative<int>(argument);
    case ArgumentKind::Float: return std::holds_alternative<float>(argument);
    case ArgumentKind::String: return std::holds_alternative<std::string>(argument);
    case ArgumentKind::Bool:
    case ArgumentKind::Object: return false;
  }
  return false;
}

}  // namespace

void SpriteAnimator::DeclareFields(Fields<SpriteAnimator>& f) {
  f.Add("m_Controller", &SpriteAnimator::m_ControllerPath)
      .Add("m_Speed", &SpriteAnimator::speed)
      .Add("m_UseUnscaledTime", &SpriteAnimator::useUnscaledTime);
}

// A controller set by code wins over the path in Bind, so it is dropped here for the new path to
// take effect.
void SpriteAnimator::SetControllerPath(std::string path) {
  m_ControllerPath = std::move(path);
  m_CodeController = nullptr;
  Unbind();
  Bind();
}

// The path is left as it was, which is what lets a null controller fall back to it.
void SpriteAnimator::SetController(const SpriteAnimatorController* controller) {
  m_CodeController = controller;
  Unbind();
  Bind();
}

const SpriteAnimatorController* SpriteAnimator::controller() { return Bind() ? m_Controller : nullptr; }

// Returns to the state before the first Bind without raising stateExited. The renderer reference
// stays, since it belongs to the object and not to the controller. Both warning lists are emptied,
// so a new controller gets its own reports.
void SpriteAnimator::Unbind() {
  m_Bound = false;
  m_Controller = nullptr;
  m_Values.clear();
  m_Sprites.clear();
  m_FirstSprite.clear();
  m_FirstEvent.clear();
  m_EventWarned.clear();
  m_Warned.clear();
  m_State = -1;
  m_Time = 0;
  m_Backward = false;
  m_EntryPending = false;
  m_Frame = -1;
  // Counts as a state start, so an event loop that is running when a handler swaps the controller
  // ends before it touches the old state again.
  ++m_Entries;
}

bool SpriteAnimator::Bind() {
  if (m_Bound) return m_Controller != nullptr;
  // Set before the load is tried, so a controller that fails to load is neither looked up nor
  // reported again on every step.
  m_Bound = true;
  // A copy of the name either way: the empty string makes the whole conditional a temporary, and
  // the reference keeps it alive to the end of the function.
  const std::string& owner = gameObject() ? gameObject()->Name() : std::string();
  if (m_CodeController) {
    m_Controller = m_CodeController;
  } else if (!m_ControllerPath.empty()) {
    m_Controller = SpriteAnimatorController::Find(m_ControllerPath);
    if (!m_Controller)
      Log::Warning("'{0}': its animator stays still: controller '{1}' could not be loaded", owner, m_ControllerPath);
  }
  if (!m_Controller) return false;
  const SpriteAnimatorController& c = *m_Controller;
  // The values come first, in the order of the parameters, because the StartTime and Enter calls
  // below may read them by parameter index.
  for (const AnimatorParameter& p : c.parameters()) {
    Value v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    // A trigger starts unset whatever default its parameter carries.
    v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    m_Values.push_back(v);
  }
  // The sheet's cells are found by name now, so a sheet read again later (a new data folder)
  // never leaves the animator pointing into the old one.
  const SpriteSheet* sheet = RenderAssets::Get().FindSpriteSheet(c.spriteSheet());
  for (const SpriteAnimatorState& s : c.states()) {
    // The states' frames lie end to end in one array. With states of 3 and 2 frames the offsets
    // are 0 and 3, so frame 1 of the second state is entry 4.
    m_FirstSprite.push_back(m_Sprites.size());
    for (const std::string& frame : s.frames) {
      const Sprite* sprite = sheet ? sheet->Find(frame) : nullptr;
      if (!sprite)
        Log::Error("'{0}': animator '{1}', state '{2}': sprite sheet '{3}' has no frame '{4}'", owner, c.name(), s.name,
                   c.spriteSheet(), frame);
      // A missing frame is stored as null, not skipped, or every later index would slip by one.
      m_Sprites.push_back(sprite);
    }
    m_FirstEvent.push_back(m_EventWarned.size());
    m_EventWarned.resize(m_EventWarned.size() + s.events.size(), false);
  }
  if (gameObject()) m_Renderer = Ref<SpriteRenderer>(gameObject()->GetComponent<SpriteRenderer>());
  // In its first state from the start, showing its first frame; that state's start events fire
  // at the first step.
  const int first = c.defaultState();
  // No state is current yet, so this raises no stateExited.
  Enter(first, StartTime(c.states()[size_t(first)]));
  // Must follow Enter, which clears the flag.
  m_EntryPending = true;
  return true;
}

// The one way in for the setters and getters: it binds if needed, then checks both the id and the
// type. The list of reported ids is searched only after a failure, so a good access never pays for
// it. An id is listed once, whether it was missing or of the wrong type.
SpriteAnimator::Value* SpriteAnimator::Parameter(int id, std::string_view name, AnimatorParameterType type) {
  if (!Bind()) return nullptr;  // no controller: said when it failed to load
  const int i = m_Controller->FindParameter(id);
  if (i >= 0 && m_Controller->parameters()[size_t(i)].type == type) return &m_Values[size_t(i)];
  if (std::find(m_Warned.begin(), m_Warned.end(), id) != m_Warned.end()) return nullptr;
  m_Warned.push_back(id);
  const std::string shown = name.empty() ? Format("#{0}", id) : Format("'{0}'", name);
  const std::string& owner = gameObject() ? gameObject()->Name() : std::string();
  if (i < 0)
    Log::Warning("'{0}': animator '{1}' has no parameter {2}", owner, m_Controller->name(), shown);
  else
    Log::Warning("'{0}': animator '{1}': parameter {2} is of type {3}, not {4}", owner, m_Controller->name(), shown,
                 AnimatorParameterTypeName(m_Controller->parameters()[size_t(i)].type),
                 AnimatorParameterTypeName(type));
  return nullptr;
}

void SpriteAnimator::SetFloat(std::string_view name, float value) {
  if (Value* v = Parameter(StringToHash(name), name, AnimatorParameterType::Float)) v->f = value;
}
void SpriteAnimator::SetFloat(int id, float value) {
  if (Value* v = Parameter(id, {}, AnimatorParameterType::Float)) v->f = value;
}
float SpriteAnimator::GetFloat(std::string_view name) {
  const Value* v = Parameter(StringToHash(name), name, AnimatorParameterType::Float);
  return v ? v->f : 0.0f;
}
float SpriteAnimator::GetFloat(int id) {
  const Value* v = Parameter(id, {}, AnimatorParameterType::Float);
  return v ? v->f : 0.0f;
}
void SpriteAnimator::SetInteger(std::string_view name, int value) {
  if (Value* v = Parameter(StringToHash(name), name, AnimatorParameterType::Int)) v->i = value;
}
void SpriteAnimator::SetInteger(int id, int value) {
  if (Value* v = Parameter(id, {}, AnimatorParameterType::Int)) v->i = value;
}
int SpriteAnimator::GetInteger(std::string_view name) {
  const Value* v = Parameter(StringToHash(name), name, AnimatorParameterType::Int);
  return v ? v->i : 0;
}
int SpriteAnimator::GetInteger(int id) {
  const Value* v = Parameter(id, {}, AnimatorParameterType::Int);
  return v ? v->i : 0;
}
void SpriteAnimator::SetBool(std::string_view name, bool value) {
  if (Value* v = Parameter(StringToHash(name), name, AnimatorParameterType::Bool)) v->b = value;
}
void SpriteAnimator::SetBool(int id, bool value) {
  if (Value* v = Parameter(id, {}, AnimatorParameterType::Bool)) v->b = value;
}
bool SpriteAnimator::GetBool(std::string_view name) {
  const Value* v = Parameter(StringToHash(name), name, AnimatorParameterType::Bool);
  return v && v->b;
}
bool SpriteAnimator::GetBool(int id) {
  const Value* v = Parameter(id, {}, AnimatorParameterType::Bool);
  return v && v->b;
}
void SpriteAnimator::SetTrigger(std::string_view name) {
  // Bools and triggers share the same field; a trigger differs in that TryTransition clears it
  // when it is used.
  if (Value* v = Parameter(StringToHash(name), name, AnimatorParameterType::Trigger)) v->b = true;
}
void SpriteAnimator::SetTrigger(int id) {
  if (Value* v = Parameter(id, {}, AnimatorParameterType::Trigger)) v->b = true;
}
void SpriteAnimator::ResetTrigger(std::string_view name) {
  if (Value* v = Parameter(StringToHash(name), name, AnimatorParameterType::Trigger)) v->b = false;
}
void SpriteAnimator::ResetTrigger(int id) {
  if (Value* v = Parameter(id, {}, AnimatorParameterType::Trigger)) v->b = false;
}
bool SpriteAnimator::GetTrigger(std::string_view name) {
  const Value* v = Parameter(StringToHash(name), name, AnimatorParameterType::Trigger);
  return v && v->b;
}
bool SpriteAnimator::GetTrigger(int id) {
  const Value* v = Parameter(id, {}, AnimatorParameterType::Trigger);
  return v && v->b;
}
// Ignores the type and reports nothing, so it can probe for a parameter without a warning.
bool SpriteAnimator::HasParameter(int id) { return Bind() && m_Controller->FindParameter(id) >= 0; }

// Doesn't bind, unlike controller(): before the first Bind it gives null even when a path is set.
const SpriteAnimatorState* SpriteAnimator::currentState() const {
  return m_Controller && m_State >= 0 ? &m_Controller->states()[size_t(m_State)] : nullptr;
}

int SpriteAnimator::currentStateHash() const {
  const SpriteAnimatorState* s = currentState();
  return s ? s->nameHash : 0;
}

const std::string& SpriteAnimator::currentStateName() const {
  static const std::string kNone;
  const SpriteAnimatorState* s = currentState();
  return s ? s->name : kNone;
}

const Sprite* SpriteAnimator::currentSprite() const {
  return m_State >= 0 && m_Frame >= 0 ? m_Sprites[m_FirstSprite[size_t(m_State)] + size_t(m_Frame)] : nullptr;
}

void SpriteAnimator::Play(std::string_view state, float normalizedTime) {
  PlayState(StringToHash(state), state, normalizedTime);
}
void SpriteAnimator::Play(int stateHash, float normalizedTime) { PlayState(stateHash, {}, normalizedTime); }

// Playing the current state starts it over, raising stateExited as for any other state.
void SpriteAnimator::PlayState(int stateHash, std::string_view name, float normalizedTime) {
  if (!Bind()) return;
  const int i = m_Controller->FindState(stateHash);
  if (i < 0) {
    Log::Warning("'{0}': animator '{1}' has no state {2}", gameObject() ? gameObject()->Name() : std::string(),
                 m_Controller->name(), name.empty() ? Format("#{0}", stateHash) : Format("'{0}'", name));
    return;
  }
  const SpriteAnimatorState& s = m_Controller->states()[size_t(i)];
  // A time of NaN or infinity becomes the start. A loop keeps its whole part: 2.25 starts a
  // quarter into the clip with two loops counted.
  double t = std::isfinite(normalizedTime) ? double(normalizedTime) : 0.0;
  if (!s.loop) t = std::clamp(t, 0.0, 1.0);
  Enter(i, t);
  m_EntryPending = true;
}

// The product of the state's speed, its optional parameter and the animator's own speed. A state
// speed of 2 with a parameter of -0.5 and an animator speed of 1 plays backward at -1.
float SpriteAnimator::EffectiveSpeed(const SpriteAnimatorState& s) const {
  const float factor = s.speedParameter >= 0 ? m_Values[size_t(s.speedParameter)].f : 1.0f;
  return s.speed * factor * speed;
}

// A state driven by a time parameter starts where the parameter stands, and its speed plays no
// part.
double SpriteAnimator::StartTime(const SpriteAnimatorState& s) const {
  if (s.timeParameter >= 0) return std::clamp(double(m_Values[size_t(s.timeParameter)].f), 0.0, 1.0);
  return EffectiveSpeed(s) < 0 ? 1.0 : 0.0;
}

void SpriteAnimator::Enter(int state, double time) {
  // The state it leaves is announced first, so a listener still reads the old state's values.
  if (m_State >= 0 && size_t(m_State) < m_Controller->states().size())
    stateExited.Raise(m_Controller->states()[size_t(m_State)]);
  m_State = state;
  m_Time = time;
  m_EntryPending = false;
  // Tells the event loops that the state they were walking has ended, even when the same state is
  // entered again.
  ++m_Entries;
  const float rate = EffectiveSpeed(m_Controller->states()[size_t(state)]);
  m_Backward = rate < 0;
  // Last, because the frame is worked out from the state, time and direction set above.
  ShowFrame();
}

// Binding here puts the first frame on the renderer before any step; it does nothing if an earlier
// call has bound already.
void SpriteAnimator::Awake() { Bind(); }

void SpriteAnimator::Update() { Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void SpriteAnimator::Advance(float seconds) {
  if (!Bind()) return;
  const auto& states = m_Controller->states();
  if (m_EntryPending) {
    // Cleared before the events fire, so that a handler's Play can set it again.
    m_EntryPending = false;
    FireAtEntry();
  }
  if (m_State < 0) return;  // a handler took the controller away
  // A handler at the start may have played another state: that one is stepped.
  const uint64_t entries = m_Entries;
  const SpriteAnimatorState& s = states[size_t(m_State)];
  const double from = m_Time;
  double to = from;
  if (s.timeParameter >= 0) {
    to = std::clamp(double(m_Values[size_t(s.timeParameter)].f), 0.0, 1.0);
    // The direction comes from how the parameter moved; while it holds still, the last direction
    // stays.
    if (to != from) m_Backward = to < from;
  } else {
    const float rate = EffectiveSpeed(s);
    // At rate 0 the direction is kept too, so a clip stopped on a frame boundary doesn't flip to
    // the neighbouring frame.
    if (rate != 0) m_Backward = rate < 0;
    // Time is measured in clip lengths: 0.1 s at rate 1 in a clip 0.5 s long adds 0.2.
    to = from + double(seconds) * double(rate) / double(s.Length());
    // An infinite time is pinned to one of the ends here. NaN passes through clamp, as its
    // comparisons are all false, and is caught by the check below.
    if (!s.loop) to = std::clamp(to, 0.0, 1.0);
  }
  if (!std::isfinite(to)) to = from;  // a speed or time of NaN or infinity stops the clip where it is
  // Taken before any event fires, since a handler that enters a state may change the direction
  // Progress reads.
  const double fromProgress = Progress(from), toProgress = Progress(to);
  // Stored before the events fire: handlers read the new time, and a time set by a handler's Play
  // isn't overwritten afterwards.
  m_Time = to;
  FirePassed(from, to);
  // Transitions are tried only if no handler started a state, and the loop count is trimmed only
  // if none was taken, because m_Time then belongs to the new state. Trimming turns 1000000.25
  // into 0.25.
  if (m_Entries == entries && !TryTransitions(fromProgress, toProgress) && std::abs(m_Time) > kMostLoopsCounted)
    m_Time -= std::floor(m_Time);
  if (m_State >= 0) ShowFrame();
}

// Turns time into distance played, so exit times read the same in both directions: backward, a
// time of 1 is progress 0 and a time of -1.25 is progress 2.25.
double SpriteAnimator::Progress(double time) const { return m_Backward ? 1.0 - time : time; }

void SpriteAnimator::FireAtEntry() {
  const SpriteAnimatorState& s = m_Controller->states()[size_t(m_State)];
  if (s.events.empty()) return;
  // Within the clip: a loop's start is 0 going forward, 1 going backward.
  double at = m_Time;
  if (s.loop) at = m_Backward ? at - std::ceil(at) + 1.0 : at - std::floor(at);
  const uint64_t entries = m_Entries;
  for (size_t i = 0; i < s.events.size(); ++i) {
    // Exact comparison works because event times and start times are both floats widened to
    // double.
    if (double(s.events[i].time) != at) continue;
    Fire(s.events[i], int(i));
    if (m_Entries != entries) return;
  }
}

void SpriteAnimator::FirePassed(double from, double to) {
  const SpriteAnimatorState& s = m_Controller->states()[size_t(m_State)];
  const auto& events = s.events;
  if (events.empty() || from == to) return;
  const uint64_t entries = m_Entries;
  // A loop's events come round once a loop: at k + t for every whole k.
  if (to > from) {
    // The rounds only bound the search; the test on `at` decides, taking times after `from` up to
    // and including `to`. A loop going from 0.9 to 1.2 with events at 0 and 0.1 fires them in
    // round 1, at 1.0 and 1.1. Within a round the events go in list order, so they must be listed
    // by rising time to fire in the order passed.
    double first = s.loop ? std::floor(from) - 1 : 0, last = s.loop ? std::floor(to) : 0;
    first = std::max(first, last - kMostLoopsPerStep);
    // The cap above has already brought the difference down to at most 8, so the cast can't
    // overflow however far the step went.
    const int rounds = int(last - first);
    for (int round = 0; round <= rounds; ++round) {
      const double k = first + round;
      for (size_t i = 0; i < events.size(); ++i) {
        const double at = k + double(events[i].time);
        if (at <= from || at > to) continue;
        Fire(events[i], int(i));
        if (m_Entries != entries) return;
      }
    }
  } else {
    // The mirror image, walking rounds and events downward and taking times below `from` down to
    // and including `to`. A loop going from 0.1 to -0.2 with events at 0 and 0.9 fires the first
    // at 0, then the second at -0.1.
    double first = s.loop ? std::floor(from) : 0, last = s.loop ? std::floor(to) - 1 : 0;
    last = std::max(last, first - kMostLoopsPerStep);
    const int rounds = int(first - last);
    for (int round = 0; round <= rounds; ++round) {
      const double k = first - round;
      for (size_t i = events.size(); i-- > 0;) {
        const double at = k + double(events[i].time);
        if (at >= from || at < to) continue;
        Fire(events[i], int(i));
        if (m_Entries != entries) return;
      }
    }
  }
}

void SpriteAnimator::Fire(const AnimationClipEvent& e, int eventIndex) {
  // A clipEvent listener counts as a receiver, so an event heard only there isn't reported.
  bool received = clipEvent.Count() > 0;
  if (GameObject* o = gameObject()) {
    // By index: a handler may add components to the object.
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      if (c->IsPendingDestroy()) continue;
      const MethodInfo* m = FindMethod(c->GetType(), e.name);
      if (!m || !Takes(*m, e.argument)) continue;
      received = true;
      m->invoke(*c, e.argument);
    }
  }
  clipEvent.Raise(e);
  if (received || m_State < 0) return;
  // Nothing has handled the event if this is reached, so m_State is still the state it belongs to.
  // Slots run on from state to state: after a state with 2 events, event 1 of the next has slot 3.
  const size_t slot = m_FirstEvent[size_t(m_State)] + size_t(eventIndex);
  if (slot >= m_EventWarned.size() || m_EventWarned[slot]) return;
  m_EventWarned[slot] = true;
  Log::Warning("'{0}': animator '{1}', state '{2}': no component takes the clip event '{3}'",
               gameObject() ? gameObject()->Name() : std::string(), m_Controller->name(), currentStateName(), e.name);
}

// Every condition must pass, and then the exit time if there is one. A transition with neither
// holds at once.
bool SpriteAnimator::Holds(const AnimatorTransition& t, double fromProgress, double toProgress) const {
  const auto& params = m_Controller->parameters();
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = m_Values[size_t(c.parameter)];
    const bool isInt = params[size_t(c.parameter)].type == AnimatorParameterType::Int;
    const float number = isInt ? float(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
      case AnimatorConditionMode::Less: ok = number < c.threshold; break;
      // Compared as integers, with the threshold's fraction cut off.
      case AnimatorConditionMode::Equals: ok = v.i == int(c.threshold); break;
      case AnimatorConditionMode::NotEqual: ok = v.i != int(c.threshold); break;
      case AnimatorConditionMode::True:
      case AnimatorConditionMode::Trigger: ok = v.b; break;
      case AnimatorConditionMode::False: ok = !v.b; break;
    }
    if (!ok) return false;
  }
  if (!t.hasExitTime) return true;
  const SpriteAnimatorState& s = m_Controller->states()[size_t(m_State)];
  const double e = t.exitTime;
  // A clip that stops holds at its end; a loop meets an exit time below 1 again on every round.
  if (!s.loop) return toProgress >= std::min(e, 1.0);
  // From 1 up, the exit time counts whole loops since the state's time 0: 2.5 waits for two and a
  // half rounds.
  if (e >= 1) return toProgress >= e;
  if (toProgress < e) return false;
  // Holds in the rest of a round after the exit time, or when the step jumped over it. With 0.8, a
  // step from 0.7 to 1.1 ends at fraction 0.1, but the floors go from -1 to 0, so it holds; from
  // 1.1 to 1.3 both are 0 and it doesn't.
  return toProgress - std::floor(toProgress) >= e || std::floor(toProgress - e) > std::floor(fromProgress - e);
}

bool SpriteAnimator::TryTransition(int index, double fromProgress, double toProgress) {
  const AnimatorTransition& t = m_Controller->transitions()[size_t(index)];
  // Without this, an any-state transition whose conditions stay true would restart its own target
  // on every step.
  if (t.from < 0 && t.to == m_State && !t.toSelf) return false;
  if (!Holds(t, fromProgress, toProgress)) return false;
  // Triggers are spent only once the whole transition holds, and before Enter, so one set again by
  // a stateExited listener or a start event isn't lost.
  for (const AnimatorCondition& c : t.conditions)
    if (c.mode == AnimatorConditionMode::Trigger) m_Values[size_t(c.parameter)].b = false;
  Enter(t.to, StartTime(m_Controller->states()[size_t(t.to)]));
  // A transition's start events fire within the same step, where Play and Bind leave them to the
  // next one.
  FireAtEntry();
  return true;
}

bool SpriteAnimator::TryTransitions(double fromProgress, double toProgress) {
  // Returns as soon as one is taken: the handlers it ran may have changed the state or controller
  // whose list is being walked.
  for (int i : m_Controller->anyStateTransitions())
    if (TryTransition(i, fromProgress, toProgress)) return true;
  for (int i : m_Controller->states()[size_t(m_State)].transitions)
    if (TryTransition(i, fromProgress, toProgress)) return true;
  return false;
}

void SpriteAnimator::ShowFrame() {
  const SpriteAnimatorState& s = m_Controller->states()[size_t(m_State)];
  const int n = int(s.frames.size());
  // Forward, a frame shows from its start; backward, from its end: at a boundary each direction
  // shows the frame it is about to play.
  double within = s.loop ? (m_Backward ? m_Time - std::ceil(m_Time) + 1.0 : m_Time - std::floor(m_Time))
                         : std::clamp(m_Time, 0.0, 1.0);
  const double scaled = within * n;
  // With 4 frames at time 0.5, forward gives frame 2 and backward gives frame 1.
  int frame = m_Backward ? int(std::ceil(scaled)) - 1 : int(std::floor(scaled));
  // Catches the ends: forward at time 1 gives n, backward at time 0 gives -1. It relies on the
  // state having at least one frame.
  frame = std::clamp(frame, 0, n - 1);
  m_Frame = frame;
  const Sprite* sprite = m_Sprites[m_FirstSprite[size_t(m_State)] + size_t(frame)];
  SpriteRenderer* r = m_Renderer.Get();
  if (!r && gameObject()) {
    // Added after the animator, or replaced.
    r = gameObject()->GetComponent<SpriteRenderer>();
    if (r) m_Renderer = Ref<SpriteRenderer>(r);
  }
  if (r) r->SetSprite(sprite);
}

}  // namespace engine
