#pragma once
// InputBindings: the player's own bindings over the input maps the game ships. Each change is kept
// as an override (a controller, an action, the positive or negative side of it, and the key, mouse
// button or pad button now bound there) and applied over a fresh copy of the shipped maps, so a
// reset is the shipped maps again. The overrides are written with the settings as one line of text
// and read back at start; an entry that does not read is skipped with a warning naming the file.
// A binding an action shares with another action of the same map category is a conflict, unless
// the shipped maps share it too (a pad's South both interacts and grabs).

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_map_template.h"

namespace engine {
class InputMapper;
class InputPlayer;
}  // namespace engine

enum class BindingPole { Positive, Negative };

// One physical input: a key (keyboard), a mouse button (mouse) or a pad button (joystick).
struct BindingInput {
  engine::ControllerType controller = engine::ControllerType::Keyboard;
  engine::Key key = engine::Key::Unknown;
  engine::MouseButton mouseButton = engine::MouseButton::Left;
  engine::GamepadButton button = engine::GamepadButton::South;

  bool operator==(const BindingInput&) const = default;
};

struct BindingOverride {
  std::string action;
  BindingPole pole = BindingPole::Positive;
  BindingInput input;

  bool operator==(const BindingOverride&) const = default;
};

class InputBindings {
 public:
  // The actions a player may rebind: every named action of the game.
  static const std::vector<std::string>& RebindableActions();
  // "Space", "Mouse Left", "Pad South".
  static std::string Describe(const BindingInput& input);
  // What the action's side is bound to on the controller in the maps now ("" when unbound).
  static std::string DescribeBinding(const engine::InputPlayer& player, const engine::InputMapTemplate& maps,
                                     engine::ControllerType controller, std::string_view action, BindingPole pole);

  // Binds the side of the action on the input's controller (replacing its first binding there, or
  // adding one to the controller's default map) and applies the bindings. False with the reason for
  // an action the game does not have, a negative side of a button action, or a controller without a
  // map.
  bool Rebind(engine::InputMapper& mapper, std::string_view action, BindingPole pole, const BindingInput& input,
              std::string& error);
  // The shipped maps again.
  void ResetToDefaults(engine::InputMapper& mapper);
  // The shipped maps with the overrides over them, on every player (the maps' switches kept).
  void Apply(engine::InputMapper& mapper) const;
  // The other actions bound to what this side of the action is bound to, in the same map category
  // (those the shipped maps bind together excepted), for the controller.
  std::vector<std::string> Conflicts(const engine::InputMapper& mapper, engine::ControllerType controller,
                                     std::string_view action, BindingPole pole) const;

  const std::vector<BindingOverride>& overrides() const { return m_Overrides; }
  // One line: entries "Controller|Action|+ or -|Input" joined by ';'.
  std::string Serialize() const;
  // Reads a line written by Serialize over the overrides; bad entries are skipped, each with a
  // warning naming `source`.
  void Parse(std::string_view text, const std::string& source, std::vector<std::string>& warnings);

 private:
  std::vector<BindingOverride> m_Overrides;
};
