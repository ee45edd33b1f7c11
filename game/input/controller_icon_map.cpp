/*
 * Loads a chain of icon maps from YAML and finds in it the entry nearest to an element name. Load
 * pairs each device with its own copy of a library set and loads the fallback recursively. Lookups
 * walk that chain in GetEntry, where each map chooses through GetInputMapIndex; sprite and text
 * index come from the same entry and so agree. Returned sets and entries point into the maps, so
 * they hold only while the map lives and its sets are unchanged.
 */
#include "game/input/controller_icon_map.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/base/format.h"
#include "engine/input/name_table.h"
#include "engine/render/utf8.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/scene_io.h"
#include "game/input/controller_icon_mapping.h"

namespace {

// Indexed by the enumerator's value, so the order must follow ControllerDevice; a name inserted on
// one side only would shift those after it.
constexpr std::string_view kDeviceNames[] = {
    "Unknown",        "XboxOneController",   "Xbox360Controller", "SonyDualshock3",
    "SonyDualshock4", "SonyDualSense",       "SteamController",   "NintendoSwitch",
    "JoyConDual",     "SwitchProController", "SteamDeck",         "KeyboardAndMouse",
    "Touch"};

std::string LowerTrimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  std::string out(s.substr(b, e - b));
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string_view ControllerDeviceName(ControllerDevice device) {
  return engine::NameOf(kDeviceNames, static_cast<int>(device));
}

bool ParseControllerDevice(std::string_view name, ControllerDevice& out) {
  return engine::ParseName(kDeviceNames, name, out);
}

// ---- Lookups ------------------------------------------------------------------------------------

const engine::ControllerIconSet* ControllerIconMap::GetSet(ControllerDevice device) const {
  return m_ControllerMaps.ContainsKey(device) ? &m_ControllerMaps[device] : nullptr;
}

int ControllerIconMap::ComputeDistance(std::string_view a, std::string_view b) {
  // Names are compared as UTF-16 code units: an accented letter is one unit, not its two bytes.
  const std::u16string s = engine::ToUtf16(a), t = engine::ToUtf16(b);
  if (s.empty()) return static_cast<int>(t.size());
  if (t.empty()) return static_cast<int>(s.size());
  std::vector<int> row(t.size() + 1);
  for (size_t j = 0; j <= t.size(); ++j) row[j] = static_cast<int>(j);
  // One row serves for the whole table: before the inner step row[j] is the cell above, row[j - 1]
  // the cell to the left, and diagonal the one above that. For "ab" and "b" the row goes from 0 1
  // to 1 1 to 2 1, so the distance is 1.
  for (size_t i = 1; i <= s.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= t.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (s[i - 1] == t[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[t.size()];
}

int ControllerIconMap::GetInputMapIndex(std::string_view name, ControllerDevice device) const {
  const engine::ControllerIconSet* set = GetSet(device);
  if (!set || set->iconEntries.empty()) return -1;
  const auto& entries = set->iconEntries;
  // The exact pass compares the name as given, case included, before anything is stripped from it.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].elementName == name) return static_cast<int>(i);
  // Only the lower-case word goes: "Button" stays part of the key.
  std::string key(name);
  // "button a" becomes "a", at distance 0 from an entry "A". A name that is just "button" leaves
  // an empty key, and then the entry with the shortest name wins.
  for (size_t p; (p = key.find("button")) != std::string::npos;) key.erase(p, 6);
  key = LowerTrimmed(key);
  int best = -1, bestDistance = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int d = ComputeDistance(LowerTrimmed(entries[i].elementName), key);
    // The strict comparison lets the earlier of two equally near entries win.
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

const engine::ControllerIconEntry* ControllerIconMap::GetEntry(std::string_view name, ControllerDevice device) const {
  for (const ControllerIconMap* map = this; map; map = map->fallback()) {
    // The next map is asked only when this one has no entries for the device; even a poor match
    // here ends the search.
    const int i = map->GetInputMapIndex(name, device);
    if (i != -1) return &map->GetSet(device)->iconEntries[static_cast<size_t>(i)];
  }
  return nullptr;
}

int ControllerIconMap::GetTextSpriteIndex(std::string_view name, ControllerDevice device) const {
  const engine::ControllerIconEntry* e = GetEntry(name, device);
  return e ? e->textSpriteIndex : -1;
}

const engine::Sprite* ControllerIconMap::GetSprite(std::string_view name, ControllerDevice device) const {
  return ControllerIconMapping::ResolveSprite(GetEntry(name, device));
}

// ---- Loading ------------------------------------------------------------------------------------

std::unique_ptr<ControllerIconMap> ControllerIconMap::Load(const std::string& dataRoot, const std::string& path,
                                                           const engine::ControllerIconLibrary& library,
                                                           std::string& error, int depth) {
  std::string file;
  if (!engine::ResolveDataFile(dataRoot, path, file, error)) return nullptr;
  YAML::Node root;
  if (!engine::ParseYamlFile(file, root, error)) return nullptr;
  if (!root.IsMap()) {
    error = engine::Format("{0}: expected a map with 'controllerMaps'", file);
    return nullptr;
  }
  auto map = std::make_unique<ControllerIconMap>();
  // A file without rows is accepted: its map has no sets and answers only through its fallback.
  if (const YAML::Node rows = root["controllerMaps"]; rows && rows.IsSequence()) {
    for (const YAML::Node& row : rows) {
      ControllerDevice device;
      const YAML::Node key = row.IsMap() ? row["Key"] : YAML::Node(), value = row.IsMap() ? row["Value"] : YAML::Node();
      // One bad row fails the whole load, even if it repeats a device, because rows are checked
      // before duplicates are dropped.
      if (!key || !key.IsScalar() || !ParseControllerDevice(key.as<std::string>(), device)) {
        error = engine::Format("{0}: a row names no known controller device", file);
        return nullptr;
      }
      const engine::ControllerIconSet* set =
          value && value.IsScalar() ? library.FindSet(value.as<std::string>()) : nullptr;
      if (!set) {
        error = engine::Format("{0}: {1} names no icon set of the library", file, key.as<std::string>());
        return nullptr;
      }
      // The first row of a device wins, as in every authored dictionary.
      if (!map->m_ControllerMaps.ContainsKey(device)) map->m_ControllerMaps.Add(device, *set);
    }
  }
  if (const YAML::Node fb = root["fallback"]; fb && fb.IsScalar() && !fb.as<std::string>().empty()) {
    // The first file has depth 0, so depths 0 to 7 are loaded; a map at depth 7 that names a
    // fallback is kept without it.
    if (depth + 1 >= kMaxFallbackDepth) {
      error = engine::Format("{0}: the fallback chain is longer than {1} maps (a loop?); it is cut here", file,
                             kMaxFallbackDepth);
    } else {
      std::string fallbackError, fallbackFile;
      if (!engine::ResolveDataFile(dataRoot, fb.as<std::string>(), fallbackFile, fallbackError))
        error = engine::Format("{0}: field 'fallback': {1}", file, fallbackError);
      else
        map->m_Fallback = Load(dataRoot, fb.as<std::string>(), library, fallbackError, depth + 1);
      // A fallback's error reaches the caller beside a map that isn't null, so a filled error
      // alone doesn't mean failure. The test for an empty error keeps the fuller message set
      // above.
      if (!fallbackError.empty() && error.empty()) error = fallbackError;
    }
  }
  return map;
}
