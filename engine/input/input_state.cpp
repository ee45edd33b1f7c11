/*
 * Turns a stream of single input events into one frame's picture of held states and edges. The
 * setters update a held bit and, on a real change, set an edge bit that stays until BeginFrame
 * clears it, so a key pressed and released inside one frame shows both edges. BeginFrame has to
 * run before the frame's events are fed, or it would wipe them. Touches and their book-keeping sit
 * in two vectors that share an index, so an entry added, moved or dropped in one must be treated
 * alike in the other.
 */
#include "engine/input/input_state.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/input/name_table.h"

namespace engine {

namespace {
// In the order of the enumerators, because NameOf and ParseName take the position in the table as
// the enum value.
constexpr std::string_view kMouseButtonNames[] = {"Left", "Right", "Middle", "Back", "Forward"};
constexpr std::string_view kTouchPhaseNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};

bool IsFinished(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

std::string_view MouseButtonName(MouseButton button) { return NameOf(kMouseButtonNames, static_cast<int>(button)); }
std::string_view TouchPhaseName(TouchPhase phase) { return NameOf(kTouchPhaseNames, static_cast<int>(phase)); }
bool ParseTouchPhase(std::string_view name, TouchPhase& out) { return ParseName(kTouchPhaseNames, name, out); }

bool ParseMouseButton(std::string_view name, MouseButton& out) { return ParseName(kMouseButtonNames, name, out); }

InputState::InputState() {
  // Room for every finger and pad a device is likely to report, so frames do not allocate.
  m_Touches.reserve(16);
  m_TouchExtras.reserve(16);
  m_Gamepads.reserve(8);
  m_Text.reserve(64);
}

void InputState::BeginFrame() {
  m_KeysDown.reset();
  m_KeysUp.reset();
  m_MouseButtonsDown = m_MouseButtonsUp = 0;
  m_MouseDelta = {};
  m_Scroll = {};
  m_Text.clear();

  // Compacts both vectors in place; `kept` never passes `i`, so no unread entry is overwritten.
  // With phases Ended, Moved, Began, entry 0 is skipped and entries 1 and 2 move to 0 and 1.
  size_t kept = 0;
  for (size_t i = 0; i < m_Touches.size(); ++i) {
    if (IsFinished(m_Touches[i].phase)) continue;
    Touch t = m_Touches[i];
    TouchExtra x = m_TouchExtras[i];
    t.deltaPosition = {};
    x.frameStart = t.position;
    // A tap that began and ended inside the last frame was shown as Began. Its held-back end comes
    // out now, and the next BeginFrame drops it as finished.
    if (x.endPending) {
      t.phase = x.pendingPhase;
      x.endPending = false;
    } else {
      t.phase = TouchPhase::Stationary;
    }
    m_Touches[kept] = t;
    m_TouchExtras[kept] = x;
    ++kept;
  }
  m_Touches.resize(kept);
  m_TouchExtras.resize(kept);

  // A pad that disconnected stayed for the rest of its frame so its button releases could be read.
  // Erasing shifts the vector, so pointers to pads must not be kept across frames.
  std::erase_if(m_Gamepads, [](const Gamepad& g) { return !g.connected; });
  for (Gamepad& g : m_Gamepads) {
    g.buttonsDown = g.buttonsUp = 0;
    g.connectedThisFrame = false;
  }
}

void InputState::ReleaseAll() {
  // The up edges are taken from the held bits before those are reset; the other way round no
  // release would be seen.
  m_KeysUp |= m_Keys;
  m_Keys.reset();
  m_MouseButtonsUp |= m_MouseButtons;
  m_MouseButtons = 0;
  // SetTouch neither adds nor removes an entry for Canceled, so m_Touches may be looped over here.
  // A touch that began this frame shows its cancel in the next one.
  for (const Touch& t : m_Touches) {
    if (!IsFinished(t.phase)) SetTouch(t.fingerId, TouchPhase::Canceled, t.position, t.type);
  }
}

void InputState::SetKey(Key key, bool down) {
  auto i = static_cast<size_t>(key);
  // Key 0 is Unknown and is not tracked; an index past the bitset would make test() throw.
  if (i == 0 || i >= m_Keys.size()) return;
  if (down == m_Keys.test(i)) return;  // repeats and stray releases change nothing
  m_Keys.set(i, down);
  (down ? m_KeysDown : m_KeysUp).set(i);
}

void InputState::SetMousePosition(Vector2 screen) {
  // The first position has nothing to be measured from and gives no delta. Later ones add up: 5
  // right, then 3 right in one frame reads as 8.
  if (m_MouseMoved) m_MouseDelta += screen - m_MousePosition;
  m_MousePosition = screen;
  m_MouseMoved = true;
}

void InputState::SetMouseButton(MouseButton button, bool down) {
  int b = static_cast<int>(button);
  if (b < 0 || b >= static_cast<int>(MouseButton::Count)) return;
  auto bit = static_cast<uint8_t>(1u << b);
  if (down == ((m_MouseButtons & bit) != 0)) return;
  if (down) {
    m_MouseButtons |= bit;
    m_MouseButtonsDown |= bit;
  } else {
    m_MouseButtons &= static_cast<uint8_t>(~bit);
    m_MouseButtonsUp |= bit;
  }
}

int InputState::FindTouchIndex(int64_t fingerId) const {
  for (size_t i = 0; i < m_Touches.size(); ++i) {
    if (m_Touches[i].fingerId == fingerId) return static_cast<int>(i);
  }
  return -1;
}

void InputState::SetTouch(int64_t fingerId, TouchPhase phase, Vector2 screen, TouchType type) {
  int i = FindTouchIndex(fingerId);
  if (phase == TouchPhase::Began || (phase == TouchPhase::Moved && i < 0)) {
    // A finger id may come back after lifting; a move without a beginning is taken as one.
    if (i >= 0) {
      // The old entry is replaced, so the count does not grow and the limit need not be checked.
      // The touch moves to the end of the list.
      m_Touches.erase(m_Touches.begin() + i);
      m_TouchExtras.erase(m_TouchExtras.begin() + i);
    } else if (m_Touches.size() >= size_t(kMaxTouches)) {
      if (!m_TouchesRefused)
        Log::Warning("Input: more than {0} fingers down at once; finger {1} and any further are ignored", kMaxTouches,
                     fingerId);
      m_TouchesRefused = true;
      return;
    }
    m_TouchesRefused = false;
    m_Touches.push_back({fingerId, screen, {}, TouchPhase::Began, type});
    m_TouchExtras.push_back({screen});
    return;
  }
  if (i < 0) return;  // the end of a touch we never saw
  Touch& t = m_Touches[i];
  TouchExtra& x = m_TouchExtras[i];
  // Once its end is in, further events for the finger are dropped, except a Began, which has
  // replaced the entry above.
  if (IsFinished(t.phase) || x.endPending) return;
  t.position = screen;
  // Measured from the start of the frame, not from the last event: from x 10, moves to 14 and then
  // 20 give a delta of 10, not 6.
  t.deltaPosition = screen - x.frameStart;
  if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
    // A touch that began this frame stays Began when it moves, so its start is still seen.
    if (t.phase == TouchPhase::Stationary && phase == TouchPhase::Moved) t.phase = TouchPhase::Moved;
  } else if (t.phase == TouchPhase::Began) {
    x.endPending = true;
    x.pendingPhase = phase;
  } else {
    t.phase = phase;
  }
}

const Touch* InputState::FindTouch(int64_t fingerId) const {
  int i = FindTouchIndex(fingerId);
  return i < 0 ? nullptr : &m_Touches[i];
}

Gamepad& InputState::ConnectGamepad(int32_t id, std::string_view name, GamepadType type, uint16_t vendorId,
                                    uint16_t productId) {
  Gamepad* g = FindGamepadMutable(id);
  if (!g && m_Gamepads.size() >= size_t(kMaxGamepads)) {
    if (!m_GamepadsRefused)
      Log::Warning("Input: more than {0} game controllers connected; '{1}' and any further are ignored", kMaxGamepads,
                   name);
    m_GamepadsRefused = true;
    // Emptied at each refusal, so nothing written through an earlier reference carries over.
    m_RefusedGamepad = Gamepad{};
    return m_RefusedGamepad;
  }
  if (!g) {
    m_GamepadsRefused = false;
    g = &m_Gamepads.emplace_back();
  }
  *g = Gamepad{};
  g->id = id;
  g->name = std::string(name);
  g->type = type;
  g->vendorId = vendorId;
  g->productId = productId;
  g->connectedThisFrame = true;
  return *g;
}

void InputState::DisconnectGamepad(int32_t id) {
  Gamepad* g = FindGamepadMutable(id);
  if (!g || !g->connected) return;
  g->connected = false;
  // Whatever was held gets its up edge here, since no release can follow: SetGamepadButton ignores
  // a pad that is not connected.
  g->buttonsUp |= g->buttons;
  g->buttons = 0;
  g->axes = {};
  g->touchpad = {};
}

void InputState::SetGamepadButton(int32_t id, GamepadButton button, bool down) {
  Gamepad* g = FindGamepadMutable(id);
  int b = static_cast<int>(button);
  if (!g || !g->connected || b < 0 || b >= kGamepadButtonCount) return;
  uint32_t bit = 1u << b;
  if (down == ((g->buttons & bit) != 0)) return;
  if (down) {
    g->buttons |= bit;
    g->buttonsDown |= bit;
  } else {
    g->buttons &= ~bit;
    g->buttonsUp |= bit;
  }
}

void InputState::SetGamepadAxis(int32_t id, GamepadAxis axis, float value) {
  Gamepad* g = FindGamepadMutable(id);
  int a = static_cast<int>(axis);
  // The self-comparison is false only for NaN, which clamp would let through. Triggers run from 0
  // to 1 and other axes from -1 to 1, so -0.2 becomes 0 on a trigger but stays on a stick.
  if (!g || !g->connected || a < 0 || a >= kGamepadAxisCount || !(value == value)) return;
  bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
  g->axes[a] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void InputState::SetGamepadTouchpad(int32_t id, int finger, bool down, Vector2 position) {
  Gamepad* g = FindGamepadMutable(id);
  if (!g || !g->connected || finger < 0 || finger >= kGamepadTouchpadFingers) return;
  g->touchpad[finger] = {down, position};
}

Gamepad* InputState::FindGamepadMutable(int32_t id) {
  for (Gamepad& g : m_Gamepads) {
    if (g.id == id) return &g;
  }
  return nullptr;
}

const Gamepad* InputState::FindGamepad(int32_t id) const {
  for (const Gamepad& g : m_Gamepads) {
    if (g.id == id) return &g;
  }
  return nullptr;
}

}  // namespace engine
