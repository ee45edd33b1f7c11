#pragma once
// InputMapper: the input-mapping layer on the raw input. It holds the players, each with its own
// copy of the template's controller maps (switched on and off by category) and the pads given to
// it, and each frame turns the raw input into action states: buttons held, went down and went up
// (by the raw edges, so a press and a release inside one frame register both), raw axes and axes
// past a small dead zone. A key or pad button bound to an axis moves it while held, and for the one
// frame of a press let go inside that frame (an instant tap). It also follows the last active
// controller of each player with its hardware family, pads coming and going, and their touchpad
// fingers.
//
// The engine holds no action names: the actions (by name and id) and the maps come from the map
// file the game names (the input manager's asset: data/Input/InputBinder.yaml). A map file that is
// missing or does not load is one error naming it, and the game runs without actions.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/event.h"
#include "engine/input/input_map_template.h"

namespace engine {

// The pad families the game tells apart (icons, touchpads); Generic for every other pad.
enum class HardwareFamily : uint8_t {
  Generic,
  XboxOne,
  Xbox360,
  DualShock3,
  DualShock4,
  DualSense,
  SteamController,
  NintendoSwitch,
  JoyConDual,
  SwitchPro
};

HardwareFamily HardwareFamilyOf(GamepadType type);
std::string_view HardwareFamilyName(HardwareFamily family);

struct InputController {
  ControllerType type = ControllerType::Keyboard;
  int32_t id = 0;  // the pad's id for joysticks, 0 for the keyboard and the mouse
  HardwareFamily family = HardwareFamily::Generic;
  std::string name;
};

class InputPlayer {
 public:
  int id() const { return m_Id; }

  bool GetButton(int actionId) const { return State(actionId).held; }
  bool GetButtonDown(int actionId) const { return State(actionId).down; }
  bool GetButtonUp(int actionId) const { return State(actionId).up; }
  float GetAxisRaw(int actionId) const { return State(actionId).raw; }
  // The raw value with pad sticks cut below the dead zone and rescaled past it.
  float GetAxis(int actionId) const { return State(actionId).filtered; }

  // Every map of the category, of every controller kind.
  void SetMapsEnabled(std::string_view category, bool enabled);
  bool IsMapEnabled(std::string_view category, ControllerType controller) const;

  // The player's controller maps, in the template's order.
  const std::vector<ControllerMap>& maps() const { return m_Maps; }
  // Replaces the elements of one map (the player's own bindings); an index past the maps is ignored.
  void SetMapElements(size_t mapIndex, const std::vector<InputElementBinding>& elements) {
    if (mapIndex < m_Maps.size()) m_Maps[mapIndex].elements = elements;
  }
  const std::vector<int32_t>& joysticks() const { return m_Joysticks; }
  bool HasJoystick(int32_t id) const;
  // The controller that last gave input; null before any did and after a finger was put down.
  const InputController* lastActiveController() const { return m_HasLastActive ? &m_LastActive : nullptr; }

 private:
  friend class InputMapper;
  struct ActionState {
    bool held = false, down = false, up = false;
    float raw = 0, filtered = 0;
    float heldValue = 0;  // the raw value without taps: what crosses the press point
  };
  const ActionState& State(int actionId) const {
    static const ActionState kNone;
    return actionId >= 0 && static_cast<size_t>(actionId) < m_States.size() ? m_States[actionId] : kNone;
  }

  int m_Id = 0;
  std::vector<ControllerMap> m_Maps;
  std::vector<ActionState> m_States;  // by action id
  std::vector<int32_t> m_Joysticks;
  InputController m_LastActive;
  bool m_HasLastActive = false;
};

class InputMapper {
 public:
  static constexpr float kStickDeadZone = 0.1f;
  // How far a stick or trigger must move, or an axis held as a button must go, to count.
  static constexpr float kAxisPressPoint = 0.5f;

  // Makes `playerCount` players with the template's maps; the mapper is ready from then on.
  void Initialize(const InputMapTemplate& mapTemplate, int playerCount = 1);
  void Shutdown();
  bool isReady() const { return m_Ready; }

  InputPlayer* GetPlayer(int id);
  int playerCount() const { return static_cast<int>(m_Players.size()); }
  int GetActionId(std::string_view name) const { return m_Template.GetActionId(name); }
  const InputMapTemplate& mapTemplate() const { return m_Template; }

  // Joystick assignment. A pad that connects goes to the template's joystick player.
  void RemoveAllJoysticks();
  void AssignJoystick(int playerId, int32_t padId);
  // Gives every connected pad to the template's joystick player (the layer's own configuration).
  void AssignJoysticksByTemplate(const InputState& input);

  // Reads one frame of raw input (call once per frame, after the platform pump or the script).
  void Update(const InputState& input);

  // A finger on a pad's touchpad; not down for an unknown pad or finger.
  GamepadTouchpadFinger GetTouchpadFinger(int32_t padId, int finger) const;

  Event<int32_t> onControllerConnected;
  Event<int32_t> onControllerDisconnected;
  Event<> onInputUpdate;

 private:
  void UpdatePlayer(InputPlayer& player, const InputState& input);
  static void MergeButtons(InputPlayer::ActionState& s, bool positive, bool negative, bool positiveHeld,
                           bool negativeHeld);
  void UpdateLastActive(InputPlayer& player, const InputState& input);

  bool m_Ready = false;
  InputMapTemplate m_Template;
  std::vector<InputPlayer> m_Players;
  std::vector<int32_t> m_KnownPads;
  std::vector<float> m_PreviousHeld;  // scratch per action, kept to avoid allocating
  const InputState* m_Input = nullptr;
};

}  // namespace engine
