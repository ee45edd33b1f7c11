#pragma once
// ScriptedInput: timed input events (at frame N: a key, the mouse, a touch, a pad, typed text)
// applied to an InputState at the start of each frame. Tests and headless runs drive the game with
// it; a script can be built in code or read from a text file (see Parse). Frames count from the
// run's start. A script file's bad lines are reported as a scene's are: the file, the first ten
// lines, and a count of the rest.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_state.h"

namespace engine {

enum class InputEventType : uint8_t {
  Key,
  MousePresent,
  MouseMove,
  MouseButton,
  Scroll,
  Touch,
  GamepadConnect,
  GamepadDisconnect,
  GamepadButton,
  GamepadAxis,
  Text
};

struct InputEvent {
  uint64_t frame = 0;
  InputEventType type = InputEventType::Key;
  bool down = false;  // Key, MouseButton, GamepadButton; MousePresent's value
  Key key = Key::Unknown;
  MouseButton mouseButton = MouseButton::Left;
  GamepadButton gamepadButton = GamepadButton::South;
  GamepadAxis gamepadAxis = GamepadAxis::LeftX;
  GamepadType gamepadType = GamepadType::Unknown;
  TouchPhase phase = TouchPhase::Began;
  int64_t id = 0;  // finger or pad
  Vector2 position;  // screen pixels (MouseMove, Touch); the delta for Scroll
  float value = 0;  // GamepadAxis
  std::string text;  // Text; the pad's name for GamepadConnect
};

class ScriptedInput {
 public:
  // Applies, in the order they were added, every event due by `frame` that has not been applied.
  void Apply(uint64_t frame, InputState& input);
  // All events applied.
  bool Finished() const { return m_Next >= m_Events.size(); }
  // The frame of the last event; 0 for an empty script.
  uint64_t LastFrame() const {
    Settle();
    return m_Events.empty() ? 0 : m_Events.back().frame;
  }
  void Rewind();
  void Clear();
  size_t Size() const { return m_Events.size(); }
  const std::vector<InputEvent>& Events() const {
    Settle();
    return m_Events;
  }

  ScriptedInput& Add(InputEvent event);
  ScriptedInput& KeyDown(uint64_t frame, Key key);
  ScriptedInput& KeyUp(uint64_t frame, Key key);
  // Down at `frame`, up `frames` later.
  ScriptedInput& KeyPress(uint64_t frame, Key key, uint64_t frames = 1);
  ScriptedInput& MousePresent(uint64_t frame, bool present);
  ScriptedInput& MouseMove(uint64_t frame, Vector2 screen);
  ScriptedInput& MouseDown(uint64_t frame, MouseButton button = MouseButton::Left);
  ScriptedInput& MouseUp(uint64_t frame, MouseButton button = MouseButton::Left);
  // Move there and press at `frame`, release one frame later.
  ScriptedInput& Click(uint64_t frame, Vector2 screen, MouseButton button = MouseButton::Left);
  ScriptedInput& Scroll(uint64_t frame, Vector2 delta);
  ScriptedInput& TouchAt(uint64_t frame, int64_t fingerId, TouchPhase phase, Vector2 screen);
  ScriptedInput& ConnectGamepad(uint64_t frame, int32_t id, GamepadType type = GamepadType::XboxOne,
                                std::string name = "Scripted Controller");
  ScriptedInput& DisconnectGamepad(uint64_t frame, int32_t id);
  ScriptedInput& GamepadButtonDown(uint64_t frame, int32_t id, GamepadButton button);
  ScriptedInput& GamepadButtonUp(uint64_t frame, int32_t id, GamepadButton button);
  ScriptedInput& GamepadAxisValue(uint64_t frame, int32_t id, GamepadAxis axis, float value);
  ScriptedInput& Text(uint64_t frame, std::string utf8);

  // Reads a script, one event a line, `#` starting a comment:
  //   <frame> key down|up <Key>            <frame> key press <Key> [frames]
  //   <frame> mouse move <x> <y>           <frame> mouse down|up [Button]
  //   <frame> mouse click <x> <y> [Button] <frame> mouse present|absent
  //   <frame> scroll <dx> <dy>             <frame> touch began|moved|ended|canceled <finger> <x> <y>
  //   <frame> pad connect <id> [Type [name...]]   <frame> pad disconnect <id>
  //   <frame> pad down|up <id> <Button>    <frame> pad axis <id> <Axis> <value>
  //   <frame> text <the rest of the line>
  // Lines that do not parse are skipped; `error` gets one line per skipped line and the result is false.
  // Errors name `file` when given; past ten bad lines the rest are a count.
  bool Parse(std::string_view script, std::string& error, const std::string& file = {});
  // Only a regular file of at most kMaxScriptBytes is read.
  static constexpr size_t kMaxScriptBytes = size_t(16) << 20;
  bool LoadFile(const std::string& path, std::string& error);

 private:
  ScriptedInput& AddKey(uint64_t frame, Key key, bool down);
  ScriptedInput& AddMouseButton(uint64_t frame, MouseButton button, bool down);
  ScriptedInput& AddGamepadButton(uint64_t frame, int32_t id, GamepadButton button, bool down);
  ScriptedInput& AddAt(uint64_t frame, InputEventType type, Vector2 position, int64_t id = 0);

  // Puts the events not yet applied in frame order, if an Add left them out of it.
  void Settle() const;

  // Those not yet applied are in frame order (equal frames in the order added) once settled.
  mutable std::vector<InputEvent> m_Events;
  mutable bool m_Unsorted = false;
  size_t m_Next = 0;
};

}  // namespace engine
