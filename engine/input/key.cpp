/*
 * Translates between key values and their names through one table, searched from the top in both
 * directions. KeyName looks for the value and ParseKey for the name, so any name KeyName finds in
 * the table parses back to the same key. A key without a row here has no name and cannot be
 * written in an input script.
 */
#include "engine/input/key.h"

#include <utility>

#include "engine/input/name_table.h"

namespace engine {

namespace {

// Pairs rather than a plain list of names, because the values have gaps (49 to 51, 99 to 224) and
// a position in the table could not stand for the key. A new enumerator needs its own row.
constexpr std::pair<Key, std::string_view> kNames[] = {
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::Alpha1, "Alpha1"},
    {Key::Alpha2, "Alpha2"},
    {Key::Alpha3, "Alpha3"},
    {Key::Alpha4, "Alpha4"},
    {Key::Alpha5, "Alpha5"},
    {Key::Alpha6, "Alpha6"},
    {Key::Alpha7, "Alpha7"},
    {Key::Alpha8, "Alpha8"},
    {Key::Alpha9, "Alpha9"},
    {Key::Alpha0, "Alpha0"},
    {Key::Return, "Return"},
    {Key::Escape, "Escape"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Space, "Space"},
    {Key::Minus, "Minus"},
    {Key::Equals, "Equals"},
    {Key::LeftBracket, "LeftBracket"},
    {Key::RightBracket, "RightBracket"},
    {Key::Backslash, "Backslash"},
    {Key::Semicolon, "Semicolon"},
    {Key::Quote, "Quote"},
    {Key::BackQuote, "BackQuote"},
    {Key::Comma, "Comma"},
    {Key::Period, "Period"},
    {Key::Slash, "Slash"},
    {Key::CapsLock, "CapsLock"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::PrintScreen, "PrintScreen"},
    {Key::ScrollLock, "ScrollLock"},
    {Key::Pause, "Pause"},
    {Key::Insert, "Insert"},
    {Key::Home, "Home"},
    {Key::PageUp, "PageUp"},
    {Key::Delete, "Delete"},
    {Key::End, "End"},
    {Key::PageDown, "PageDown"},
    {Key::RightArrow, "RightArrow"},
    {Key::LeftArrow, "LeftArrow"},
    {Key::DownArrow, "DownArrow"},
    {Key::UpArrow, "UpArrow"},
    {Key::NumLock, "NumLock"},
    {Key::KeypadDivide, "KeypadDivide"},
    {Key::KeypadMultiply, "KeypadMultiply"},
    {Key::KeypadMinus, "KeypadMinus"},
    {Key::KeypadPlus, "KeypadPlus"},
    {Key::KeypadEnter, "KeypadEnter"},
    {Key::Keypad1, "Keypad1"},
    {Key::Keypad2, "Keypad2"},
    {Key::Keypad3, "Keypad3"},
    {Key::Keypad4, "Keypad4"},
    {Key::Keypad5, "Keypad5"},
    {Key::Keypad6, "Keypad6"},
    {Key::Keypad7, "Keypad7"},
    {Key::Keypad8, "Keypad8"},
    {Key::Keypad9, "Keypad9"},
    {Key::Keypad0, "Keypad0"},
    {Key::KeypadPeriod, "KeypadPeriod"},
    {Key::LeftControl, "LeftControl"},
    {Key::LeftShift, "LeftShift"},
    {Key::LeftAlt, "LeftAlt"},
    {Key::LeftCommand, "LeftCommand"},
    {Key::RightControl, "RightControl"},
    {Key::RightShift, "RightShift"},
    {Key::RightAlt, "RightAlt"},
    {Key::RightCommand, "RightCommand"},
};

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and callers need not
// copy it.
std::string_view KeyName(Key key) {
  for (const auto& [k, name] : kNames) {
    if (k == key) return name;
  }
  return "Unknown";
}

// "space" and "SPACE" both give Key::Space, but "Unknown" is refused, as it has no row.
bool ParseKey(std::string_view name, Key& out) {
  for (const auto& [k, n] : kNames) {
    if (EqualsIgnoringCase(n, name)) {
      // Written only on a match; after a failure `out` still holds what the caller put there.
      out = k;
      return true;
    }
  }
  return false;
}

}  // namespace engine
