#pragma once
// InputState: the raw input of one frame (keys, mouse, touches, game controllers, typed text), fed
// by the platform's event pump or by a script. Held states carry over between frames; the
// went-down/went-up edges, scroll, text and finished touches last one frame, cleared by BeginFrame().

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/key.h"
#include "engine/math/vector2.h"

namespace engine {

enum class MouseButton : uint8_t { Left, Right, Middle, Back, Forward, Count };

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };
enum class TouchType : uint8_t { Direct, Indirect, Stylus };

std::string_view MouseButtonName(MouseButton button);
bool ParseMouseButton(std::string_view name, MouseButton& out);
std::string_view TouchPhaseName(TouchPhase phase);
bool ParseTouchPhase(std::string_view name, TouchPhase& out);

struct Touch {
  int64_t fingerId = 0;
  Vector2 position;  // screen pixels, origin top-left, y down
  Vector2 deltaPosition;  // moved since the last frame
  TouchPhase phase = TouchPhase::Began;
  TouchType type = TouchType::Direct;
};

class InputState {
 public:
  InputState();

  // Starts a frame: clears the edges, scroll, text and mouse delta, drops touches that ended or
  // were cancelled last frame and turns the rest Stationary. Call once per frame, before the pump.
  void BeginFrame();
  // Lets go of every key, button and touch (the window lost focus: their releases will never come).
  void ReleaseAll();

  // --- Feeding (the platform and scripts) ---
  void SetKey(Key key, bool down);
  void SetMousePresent(bool present) { m_MousePresent = present; }
  void SetMousePosition(Vector2 screen);
  void SetMouseButton(MouseButton button, bool down);
  void AddScroll(Vector2 delta) { m_Scroll += delta; }
  // Began, Moved, Ended or Canceled for one finger. A touch that begins and ends in the same frame
  // is reported as Began in that frame and Ended in the next, so no tap goes unseen.
  // At most kMaxTouches fingers are down at once (screens report ten or so); a further finger is
  // refused, with one warning until the count falls again.
  static constexpr int kMaxTouches = 32;
  void SetTouch(int64_t fingerId, TouchPhase phase, Vector2 screen, TouchType type = TouchType::Direct);
  // At most kMaxGamepads are connected at once (hosts offer a handful); past that a connection is
  // refused the same way, and the pad returned is a stand-in that nothing reads.
  static constexpr int kMaxGamepads = 16;
  void AddText(std::string_view utf8) { m_Text.append(utf8); }
  Gamepad& ConnectGamepad(int32_t id, std::string_view name, GamepadType type, uint16_t vendorId = 0,
                          uint16_t productId = 0);
  void DisconnectGamepad(int32_t id);
  void SetGamepadButton(int32_t id, GamepadButton button, bool down);
  void SetGamepadAxis(int32_t id, GamepadAxis axis, float value);
  void SetGamepadTouchpad(int32_t id, int finger, bool down, Vector2 position);

  // --- Reading ---
  bool GetKey(Key key) const { return Test(m_Keys, key); }
  bool GetKeyDown(Key key) const { return Test(m_KeysDown, key); }
  bool GetKeyUp(Key key) const { return Test(m_KeysUp, key); }
  bool AnyKey() const { return m_Keys.any() || m_MouseButtons != 0; }
  bool AnyKeyDown() const { return m_KeysDown.any() || m_MouseButtonsDown != 0; }

  bool MousePresent() const { return m_MousePresent; }
  Vector2 MousePosition() const { return m_MousePosition; }
  Vector2 MouseDelta() const { return m_MouseDelta; }
  bool GetMouseButton(MouseButton b) const { return Bit(m_MouseButtons, b); }
  bool GetMouseButtonDown(MouseButton b) const { return Bit(m_MouseButtonsDown, b); }
  bool GetMouseButtonUp(MouseButton b) const { return Bit(m_MouseButtonsUp, b); }
  // Wheel clicks this frame; y positive scrolls up (away from the user), x positive to the right.
  Vector2 MouseScrollDelta() const { return m_Scroll; }

  std::span<const Touch> Touches() const { return m_Touches; }
  int TouchCount() const { return static_cast<int>(m_Touches.size()); }
  const Touch* FindTouch(int64_t fingerId) const;

  std::span<const Gamepad> Gamepads() const { return m_Gamepads; }
  const Gamepad* FindGamepad(int32_t id) const;

  // What was typed this frame, UTF-8.
  const std::string& Text() const { return m_Text; }

 private:
  using KeyBits = std::bitset<kKeyCount>;
  static bool Test(const KeyBits& bits, Key key) {
    auto i = static_cast<size_t>(key);
    return i < bits.size() && bits.test(i);
  }
  static bool Bit(uint8_t mask, MouseButton b) { return (mask >> static_cast<int>(b)) & 1u; }
  Gamepad* FindGamepadMutable(int32_t id);
  int FindTouchIndex(int64_t fingerId) const;

  KeyBits m_Keys, m_KeysDown, m_KeysUp;
  bool m_MousePresent = false;
  bool m_MouseMoved = false;
  Vector2 m_MousePosition, m_MouseDelta, m_Scroll;
  uint8_t m_MouseButtons = 0, m_MouseButtonsDown = 0, m_MouseButtonsUp = 0;
  // Book-keeping beside each entry of m_Touches (same index).
  struct TouchExtra {
    Vector2 frameStart;  // position at the start of the frame, for the delta
    bool endPending = false;
    TouchPhase pendingPhase = TouchPhase::Ended;
  };
  std::vector<Touch> m_Touches;
  std::vector<TouchExtra> m_TouchExtras;
  std::vector<Gamepad> m_Gamepads;
  Gamepad m_RefusedGamepad;
  bool m_TouchesRefused = false, m_GamepadsRefused = false;  // said once until there is room again
  std::string m_Text;
};

}  // namespace engine
