/*
 * Reads a flag set given either as a number or as names joined by '|', leaving the output
 * untouched on failure.
 */
#include "game/core/flag_names.h"

#include <cctype>

bool ReadFlagNames(const YAML::Node& node, std::span<const FlagName> names, int32_t& out, engine::ReadContext& ctx,
                   const std::string& field) {
  int64_t number = 0;
  if (engine::ReadScalar(node, number)) {
    // A number is taken without checking its bits against the names.
    out = static_cast<int32_t>(number);
    return true;
  }
  std::string text;
  if (!engine::ReadScalar(node, text)) {
    ctx.Error(field, "expected a whole number or flag names joined by '|'");
    return false;
  }
  // With A = 1 and B = 4, "A | B" gives 5, and repeating a name changes nothing.
  int32_t bits = 0;
  std::string_view rest = text;
  while (true) {
    size_t bar = rest.find('|');
    std::string_view part = rest.substr(0, bar);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
    bool found = false;
    for (const FlagName& n : names) {
      if (n.name == part) {
        bits |= n.value;
        found = true;
        break;
      }
    }
    // An empty part, as after a trailing '|', also fails unless the table holds an empty name.
    if (!found) {
      ctx.Error(field, engine::Format("unknown flag '{0}'", std::string(part)));
      return false;
    }
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  out = bits;
  return true;
}
