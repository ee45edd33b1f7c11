#pragma once
// Gamepad: the raw state of one connected game controller, by our own button and axis names
// (laid out like SDL's game-controller mapping, so every pad reads the same whatever its make).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/vector2.h"

namespace engine {

enum class GamepadButton : uint8_t {
  South,
  East,
  West,
  North,  // A, B, X, Y on an Xbox pad; cross, circle, square, triangle on a PlayStation pad
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Misc1,
  Paddle1,
  Paddle2,
  Paddle3,
  Paddle4,
  Touchpad,
  Count
};

// Sticks read -1..1 with up and right positive (the game is y-up); triggers read 0..1.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class GamepadType : uint8_t {
  Unknown,
  Xbox360,
  XboxOne,
  PS3,
  PS4,
  PS5,
  SwitchPro,
  SwitchJoyConLeft,
  SwitchJoyConRight,
  SwitchJoyConPair,
  Virtual,
  AmazonLuna,
  GoogleStadia,
  NvidiaShield
};

inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);
inline constexpr int kGamepadTouchpadFingers = 2;

std::string_view GamepadButtonName(GamepadButton button);
std::string_view GamepadAxisName(GamepadAxis axis);
std::string_view GamepadTypeName(GamepadType type);
bool ParseGamepadButton(std::string_view name, GamepadButton& out);
bool ParseGamepadAxis(std::string_view name, GamepadAxis& out);
bool ParseGamepadType(std::string_view name, GamepadType& out);

// A finger on the touchpad of a DualShock 4 or DualSense pad; position 0..1 from the top-left.
struct GamepadTouchpadFinger {
  bool down = false;
  Vector2 position;
};

struct Gamepad {
  int32_t id = -1;  // stays the same while the pad is connected; never reused by the platform
  std::string name;
  GamepadType type = GamepadType::Unknown;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  bool connected = true;  // false in the frame it was disconnected, then it is dropped
  bool connectedThisFrame = false;
  uint32_t buttons = 0;  // held, one bit per GamepadButton
  uint32_t buttonsDown = 0;  // went down this frame
  uint32_t buttonsUp = 0;  // went up this frame
  std::array<float, kGamepadAxisCount> axes{};
  std::array<GamepadTouchpadFinger, kGamepadTouchpadFingers> touchpad{};

  bool GetButton(GamepadButton b) const { return (buttons >> static_cast<int>(b)) & 1u; }
  bool GetButtonDown(GamepadButton b) const { return (buttonsDown >> static_cast<int>(b)) & 1u; }
  bool GetButtonUp(GamepadButton b) const { return (buttonsUp >> static_cast<int>(b)) & 1u; }
  float GetAxis(GamepadAxis a) const { return axes[static_cast<int>(a)]; }
};

}  // namespace engine
