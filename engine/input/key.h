#pragma once
// Key: a physical key by its position on a US layout. The values are the USB HID usage ids, which
// is what SDL's scancodes are too, so the platform converts by a range-checked cast.

#include <cstdint>
#include <string_view>

namespace engine {

enum class Key : uint16_t {
  Unknown = 0,
  A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha1 = 30, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, Alpha0,
  Return = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44,
  Minus = 45, Equals = 46, LeftBracket = 47, RightBracket = 48, Backslash = 49,
  Semicolon = 51, Quote = 52, BackQuote = 53, Comma = 54, Period = 55, Slash = 56, CapsLock = 57,
  F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  PrintScreen = 70, ScrollLock = 71, Pause = 72, Insert = 73, Home = 74, PageUp = 75,
  Delete = 76, End = 77, PageDown = 78, RightArrow = 79, LeftArrow = 80, DownArrow = 81, UpArrow = 82,
  NumLock = 83, KeypadDivide = 84, KeypadMultiply = 85, KeypadMinus = 86, KeypadPlus = 87, KeypadEnter = 88,
  Keypad1 = 89, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, Keypad0,
  KeypadPeriod = 99,
  LeftControl = 224, LeftShift = 225, LeftAlt = 226, LeftCommand = 227,
  RightControl = 228, RightShift = 229, RightAlt = 230, RightCommand = 231,
};

// One past the largest key value the platform can report (SDL's scancode count).
inline constexpr int kKeyCount = 512;

// The enumerator's name ("Space", "A", "Alpha1"); "Unknown" for values without a name.
std::string_view KeyName(Key key);
// The key with that name, compared without regard to case; false when there is none.
bool ParseKey(std::string_view name, Key& out);

}  // namespace engine
