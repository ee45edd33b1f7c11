#pragma once
// Format: fills "{0}"-style placeholders, the way the game's fixed messages are written.
// A text whose placeholders do not match its arguments is returned as it is, never thrown.

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace engine {

template <class... Args>
std::string Format(std::string_view text, const Args&... args) {
  try {
    return fmt::vformat(text, fmt::make_format_args(args...));
  } catch (const fmt::format_error&) {
    return std::string(text);
  }
}

}  // namespace engine
