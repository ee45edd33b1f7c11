#pragma once
// InputMapTemplate: the input-mapping data the game ships with: the actions by name and id, and
// the controller maps (one per controller kind and category) that bind device elements to them.
// It is read from a YAML file (the game's is data/Input/InputBinder.yaml): the engine holds no
// action names of its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/input_state.h"
#include "engine/input/key.h"

namespace engine {

enum class InputActionType : uint8_t { Button, Axis };
enum class ControllerType : uint8_t { Keyboard, Mouse, Joystick };

std::string_view ControllerTypeName(ControllerType type);

struct InputAction {
  int id = -1;
  std::string name;
  InputActionType type = InputActionType::Button;
};

// One element bound to an action. Keyboard: `key` (button, or the positive side of an axis) and
// `negativeKey`. Mouse: `mouseButton`. Joystick: `button`/`negativeButton`, or `axis` scaled by
// `scale` (-1 inverts).
struct InputElementBinding {
  int actionId = -1;
  Key key = Key::Unknown;
  Key negativeKey = Key::Unknown;
  MouseButton mouseButton = MouseButton::Left;
  bool hasButton = false;
  bool hasNegativeButton = false;
  GamepadButton button = GamepadButton::South;
  GamepadButton negativeButton = GamepadButton::South;
  bool hasAxis = false;
  GamepadAxis axis = GamepadAxis::LeftX;
  float scale = 1;
};

struct ControllerMap {
  std::string category = "Default";
  ControllerType controller = ControllerType::Keyboard;
  bool enabled = true;
  std::vector<InputElementBinding> elements;
};

struct InputMapTemplate {
  std::vector<InputAction> actions;
  std::vector<ControllerMap> maps;
  int joystickPlayer = 0;  // the player every connected pad is given to

  // The action's id, -1 when there is none by that name.
  int GetActionId(std::string_view name) const;

  // Reads the YAML text; on failure `error` names `file` and what is wrong, and `out` is unchanged.
  static bool Parse(std::string_view yaml, const std::string& file, InputMapTemplate& out, std::string& error);
  static bool Load(const std::string& path, InputMapTemplate& out, std::string& error);
};

}  // namespace engine
