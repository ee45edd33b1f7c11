/*
 * Turns the raw device state of each frame into per-player action values and edges. Initialize
 * gives each player a copy of the template's maps and one state per action id; Update then runs
 * once per frame. It first settles which pads have come and gone, then rebuilds each player's
 * action states from the enabled maps, then decides which controller the player used last, and
 * raises onInputUpdate when all players are done. Keyboard and mouse are read for every player,
 * while a pad feeds only the player it is assigned to.
 */
#include "engine/input/input_mapper.h"

#include <algorithm>
#include <cmath>

#include "engine/input/name_table.h"

namespace engine {

namespace {

constexpr std::string_view kFamilyNames[] = {"Generic",    "XboxOne",   "Xbox360",         "DualShock3",
                                             "DualShock4", "DualSense", "SteamController", "NintendoSwitch",
                                             "JoyConDual", "SwitchPro"};

// Cuts off the dead zone and stretches the rest over the full range, so the value starts from 0 at
// the edge instead of jumping. With a dead zone of 0.2, a raw -0.6 becomes -(0.6 - 0.2) / 0.8 =
// -0.5.
float Filter(float raw) {
  const float a = std::fabs(raw);
  if (a <= InputMapper::kStickDeadZone) return 0;
  return std::copysign(std::min(1.0f, (a - InputMapper::kStickDeadZone) / (1 - InputMapper::kStickDeadZone)), raw);
}

// Keeps the value of larger size: two bindings of one action never add up past full.
void Merge(float& into, float value) {
  // On equal size the earlier value stays: 1 followed by -1 remains 1, so the order of maps and
  // elements decides.
  if (std::fabs(value) > std::fabs(into)) into = value;
}

}  // namespace

// A positive and a negative key or button of one binding: the value with taps counted, and the one
// of what is held now.
void InputMapper::MergeButtons(InputPlayer::ActionState& s, bool positive, bool negative, bool positiveHeld,
                               bool negativeHeld) {
  // Both sides pressed give 0, which never replaces a value another binding has already merged.
  const float v = float(positive) - float(negative);
  Merge(s.raw, v);
  Merge(s.filtered, v);
  Merge(s.heldValue, float(positiveHeld) - float(negativeHeld));
}

// Both single Joy-Con halves share one family, and types without a case of their own, Virtual
// among them, fall back to Generic.
HardwareFamily HardwareFamilyOf(GamepadType type) {
  switch (type) {
    case GamepadType::XboxOne: return HardwareFamily::XboxOne;
    case GamepadType::Xbox360: return HardwareFamily::Xbox360;
    case GamepadType::PS3: return HardwareFamily::DualShock3;
    case GamepadType::PS4: return HardwareFamily::DualShock4;
    case GamepadType::PS5: return HardwareFamily::DualSense;
    case GamepadType::SwitchPro: return HardwareFamily::SwitchPro;
    case GamepadType::SwitchJoyConPair: return HardwareFamily::JoyConDual;
    case GamepadType::SwitchJoyConLeft:
    case GamepadType::SwitchJoyConRight: return HardwareFamily::NintendoSwitch;
    default: return HardwareFamily::Generic;
  }
}

std::string_view HardwareFamilyName(HardwareFamily family) {
  return NameOf(std::span<const std::string_view>(kFamilyNames), static_cast<int>(family));
}

// ---- Player -------------------------------------------------------------------------------------

void InputPlayer::SetMapsEnabled(std::string_view category, bool enabled) {
  // Changes this player's own copies of the maps, so other players and the template keep their
  // settings. The effect on action states shows at the next Update.
  for (ControllerMap& map : m_Maps)
    if (map.category == category) map.enabled = enabled;
}

bool InputPlayer::IsMapEnabled(std::string_view category, ControllerType controller) const {
  for (const ControllerMap& map : m_Maps)
    if (map.category == category && map.controller == controller && map.enabled) return true;
  return false;
}

bool InputPlayer::HasJoystick(int32_t id) const {
  return std::find(m_Joysticks.begin(), m_Joysticks.end(), id) != m_Joysticks.end();
}

// ---- Mapper -------------------------------------------------------------------------------------

void InputMapper::Initialize(const InputMapTemplate& mapTemplate, int playerCount) {
  m_Template = mapTemplate;
  int size = 0;
  // States are indexed directly by action id, so the arrays reach the highest id: ids 0 and 7 give
  // 8 slots, of which the unnamed ones stay at rest.
  for (const InputAction& a : m_Template.actions) size = std::max(size, a.id + 1);
  // There is at least one player even if zero or fewer are asked for. Replacing the list also
  // invalidates pointers handed out earlier by GetPlayer and drops all pad assignments.
  m_Players.assign(static_cast<size_t>(std::max(1, playerCount)), InputPlayer());
  for (size_t i = 0; i < m_Players.size(); ++i) {
    m_Players[i].m_Id = static_cast<int>(i);
    m_Players[i].m_Maps = m_Template.maps;
    m_Players[i].m_States.assign(static_cast<size_t>(size), {});
  }
  m_PreviousHeld.assign(static_cast<size_t>(size), 0.0f);
  // With no pad known, the next Update treats every connected pad as new, assigns it and raises
  // the connect event again.
  m_KnownPads.clear();
  m_Ready = true;
}

void InputMapper::Shutdown() {
  m_Ready = false;
  m_Players.clear();
  m_KnownPads.clear();
  m_Input = nullptr;
}

InputPlayer* InputMapper::GetPlayer(int id) {
  return id >= 0 && static_cast<size_t>(id) < m_Players.size() ? &m_Players[id] : nullptr;
}

void InputMapper::RemoveAllJoysticks() {
  // The pads stay known, so Update does not hand them out again; they remain without a player
  // until assigned explicitly.
  for (InputPlayer& p : m_Players) p.m_Joysticks.clear();
}

void InputMapper::AssignJoystick(int playerId, int32_t padId) {
  // Taking the pad from everyone first keeps it with at most one player and listed once. An
  // invalid player id therefore leaves it unassigned.
  for (InputPlayer& p : m_Players) std::erase(p.m_Joysticks, padId);
  if (InputPlayer* p = GetPlayer(playerId)) p->m_Joysticks.push_back(padId);
}

void InputMapper::AssignJoysticksByTemplate(const InputState& input) {
  for (const Gamepad& pad : input.Gamepads())
    if (pad.connected) AssignJoystick(m_Template.joystickPlayer, pad.id);
}

GamepadTouchpadFinger InputMapper::GetTouchpadFinger(int32_t padId, int finger) const {
  // Reads the state given to the last Update, so that object must still be alive. Before the first
  // Update, or for an unknown pad or finger, the answer is a finger that is not down.
  if (!m_Input || finger < 0 || finger >= kGamepadTouchpadFingers) return {};
  const Gamepad* pad = m_Input->FindGamepad(padId);
  return pad ? pad->touchpad[finger] : GamepadTouchpadFinger{};
}

void InputMapper::Update(const InputState& input) {
  if (!m_Ready) return;
  // Kept beyond this call for GetTouchpadFinger; Shutdown clears it.
  m_Input = &input;
  // Hot-plug: pads seen for the first time connect, pads gone or going disconnect.
  for (const Gamepad& pad : input.Gamepads()) {
    const bool known = std::find(m_KnownPads.begin(), m_KnownPads.end(), pad.id) != m_KnownPads.end();
    if (pad.connected && !known) {
      m_KnownPads.push_back(pad.id);
      // The pad is assigned before the event, so a listener already finds it with its player and
      // can move it elsewhere.
      AssignJoystick(m_Template.joystickPlayer, pad.id);
      onControllerConnected.Raise(pad.id);
    }
  }
  for (size_t i = 0; i < m_KnownPads.size();) {
    const int32_t id = m_KnownPads[i];
    const Gamepad* pad = input.FindGamepad(id);
    // Covers both ways a pad goes: still listed but marked disconnected, or no longer listed.
    // After an erase the index stays, since the next id has moved into its place.
    if (pad && pad->connected) {
      ++i;
      continue;
    }
    m_KnownPads.erase(m_KnownPads.begin() + static_cast<std::ptrdiff_t>(i));
    for (InputPlayer& p : m_Players) {
      std::erase(p.m_Joysticks, id);
      // The pad that was in use is gone: the keyboard takes over until something else is used.
      if (p.m_HasLastActive && p.m_LastActive.type == ControllerType::Joystick && p.m_LastActive.id == id)
        p.m_LastActive = InputController{ControllerType::Keyboard, 0, HardwareFamily::Generic, "Keyboard"};
    }
    onControllerDisconnected.Raise(id);
  }
  // Runs after the hot-plug steps, so a new pad counts in its first frame and a removed one no
  // longer does.
  for (InputPlayer& p : m_Players) {
    UpdatePlayer(p, input);
    UpdateLastActive(p, input);
  }
  onInputUpdate.Raise();
}

void InputMapper::UpdatePlayer(InputPlayer& player, const InputState& input) {
  // m_PreviousHeld is scratch space shared by all players: it is filled here and read by the loop
  // at the end of the same call. Values must be saved before the states are cleared, or the
  // press-point edges below would be lost.
  for (size_t i = 0; i < player.m_States.size(); ++i) {
    m_PreviousHeld[i] = player.m_States[i].heldValue;
    player.m_States[i] = {};
  }
  const size_t count = player.m_States.size();
  // A binding whose action id has no slot is skipped.
  auto at = [&](int id) -> InputPlayer::ActionState* {
    return id >= 0 && static_cast<size_t>(id) < count ? &player.m_States[id] : nullptr;
  };
  for (const ControllerMap& map : player.m_Maps) {
    if (!map.enabled) continue;
    for (const InputElementBinding& b : map.elements) {
      InputPlayer::ActionState* s = at(b.actionId);
      if (!s) continue;
      switch (map.controller) {
        case ControllerType::Keyboard: {
          // With `taps`, a key that went down and up again within one frame still counts. Such a
          // tap gives raw and filtered 1 for that frame, while heldValue stays 0.
          auto key = [&](Key k, bool taps) {
            return k != Key::Unknown && (input.GetKey(k) || (taps && input.GetKeyDown(k)));
          };
          MergeButtons(*s, key(b.key, true), key(b.negativeKey, true), key(b.key, false), key(b.negativeKey, false));
          for (Key k : {b.key, b.negativeKey}) {
            if (k == Key::Unknown) continue;
            // Edges and held flags are collected with OR over all bindings, and the loop at the
            // end sorts out those that contradict each other.
            s->held |= input.GetKey(k);
            s->down |= input.GetKeyDown(k);
            s->up |= input.GetKeyUp(k);
          }
          break;
        }
        case ControllerType::Mouse: {
          const bool held = input.GetMouseButton(b.mouseButton);
          MergeButtons(*s, held || input.GetMouseButtonDown(b.mouseButton), false, held, false);
          s->held |= held;
          s->down |= input.GetMouseButtonDown(b.mouseButton);
          s->up |= input.GetMouseButtonUp(b.mouseButton);
          break;
        }
        case ControllerType::Joystick:
          // Every pad of the player feeds the same action: the strongest value wins and the button
          // flags add up.
          for (int32_t id : player.m_Joysticks) {
            const Gamepad* pad = input.FindGamepad(id);
            if (!pad || !pad->connected) continue;
            if (b.hasButton || b.hasNegativeButton) {
              auto button = [&](bool bound, GamepadButton button, bool taps) {
                return bound && (pad->GetButton(button) || (taps && pad->GetButtonDown(button)));
              };
              MergeButtons(*s, button(b.hasButton, b.button, true), button(b.hasNegativeButton, b.negativeButton, true),
                           button(b.hasButton, b.button, false), button(b.hasNegativeButton, b.negativeButton, false));
              if (b.hasButton) {
                s->held |= pad->GetButton(b.button);
                s->down |= pad->GetButtonDown(b.button);
                s->up |= pad->GetButtonUp(b.button);
              }
              if (b.hasNegativeButton) {
                s->held |= pad->GetButton(b.negativeButton);
                s->down |= pad->GetButtonDown(b.negativeButton);
                s->up |= pad->GetButtonUp(b.negativeButton);
              }
            }
            if (b.hasAxis) {
              // The clamp keeps a scale above 1 within range: 0.8 scaled by 2 gives 1. The dead
              // zone applies only to the filtered value; raw and heldValue keep the small
              // movements.
              const float v = std::clamp(pad->GetAxis(b.axis) * b.scale, -1.0f, 1.0f);
              Merge(s->raw, v);
              Merge(s->filtered, Filter(v));
              Merge(s->heldValue, v);
            }
          }
          break;
      }
    }
  }
  // An axis held as a button (a trigger) goes down and up where it crosses the press point; a tap
  // has its own edges and crosses nothing.
  for (size_t i = 0; i < count; ++i) {
    InputPlayer::ActionState& s = player.m_States[i];
    const bool now = std::fabs(s.heldValue) >= kAxisPressPoint;
    const bool before = std::fabs(m_PreviousHeld[i]) >= kAxisPressPoint;
    // Buttons and keys have already set `held`, so this concerns axes. With a press point of 0.5,
    // going from 0.2 to 0.7 sets held and down, and staying at 0.7 sets held only.
    if (now && !s.held) {
      s.held = true;
      s.down |= !before;
    }
    // The matching release: falling from 0.7 to 0.1 sets up, unless a key or button still holds
    // the action.
    if (!now && before && !s.held) s.up = true;
    // A release counts only once nothing bound to the action is held any more.
    if (s.held && !s.down) s.up = false;
  }
}

void InputMapper::UpdateLastActive(InputPlayer& player, const InputState& input) {
  // Pads are asked first, then touches, then keyboard and mouse, and the first hit returns. With
  // several active pads, the one earliest in the player's list wins.
  for (int32_t id : player.m_Joysticks) {
    const Gamepad* pad = input.FindGamepad(id);
    if (!pad || !pad->connected) continue;
    // Looks at the device itself and not at the bindings, so an unbound button counts too. Buttons
    // count only as they go down, but a stick or trigger past the press point keeps the pad active
    // on each frame.
    bool active = pad->buttonsDown != 0;
    for (int a = 0; a < kGamepadAxisCount && !active; ++a) active = std::fabs(pad->axes[a]) >= kAxisPressPoint;
    for (const GamepadTouchpadFinger& f : pad->touchpad) active = active || f.down;
    if (active) {
      InputController& last = player.m_LastActive;
      // Rebuilt only when the controller changes or none was active, as after a touch, which
      // leaves the old record in place.
      if (!player.m_HasLastActive || last.type != ControllerType::Joystick || last.id != pad->id) {
        last = InputController{ControllerType::Joystick, pad->id, HardwareFamilyOf(pad->type), pad->name};
      }
      player.m_HasLastActive = true;
      return;
    }
  }
  // A finger is no controller of this layer: putting one down leaves none active, so the pointer
  // reading of the game decides (a pad used before no longer claims the player).
  for (const Touch& t : input.Touches()) {
    // Only the frame a finger lands matters; a resting or moving finger does not keep the mouse or
    // keys from taking over.
    if (t.phase != TouchPhase::Began) continue;
    player.m_HasLastActive = false;
    return;
  }
  const bool mouse =
      input.MousePresent() && (input.MouseDelta().SqrMagnitude() > 0 || input.MouseScrollDelta().SqrMagnitude() > 0);
  bool mouseButton = false;
  for (int b = 0; b < static_cast<int>(MouseButton::Count); ++b)
    mouseButton = mouseButton || input.GetMouseButtonDown(static_cast<MouseButton>(b));
  // A mouse button going down in the same frame rules out the keyboard, whereas a key pressed
  // while the mouse merely moves wins over the mouse.
  const bool key = input.AnyKeyDown() && !mouseButton;
  if (key || mouse || mouseButton) {
    const ControllerType type = key ? ControllerType::Keyboard : ControllerType::Mouse;
    if (!player.m_HasLastActive || player.m_LastActive.type != type) {
      player.m_LastActive = InputController{type, 0, HardwareFamily::Generic, std::string(ControllerTypeName(type))};
    }
    player.m_HasLastActive = true;
  }
}

}  // namespace engine
