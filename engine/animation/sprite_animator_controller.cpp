/*
 * Turns animator YAML into a checked SpriteAnimatorController in which names have become vector
 * indices. Find maps a data path to a cached controller and calls Load on first use; Load and
 * Parse both hand a YAML tree to ReadDocument, which runs ControllerReader. The reader fills the
 * controller section by section, parameters before states before transitions, because the later
 * ones look up names in the earlier ones. The first fault throws Refused, which ReadDocument turns
 * into an error text and a null result, so a half-filled controller is never returned.
 */
#include "engine/animation/sprite_animator_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/render_assets.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/scene_io.h"

namespace engine {

// The final cast can give a negative id, so the sign carries no meaning. The -1 for "none" belongs
// to indices, not to ids.
int AnimatorStringToHash(std::string_view name) {
  // FNV-1a: stable across runs and builds, so ids may be kept in statics and data.
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned keeps ids equal across platforms: byte 0xC3 is mixed in as 195,
  // where a signed char would give -61 and flip the upper bits too.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return int(int32_t(h));
}

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers that
  // check enum switches can warn when a new type lacks a name.
  return "?";
}

// Linear search over what has been added so far. The reader relies on this while loading: a hit
// before the push means a duplicate.
int SpriteAnimatorController::FindParameter(int id) const {
  for (size_t i = 0; i < m_Parameters.size(); ++i)
    if (m_Parameters[i].id == id) return int(i);
  return -1;
}

int SpriteAnimatorController::FindState(int nameHash) const {
  for (size_t i = 0; i < m_States.size(); ++i)
    if (m_States[i].nameHash == nameHash) return int(i);
  return -1;
}

namespace {

constexpr std::string_view kAnyState = "Any";

// Thrown by the reader at the first fault; caught in Read, never leaves this file.
struct Refused {
  // Holds only the fault itself; ReadDocument puts the animator's name in front.
  std::string why;
};

// The noreturn mark lets Choice end in a call to this without a return value, and lets callers use
// a checked value straight after the test.
[[noreturn]] void Refuse(std::string why) { throw Refused{std::move(why)}; }

std::string At(const YAML::Node& n) { return Format(" (line {0})", n.Mark().line + 1); }

// Refusing unknown keys catches misspelt optional ones: "framerate" would otherwise be ignored and
// the default rate used without a word.
void OnlyKeys(const YAML::Node& map, const std::string& what, std::initializer_list<std::string_view> keys) {
  if (!map.IsMap()) Refuse(Format("{0} must be a map{1}", what, At(map)));
  for (const auto& kv : map) {
    const std::string key = kv.first.Scalar();
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      Refuse(Format("{0} has an unknown key '{1}'{2}", what, key, At(kv.first)));
  }
}

std::string Text(const YAML::Node& n, const std::string& what) {
  // The missing case is tested first because yaml-cpp throws its own, less helpful exception when
  // a missing node is asked for its type or mark.
  if (!n || !n.IsScalar() || n.Scalar().empty()) Refuse(Format("{0} must be a name{1}", what, n ? At(n) : ""));
  return n.Scalar();
}

// The node must be present: callers test optional keys first, so an absent key keeps the field's
// default.
template <class T>
T Number(const YAML::Node& n, const std::string& what) {
  T v{};
  // The whole scalar has to convert, so "1.5" or "3x" is refused as an int, not cut to 1 or 3.
  if (!n.IsScalar() || !YAML::convert<T>::decode(n, v)) Refuse(Format("{0} must be a number{1}", what, At(n)));
  if constexpr (std::is_floating_point_v<T>) {
    // YAML can spell .nan and .inf. NaN makes each comparison false, so it would slip through
    // range tests such as "time < 0 || time > 1" further down.
    if (!std::isfinite(v)) Refuse(Format("{0} must be a finite number{1}", what, At(n)));
  }
  return v;
}

// yaml-cpp's conversion also takes spellings such as yes/no and on/off. As with Number, the node
// must be present.
bool Flag(const YAML::Node& n, const std::string& what) {
  bool v = false;
  if (!n.IsScalar() || !YAML::convert<bool>::decode(n, v)) Refuse(Format("{0} must be true or false{1}", what, At(n)));
  return v;
}

// Matches the exact text, case included: type "float" is refused, and the message lists "Float,
// Int, Bool, Trigger" in the order given.
template <class E>
E Choice(const YAML::Node& n, const std::string& what, std::initializer_list<std::pair<std::string_view, E>> names) {
  const std::string s = Text(n, what);
  for (const auto& [name, value] : names)
    if (name == s) return value;
  std::string list;
  for (const auto& [name, value] : names) list += (list.empty() ? "" : ", ") + std::string(name);
  Refuse(Format("{0} is '{1}', not one of {2}{3}", what, s, list, At(n)));
}

}  // namespace

// Stays outside the unnamed namespace because the controller befriends engine::ControllerReader.
// Inside it, this would be a different type with no access to the private members.
struct ControllerReader {
  SpriteAnimatorController& c;

  // Turns a name into an index into m_Parameters. The index stays right because the reader only
  // appends to that vector.
  int Parameter(const YAML::Node& n, const std::string& what) const {
    const std::string name = Text(n, what);
    const int i = c.FindParameter(AnimatorStringToHash(name));
    if (i < 0) Refuse(Format("{0} names '{1}', which is not a parameter{2}", what, name, At(n)));
    return i;
  }

  // Usable once ReadStates has finished, which lets a transition name a state written later in the
  // list. "Any" is refused here because no state may have that name, so it can't be a target, the
  // default state or an entry of a "from" list.
  int State(const YAML::Node& n, const std::string& what) const {
    const std::string name = Text(n, what);
    const int i = c.FindState(AnimatorStringToHash(name));
    if (i < 0) Refuse(Format("{0} names '{1}', which is not a state{2}", what, name, At(n)));
    return i;
  }

  void ReadParameters(const YAML::Node& list) {
    // Leaving the key out is fine, but "parameters:" with nothing after it is a null node, not a
    // list, and is refused below.
    if (!list) return;
    if (!list.IsSequence()) Refuse("'parameters' must be a list");
    for (const YAML::Node& p : list) {
      OnlyKeys(p, "a parameter", {"name", "type", "default"});
      AnimatorParameter param;
      param.name = Text(p["name"], "a parameter's 'name'");
      param.id = AnimatorStringToHash(param.name);
      const std::string what = Format("parameter '{0}'", param.name);
      // Compares ids, not names. Two different names with the same hash are refused as well, since
      // a lookup by id could not tell them apart.
      if (c.FindParameter(param.id) >= 0) Refuse(Format("{0} is declared twice{1}", what, At(p)));
      if (!p["type"]) Refuse(Format("{0} needs a 'type'{1}", what, At(p)));
      param.type = Choice<AnimatorParameterType>(p["type"], what + "'s 'type'",
                                                 {{"Float", AnimatorParameterType::Float},
                                                  {"Int", AnimatorParameterType::Int},
                                                  {"Bool", AnimatorParameterType::Bool},
                                                  {"Trigger", AnimatorParameterType::Trigger}});
      // The declared type decides how the default is parsed, so 1.5 is refused for an Int. Without
      // a default the value stays 0 or false.
      if (const YAML::Node d = p["default"]) {
        const std::string dw = what + "'s 'default'";
        switch (param.type) {
          case AnimatorParameterType::Float: param.defaultFloat = Number<float>(d, dw); break;
          case AnimatorParameterType::Int: param.defaultInt = Number<int>(d, dw); break;
          case AnimatorParameterType::Bool: param.defaultBool = Flag(d, dw); break;
          case AnimatorParameterType::Trigger: Refuse(Format("{0}: a trigger has no default{1}", what, At(d)));
        }
      }
      c.m_Parameters.push_back(std::move(param));
    }
  }

  int FloatParameter(const YAML::Node& n, const std::string& what) const {
    const int i = Parameter(n, what);
    if (c.m_Parameters[size_t(i)].type != AnimatorParameterType::Float)
      Refuse(Format("{0} names '{1}', which is not a Float{2}", what, n.Scalar(), At(n)));
    return i;
  }

  // Needs the parameters in place, because speedParameter and timeParameter are resolved to
  // indices here. A null sheet skips the check of frame names.
  void ReadStates(const YAML::Node& list, const SpriteSheet* sheet) {
    // At least one state is required because m_DefaultState starts at 0 and must point at
    // something when the file names no default.
    if (!list || !list.IsSequence() || list.size() == 0) Refuse("'states' must be a list of at least one state");
    for (const YAML::Node& s : list) {
      OnlyKeys(s, "a state",
               {"name", "frames", "frameRate", "speed", "speedParameter", "timeParameter", "loop", "events"});
      SpriteAnimatorState state;
      state.name = Text(s["name"], "a state's 'name'");
      state.nameHash = AnimatorStringToHash(state.name);
      const std::string what = Format("state '{0}'", state.name);
      if (state.name == kAnyState)
        Refuse(Format("'{0}' is the name of every state in a transition's 'from'{1}", kAnyState, At(s)));
      if (c.FindState(state.nameHash) >= 0) Refuse(Format("{0} is declared twice{1}", what, At(s)));
      const YAML::Node frames = s["frames"];
      if (!frames || !frames.IsSequence() || frames.size() == 0)
        Refuse(Format("{0} needs 'frames': a list of at least one sprite{1}", what, At(s)));
      for (const YAML::Node& f : frames) {
        std::string frame = Text(f, what + "'s frame");
        if (sheet && !sheet->Find(frame))
          Refuse(Format("{0}: frame '{1}' is not in sprite sheet '{2}'{3}", what, frame, c.m_SpriteSheet, At(f)));
        state.frames.push_back(std::move(frame));
      }
      if (s["frameRate"]) {
        state.frameRate = Number<float>(s["frameRate"], what + "'s 'frameRate'");
        // Length() divides by the rate: 4 frames at 8 a second take 0.5 seconds, and 0 would have
        // no length. Playing backward is left to a negative speed.
        if (!(state.frameRate > 0)) Refuse(Format("{0}: 'frameRate' must be above 0{1}", what, At(s["frameRate"])));
      }
      if (s["speed"]) state.speed = Number<float>(s["speed"], what + "'s 'speed'");
      if (s["loop"]) state.loop = Flag(s["loop"], what + "'s 'loop'");
      if (s["speedParameter"]) state.speedParameter = FloatParameter(s["speedParameter"], what + "'s 'speedParameter'");
      // Must come after 'loop' is read, so that a time parameter wins even over an explicit "loop:
      // true".
      if (s["timeParameter"]) {
        state.timeParameter = FloatParameter(s["timeParameter"], what + "'s 'timeParameter'");
        state.loop = false;  // the parameter holds it within the clip: there is nothing to wrap
      }
      if (const YAML::Node events = s["events"]) {
        if (!events.IsSequence()) Refuse(Format("{0}: 'events' must be a list{1}", what, At(events)));
        // The frames have to be complete by now, since their count turns an event's frame number
        // into a time.
        for (const YAML::Node& e : events) state.events.push_back(ReadEvent(e, what, int(state.frames.size())));
        // Stable: events at the same time fire in the order they are written.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationClipEvent& a, const AnimationClipEvent& b) { return a.time < b.time; });
      }
      c.m_States.push_back(std::move(state));
    }
  }

  static AnimationClipEvent ReadEvent(const YAML::Node& e, const std::string& state, int frameCount) {
    OnlyKeys(e, state + "'s event", {"name", "frame", "time", "int", "float", "string"});
    AnimationClipEvent ev;
    ev.name = Text(e["name"], state + "'s event 'name'");
    const std::string what = Format("{0}, event '{1}'", state, ev.name);
    // Equal flags mean both keys are present or both are absent; exactly one has to be given.
    if (bool(e["frame"]) == bool(e["time"])) Refuse(Format("{0} needs either a 'frame' or a 'time'{1}", what, At(e)));
    if (e["frame"]) {
      const int frame = Number<int>(e["frame"], what + ": 'frame'");
      // A frame equal to the count is allowed and means the clip's end: in a clip of 4 frames,
      // frame 4 becomes time 1.
      if (frame < 0 || frame > frameCount)
        Refuse(Format("{0}: frame {1} is outside the clip's 0..{2}{3}", what, frame, frameCount, At(e["frame"])));
      // Frame 1 of 4 gives 0.25. The count can't be 0, because a state without frames was refused
      // earlier.
      ev.time = float(frame) / float(frameCount);
    } else {
      ev.time = Number<float>(e["time"], what + ": 'time'");
      if (ev.time < 0 || ev.time > 1) Refuse(Format("{0}: 'time' must be within 0..1{1}", what, At(e["time"])));
    }
    const int arguments = int(bool(e["int"])) + int(bool(e["float"])) + int(bool(e["string"]));
    if (arguments > 1) Refuse(Format("{0} has more than one argument{1}", what, At(e)));
    // The key picks the argument's type, not the look of the value: "int: 3" stores an int and
    // "float: 3" a float.
    if (e["int"]) ev.argument = Number<int>(e["int"], what + ": 'int'");
    if (e["float"]) ev.argument = Number<float>(e["float"], what + ": 'float'");
    if (e["string"]) {
      // Checked here and not through Text, because an empty string is a valid argument.
      if (!e["string"].IsScalar()) Refuse(Format("{0}: 'string' must be text{1}", what, At(e["string"])));
      ev.argument = e["string"].Scalar();
    }
    return ev;
  }

  // Expands each entry into one stored transition per source state. The copies share target,
  // conditions and exit time and differ only in 'from'. File order is kept in m_Transitions and in
  // the index lists built from it.
  void ReadTransitions(const YAML::Node& list) {
    if (!list) return;
    if (!list.IsSequence()) Refuse("'transitions' must be a list");
    for (const YAML::Node& t : list) {
      OnlyKeys(t, "a transition", {"from", "to", "conditions", "exitTime", "toSelf"});
      AnimatorTransition tr;
      // Read before 'from', because the target is needed to drop it from a list of sources.
      tr.to = State(t["to"], "a transition's 'to'");
      // From one state, from Any, or from each of a list of states (but not from its own target).
      std::vector<int> sources;
      std::string from;
      if (t["from"] && t["from"].IsSequence()) {
        if (t["from"].size() == 0) Refuse(Format("a transition's 'from' list is empty{0}", At(t["from"])));
        for (const YAML::Node& f : t["from"]) {
          const int source = State(f, "a transition's 'from'");
          // With from: [A, B] and to: B, only A gets a transition. A list holding nothing but the
          // target adds none, though the rest of the entry is still checked.
          if (source != tr.to) sources.push_back(source);
        }
        from = "a list";
      } else {
        from = Text(t["from"], "a transition's 'from'");
        // A single name is kept even when it equals the target; only the list form filters it out.
        sources.push_back(from == kAnyState ? -1 : State(t["from"], "a transition's 'from'"));
        from = "'" + from + "'";
      }
      const std::string what = Format("the transition from {0} to '{1}'", from, t["to"].Scalar());
      if (t["exitTime"]) {
        tr.hasExitTime = true;
        tr.exitTime = Number<float>(t["exitTime"], what + ": 'exitTime'");
        // There is no upper limit, so a value above 1 is accepted.
        if (tr.exitTime < 0) Refuse(Format("{0}: 'exitTime' can't be negative{1}", what, At(t["exitTime"])));
      }
      if (t["toSelf"]) tr.toSelf = Flag(t["toSelf"], what + ": 'toSelf'");
      if (const YAML::Node conditions = t["conditions"]) {
        if (!conditions.IsSequence()) Refuse(Format("{0}: 'conditions' must be a list{1}", what, At(conditions)));
        for (const YAML::Node& cn : conditions) tr.conditions.push_back(ReadCondition(cn, what));
      }
      if (tr.conditions.empty() && !tr.hasExitTime)
        Refuse(Format("{0} has neither conditions nor an exit time: it would be taken at once{1}", what, At(t)));
      for (const int source : sources) {
        // Taken before the push, so it is the position the transition is about to get. Each index
        // lands in exactly one list: m_AnyState for -1, otherwise that of its source state.
        const int index = int(c.m_Transitions.size());
        tr.from = source;
        if (source < 0)
          c.m_AnyState.push_back(index);
        else
          c.m_States[size_t(source)].transitions.push_back(index);
        c.m_Transitions.push_back(tr);
      }
    }
  }

  AnimatorCondition ReadCondition(const YAML::Node& n, const std::string& transition) const {
    OnlyKeys(n, transition + "'s condition", {"parameter", "mode", "threshold"});
    AnimatorCondition cond;
    cond.parameter = Parameter(n["parameter"], transition + ": a condition's 'parameter'");
    // This reference stays valid because the parameters are complete before any transition is
    // read.
    const AnimatorParameter& p = c.m_Parameters[size_t(cond.parameter)];
    const std::string what = Format("{0}: the condition on '{1}'", transition, p.name);
    if (!n["mode"]) Refuse(Format("{0} needs a 'mode'{1}", what, At(n)));
    // Compares the scalar's text, so "mode: True" matches as a name although YAML could read it as
    // a boolean, while "mode: true" is refused.
    cond.mode = Choice<AnimatorConditionMode>(n["mode"], what + ": 'mode'",
                                              {{"Greater", AnimatorConditionMode::Greater},
                                               {"Less", AnimatorConditionMode::Less},
                                               {"Equals", AnimatorConditionMode::Equals},
                                               {"NotEqual", AnimatorConditionMode::NotEqual},
                                               {"True", AnimatorConditionMode::True},
                                               {"False", AnimatorConditionMode::False},
                                               {"Trigger", AnimatorConditionMode::Trigger}});
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    // Stays false unless the mode suits the parameter's type. Equality is limited to Int, since
    // floats rarely match a value exactly.
    bool fits = false;
    switch (cond.mode) {
      case M::Greater:
      case M::Less: fits = p.type == T::Float || p.type == T::Int; break;
      case M::Equals:
      case M::NotEqual: fits = p.type == T::Int; break;
      case M::True:
      case M::False: fits = p.type == T::Bool; break;
      case M::Trigger: fits = p.type == T::Trigger; break;
    }
    if (!fits)
      Refuse(Format("{0}: mode '{1}' does not apply to a {2}{3}", what, n["mode"].Scalar(),
                    AnimatorParameterTypeName(p.type), At(n["mode"])));
    const bool numeric =
        cond.mode == M::Greater || cond.mode == M::Less || cond.mode == M::Equals || cond.mode == M::NotEqual;
    if (numeric) {
      if (!n["threshold"]) Refuse(Format("{0} needs a 'threshold'{1}", what, At(n)));
      // An Int parameter's threshold is parsed as an int first, so 2.5 is refused instead of
      // becoming a limit no whole number can equal.
      cond.threshold = p.type == T::Int ? float(Number<int>(n["threshold"], what + ": 'threshold'"))
                                        : Number<float>(n["threshold"], what + ": 'threshold'");
    } else if (n["threshold"]) {
      Refuse(Format("{0}: mode '{1}' takes no 'threshold'{2}", what, n["mode"].Scalar(), At(n["threshold"])));
    }
    return cond;
  }

  // The order of calls matters: the sheet name goes into frame messages, states look up
  // parameters, and the default state and transitions look up states. The sheet pointer serves
  // only the checks; the controller keeps names.
  void Read(const YAML::Node& root) {
    OnlyKeys(root, "the file", {"spriteSheet", "defaultState", "parameters", "states", "transitions"});
    c.m_SpriteSheet = Text(root["spriteSheet"], "'spriteSheet'");
    const SpriteSheet* sheet = RenderAssets::Get().FindSpriteSheet(c.m_SpriteSheet);
    if (!sheet) Refuse(Format("sprite sheet '{0}' could not be loaded", c.m_SpriteSheet));
    ReadParameters(root["parameters"]);
    ReadStates(root["states"], sheet);
    if (root["defaultState"]) c.m_DefaultState = State(root["defaultState"], "'defaultState'");
    ReadTransitions(root["transitions"]);
  }
};

namespace {

// The boundary where exceptions stop. On failure the partly filled controller is destroyed with
// its unique_ptr and 'error' is set; on success 'error' is left as it was.
std::unique_ptr<SpriteAnimatorController> ReadDocument(const YAML::Node& root, const std::string& name,
                                                       std::string& error) {
  auto c = std::make_unique<SpriteAnimatorController>();
  try {
    ControllerReader{*c}.Read(root);
  } catch (const Refused& r) {
    error = Format("Animator '{0}' not loaded: {1}", name, r.why);
    // Covers what yaml-cpp throws by itself, for example when a node is used as a kind it is not.
    return nullptr;
  } catch (const YAML::Exception& e) {
    error = Format("Animator '{0}' not loaded: {1}", name, e.what());
    return nullptr;
  }
  return c;
}

}  // namespace

// 'file' only labels messages and the controller. The result belongs to the caller and does not
// enter Find's cache, but the sprite sheet named in the text must still be loadable.
std::unique_ptr<SpriteAnimatorController> SpriteAnimatorController::Parse(const std::string& text,
                                                                          const std::string& file, std::string& error) {
  YAML::Node root;
  std::string why;
  if (!ParseYaml(text, file, root, why)) {
    error = Format("Animator '{0}' not loaded: {1}", file, why);
    return nullptr;
  }
  auto c = ReadDocument(root, file, error);
  if (c) c->m_Name = file;
  return c;
}

std::unique_ptr<SpriteAnimatorController> SpriteAnimatorController::Load(const std::string& path, std::string& error,
                                                                         const std::string& name) {
  // Find passes the normalised data path here, so messages and name() show that and not the full
  // file system path.
  const std::string shown = name.empty() ? path : name;
  YAML::Node root;
  std::string why;
  if (!ParseYamlFile(path, root, why)) {
    error = Format("Animator '{0}' not loaded: {1}", shown, why);
    return nullptr;
  }
  auto c = ReadDocument(root, shown, error);
  if (c) c->m_Name = shown;
  return c;
}

// The returned pointer stays valid as the cache grows: the vector moves its unique_ptrs, not the
// controllers, and entries are not removed.
const SpriteAnimatorController* SpriteAnimatorController::Find(std::string_view dataPath) {
  struct Entry {
    std::string file;  // the full path: tests point the data folder elsewhere between runs
    std::unique_ptr<SpriteAnimatorController> controller;
  };
  static std::vector<Entry> s_Loaded;
  std::string normal, file, why;
  const std::string& root = Application::dataPath();
  // If normalising fails, the second call is skipped and 'why' stays empty, which is when the
  // generic message below is used.
  if (!NormalizeDataPath(std::string(dataPath), normal) || !ResolveDataFile(root, normal, file, why)) {
    static std::vector<std::string> s_Refused;
    // Keeps a caller that asks again and again from flooding the log. Paths are compared as given,
    // so two spellings of a bad path are each reported once. The path itself is checked afresh on
    // each call.
    if (std::find(s_Refused.begin(), s_Refused.end(), dataPath) == s_Refused.end()) {
      s_Refused.emplace_back(dataPath);
      Log::Error("Animator '{0}' not loaded: {1}", dataPath,
                 why.empty() ? std::string("the name is not a path inside the data folder") : why);
    }
    return nullptr;
  }
  // A match may hold null from an earlier failure. It is returned as it is, so a broken file is
  // neither read nor reported again during the run.
  for (const Entry& e : s_Loaded)
    if (e.file == file) return e.controller.get();
  std::string error;
  auto c = Load(file, error, normal);
  if (!c) Log::Error("{0}", error);  // once: the failure is kept as a null entry
  s_Loaded.push_back({file, std::move(c)});
  return s_Loaded.back().controller.get();
}

}  // namespace engine
