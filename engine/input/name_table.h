#pragma once
// Lookups in the fixed tables of enumerator names that input scripts and logs use.

#include <cctype>
#include <span>
#include <string_view>

namespace engine {

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The index of the name, compared without regard to case; -1 when it is not in the table.
inline int IndexOfName(std::span<const std::string_view> names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (EqualsIgnoringCase(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// The enumerator whose name this is (enumerators numbered like the table).
template <class Enum>
bool ParseName(std::span<const std::string_view> names, std::string_view name, Enum& out) {
  int i = IndexOfName(names, name);
  if (i < 0) return false;
  out = static_cast<Enum>(i);
  return true;
}

inline std::string_view NameOf(std::span<const std::string_view> names, int index) {
  return index >= 0 && static_cast<size_t>(index) < names.size() ? names[index] : std::string_view("Unknown");
}

}  // namespace engine
