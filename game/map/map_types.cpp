/*
 * Converts the map enums to and from their authored names and passes positions on to MapUtils for
 * scene coordinates. The parsers match names exactly, case included, and write their output only
 * on success, so a caller's default survives a failed parse.
 */
#include "game/map/map_types.h"

#include <array>
#include <utility>

#include "game/map/map_utils.h"

namespace {
// Serves both directions of the axis conversion. A new axis needs a row and a larger array size; a
// size without its row would leave a null name that ParseMapNodeAxis cannot compare.
constexpr std::array<std::pair<const char*, MapNodeAxis>, 11> kAxes{{
    {"HorizontalNVertical", MapNodeAxis::HorizontalNVertical},
    {"Horizontal", MapNodeAxis::Horizontal},
    {"Vertical", MapNodeAxis::Vertical},
    {"ForwardUp", MapNodeAxis::ForwardUp},
    {"BackRight", MapNodeAxis::BackRight},
    {"ForwardDown", MapNodeAxis::ForwardDown},
    {"BackLeft", MapNodeAxis::BackLeft},
    {"BackUp", MapNodeAxis::BackUp},
    {"ForwardRight", MapNodeAxis::ForwardRight},
    {"BackDown", MapNodeAxis::BackDown},
    {"ForwardLeft", MapNodeAxis::ForwardLeft},
}};

// The result points into the caller's text, so it must not outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

const char* ToString(WorldSide side) {
  switch (side) {
    case WorldSide::Front: return "Front";
    case WorldSide::Back: return "Back";
    case WorldSide::Paper: return "Paper";
  }
  // Reached only by a value cast from a number outside the enum.
  return "Unknown";
}

const char* ToString(MapNodeAxis axis) {
  for (const auto& [name, value] : kAxes)
    if (value == axis) return name;
  return "Unknown";
}

bool ParseMapNodeAxis(std::string_view name, MapNodeAxis& out) {
  for (const auto& [n, value] : kAxes)
    if (name == n) {
      out = value;
      return true;
    }
  return false;
}

bool ParseMapEdgeDirection(std::string_view name, MapEdgeDirection& out) {
  if (name == "Up")
    out = MapEdgeDirection::Up;
  else if (name == "Right")
    out = MapEdgeDirection::Right;
  else
    return false;
  return true;
}

// "Player | Draggable" is split at the bar and trimmed to give 1 | 4 = 5. "All" and "None" count
// only as the whole text, so "Player|All" fails; a repeated name changes nothing.
bool ParseNodeWalkFlags(std::string_view text, NodeWalkFlags& out) {
  text = Trim(text);
  if (text == "All") {
    out = NodeWalkFlags::All;
    return true;
  }
  if (text == "None") {
    out = NodeWalkFlags::None;
    return true;
  }
  NodeWalkFlags flags = NodeWalkFlags::None;
  while (!text.empty()) {
    const size_t bar = text.find('|');
    // Without a bar, find returns npos and substr takes the whole rest.
    const std::string_view part = Trim(text.substr(0, bar));
    if (part == "Player")
      flags |= NodeWalkFlags::Player;
    else if (part == "Pushable")
      flags |= NodeWalkFlags::Pushable;
    else if (part == "Draggable")
      flags |= NodeWalkFlags::Draggable;
    else
      return false;
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
    if (Trim(text).empty()) return false;  // a trailing '|'
  }
  // Only empty or blank text gets here with no flag set, since an unknown or empty part has
  // already failed.
  if (flags == NodeWalkFlags::None) return false;
  out = flags;
  return true;
}

std::string WalkFlagsText(NodeWalkFlags flags) {
  // Must come first: All is -1 and overlaps each named flag, so the loop would write the three
  // names, which read back as 7.
  if (flags == NodeWalkFlags::All) return "All";
  std::string s;
  for (auto [name, flag] : {std::pair{"Player", NodeWalkFlags::Player}, std::pair{"Pushable", NodeWalkFlags::Pushable},
                            std::pair{"Draggable", NodeWalkFlags::Draggable}})
    if (Overlaps(flags, flag)) {
      if (!s.empty()) s += '|';
      s += name;
    }
  // A value with only unnamed bits, such as 8, becomes "None".
  return s.empty() ? "None" : s;
}

engine::Vector2 MapPosition::worldNodePosition() const { return GetWorldNodePosition(nullptr); }

engine::Vector2 MapPosition::GetWorldNodePosition(PaperSheet* paperSheet) const {
  const engine::Vector3 p = MapUtils::GetWorldNodePosition(engine::Vector2(nodePosition), worldSide, paperSheet);
  return {p.x, p.y};
}

// Keeps the fraction of a position between cells, and drops the z that MapUtils returns.
engine::Vector2 VisualMapPosition::worldNodePosition() const {
  const engine::Vector3 p = MapUtils::GetWorldNodePosition(nodePosition, worldSide, nullptr);
  return {p.x, p.y};
}
