#pragma once
// SpriteAnimatorController: the authored state machine a SpriteAnimator plays. Its parameters
// (float, int, bool, trigger) are what code writes; its states each play a clip of sprite-sheet
// frames; its transitions move between states when their conditions hold (and, for those with an
// exit time, once the state has played that far). Read from a "*.animator" YAML file in data/:
//
//   spriteSheet: Actors/Player/Player.sheet   # data path; every frame is a cell of this sheet
//   defaultState: IdleDown                    # the state it starts in; the first state when omitted
//   parameters:
//     - {name: Walking, type: Bool}           # Float, Int, Bool or Trigger
//     - {name: RotateMulti, type: Float, default: 1}
//     - {name: PetCat, type: Trigger}
//   states:
//     - name: WalkDown
//       frames: [walk_down_0, walk_down_1, walk_down_2, walk_down_3]
//       frameRate: 8                          # frames a second (default 12)
//       speed: 1                              # default 1; below 0 plays backward
//       speedParameter: RotateMulti           # optional float the speed is multiplied by
//       timeParameter: OnAmount               # optional float (0..1) that sets the time instead (no loop)
//       loop: true                            # default true; otherwise it stops on its last frame
//       events:                               # at the start of a frame, or at a normalised time
//         - {name: Step, frame: 1}
//         - {name: Land, time: 1, string: "Gameplay/Land"}   # or int: / float: as the argument
//   transitions:                              # tried in order; those from Any come first
//     - from: IdleDown                        # a state, Any (every state), or a list of states
//                                             # (one transition from each, none from `to` itself)
//       to: WalkDown
//       conditions:                           # all must hold
//         - {parameter: Walking, mode: True}  # True / False (bool), Trigger, Greater / Less
//         - {parameter: Speed, mode: Greater, threshold: 0.1}   # (float, int), Equals / NotEqual (int)
//       exitTime: 0.75                        # optional: only once the state has played that far
//       toSelf: false                         # from Any: may it restart the state it is in (default false)
//
// A transition needs a condition or an exit time. Times are normalised: 0 is the clip's start and
// 1 its end; a frame k of n starts at k / n. A malformed file is refused as a whole with one message
// naming the file and what is wrong.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialize/reflect.h"

namespace engine {

// The id of a parameter or state name: the same name always gives the same id, across runs.
int AnimatorStringToHash(std::string_view name);

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode : uint8_t { Greater, Less, Equals, NotEqual, True, False, Trigger };

const char* AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  int id = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;  // Float
  int defaultInt = 0;  // Int
  bool defaultBool = false;  // Bool (a trigger always starts unset)
};

struct AnimatorCondition {
  int parameter = 0;  // index into the parameters
  AnimatorConditionMode mode = AnimatorConditionMode::True;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // state index; -1 from any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;
  bool toSelf = false;
};

// A named event placed in a clip. Its argument is none, an int, a float or a string.
struct AnimationClipEvent {
  std::string name;
  float time = 0;  // normalised, 0..1
  EventArgument argument;
};

struct SpriteAnimatorState {
  std::string name;
  int nameHash = 0;
  std::vector<std::string> frames;  // cell names of the controller's sprite sheet
  float frameRate = 12;
  float speed = 1;
  int speedParameter = -1;  // parameter index, -1 for none
  int timeParameter = -1;
  bool loop = true;
  std::vector<AnimationClipEvent> events;  // by time
  std::vector<int> transitions;  // indices of the transitions from this state, in order

  // Seconds the clip takes at speed 1.
  float Length() const { return float(frames.size()) / frameRate; }
};

class SpriteAnimatorController {
 public:
  // Reads a file (a file system path; messages name `name`, the data path, when given). The
  // frames are checked against the sprite sheet, found through the render assets by its data path.
  // On failure returns null and says why.
  static std::unique_ptr<SpriteAnimatorController> Load(const std::string& path, std::string& error,
                                                        const std::string& name = {});
  static std::unique_ptr<SpriteAnimatorController> Parse(const std::string& text, const std::string& file,
                                                         std::string& error);
  // The controller of a data path, read on first use and kept for the run; null (said once, naming
  // the file) when it is missing or malformed.
  static const SpriteAnimatorController* Find(std::string_view dataPath);

  const std::string& name() const { return m_Name; }
  const std::string& spriteSheet() const { return m_SpriteSheet; }
  const std::vector<AnimatorParameter>& parameters() const { return m_Parameters; }
  const std::vector<SpriteAnimatorState>& states() const { return m_States; }
  const std::vector<AnimatorTransition>& transitions() const { return m_Transitions; }
  // Indices of the transitions from any state, in order.
  const std::vector<int>& anyStateTransitions() const { return m_AnyState; }
  int defaultState() const { return m_DefaultState; }

  // Indices, or -1 when there is none of that id.
  int FindParameter(int id) const;
  int FindState(int nameHash) const;

 private:
  std::string m_Name;
  std::string m_SpriteSheet;
  std::vector<AnimatorParameter> m_Parameters;
  std::vector<SpriteAnimatorState> m_States;
  std::vector<AnimatorTransition> m_Transitions;
  std::vector<int> m_AnyState;
  int m_DefaultState = 0;

  friend struct ControllerReader;
};

}  // namespace engine
