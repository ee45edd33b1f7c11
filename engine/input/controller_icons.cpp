/*
 * Finds the icon that shows which key, button or axis triggers an action. Load reads named icon
 * sets and a table from controller family to set name; the cell names of each set's sprite sheet
 * become the names of its icons. GetHardwareInput picks the set for the controller last used,
 * turns the action's bindings into names with ElementIdentifierName and looks these up in the set.
 * The link between bindings and icons is thus the name alone, and it has to match the sheet's cell
 * name exactly.
 */
#include "engine/input/controller_icons.h"

#include <yaml-cpp/yaml.h>

#include "engine/base/format.h"
#include "engine/input/name_table.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/scene_io.h"

namespace engine {

// These names are lookup keys for ControllerIconSet::Find, so changing one means renaming the
// cells in the sheets. A mouse button that MouseButtonName calls "Left" becomes "Left Mouse
// Button".
std::string ElementIdentifierName(const InputElementBinding& binding, ControllerType controller) {
  switch (controller) {
    case ControllerType::Keyboard: return std::string(KeyName(binding.key));
    case ControllerType::Mouse: return std::string(MouseButtonName(binding.mouseButton)) + " Mouse Button";
    case ControllerType::Joystick:
      // An axis takes precedence: `button` is not looked at when hasAxis is set.
      if (binding.hasAxis) return std::string(GamepadAxisName(binding.axis));
      return std::string(GamepadButtonName(binding.button));
  }
  return {};
}

// hasAxis counts for joysticks only; keyboard and mouse elements are buttons in any case.
InputElementType ElementTypeOf(const InputElementBinding& binding, ControllerType controller) {
  return controller == ControllerType::Joystick && binding.hasAxis ? InputElementType::Axis : InputElementType::Button;
}

const ControllerIconEntry* ControllerIconSet::Find(std::string_view elementName) const {
  for (const ControllerIconEntry& e : iconEntries)
    if (e.elementName == elementName) return &e;
  return nullptr;
}

// ---- Loading ------------------------------------------------------------------------------------

namespace {

// A missing key and a value that is no scalar both give an empty string, so callers need one test
// for the two. `n` should be a map, as yaml-cpp throws when a scalar is indexed by key.
std::string Scalar(const YAML::Node& n, const char* key) {
  const YAML::Node v = n[key];
  return v && v.IsScalar() ? v.as<std::string>() : std::string();
}

// The cell names of a sprite sheet's description, in order.
bool ReadSheetCells(const std::string& file, std::vector<std::string>& cells, std::string& error) {
  YAML::Node root;
  if (!ParseYamlFile(file, root, error)) return false;
  // A root that is no map is replaced by a null node, which then fails the sequence test below.
  const YAML::Node sprites = root.IsMap() ? root["sprites"] : YAML::Node();
  if (!sprites || !sprites.IsSequence()) {
    error = Format("{0}: no 'sprites' list", file);
    return false;
  }
  for (const YAML::Node& s : sprites) {
    std::string name = s.IsMap() ? Scalar(s, "name") : std::string();
    if (name.empty()) {
      error = Format("{0}: a sprite without a name", file);
      return false;
    }
    // The position in `cells` later becomes the icon's index, so no entry may be skipped: a sprite
    // without a name fails the whole sheet.
    cells.push_back(std::move(name));
  }
  return true;
}

}  // namespace

// Problems come in two grades. A fault in the library file itself sets `error`, returns false and
// leaves `out` as it was; a sheet that cannot be found or read only adds a warning, and its set
// stays without icons.
bool ControllerIconLibrary::Load(const std::string& dataRoot, const std::string& path, ControllerIconLibrary& out,
                                 std::string& error, std::vector<std::string>& warnings) {
  std::string file;
  if (!ResolveDataFile(dataRoot, path, file, error)) return false;
  YAML::Node root;
  if (!ParseYamlFile(file, root, error)) return false;
  const YAML::Node sets = root.IsMap() ? root["sets"] : YAML::Node();
  if (!sets || !sets.IsSequence()) {
    error = Format("{0}: no 'sets' list", file);
    return false;
  }
  // Everything is built in a local library and moved to `out` at the end, so a failure halfway
  // changes nothing for the caller.
  ControllerIconLibrary library;
  for (const YAML::Node& s : sets) {
    ControllerIconSet set;
    set.name = s.IsMap() ? Scalar(s, "name") : std::string();
    set.textSpriteSheet = s.IsMap() ? Scalar(s, "sheet") : std::string();
    if (set.name.empty() || set.textSpriteSheet.empty()) {
      error = Format("{0}: every set needs a name and a sheet", file);
      return false;
    }
    std::vector<std::string> cells;
    std::string sheetError;
    std::string sheetFile;
    if (!ResolveDataFile(dataRoot, set.textSpriteSheet, sheetFile, sheetError)) {
      sheetError = Format("{0}: field 'sheet': {1}", file, sheetError);
      set.textSpriteSheet.clear();
    }
    // With an empty sheetFile the read is not tried, so sheetError still holds the message about
    // the path.
    if (sheetFile.empty() || !ReadSheetCells(sheetFile, cells, sheetError)) {
      warnings.push_back(Format("Icon set '{0}' has no icons: {1}", set.name, sheetError));
      // The sheet may have failed after some names were read. Dropping them gives a set all of its
      // icons or none.
      cells.clear();
    }
    // The cell's name fills both name fields, and its place in the sheet is the index: the third
    // cell gets 2.
    for (size_t i = 0; i < cells.size(); ++i)
      set.iconEntries.push_back({cells[i], cells[i], static_cast<int>(i), set.textSpriteSheet});
    library.AddSet(std::move(set));
  }
  // The families table is optional, and pairs in it that are not plain scalars are passed over
  // without a warning.
  if (const YAML::Node families = root["families"]; families && families.IsMap())
    for (const auto& kv : families)
      if (kv.first.IsScalar() && kv.second.IsScalar())
        library.SetFamilySet(kv.first.as<std::string>(), kv.second.as<std::string>());
  out = std::move(library);
  return true;
}

// ---- Lookups ------------------------------------------------------------------------------------

void ControllerIconLibrary::SetFamilySet(std::string_view family, std::string_view setName) {
  // Names are compared exactly here, while SetNamed ignores case and takes the first match in the
  // table.
  for (auto& [f, s] : m_Families)
    if (f == family) {
      s = setName;
      return;
    }
  m_Families.emplace_back(family, setName);
}

const ControllerIconSet* ControllerIconLibrary::FindSet(std::string_view name) const {
  for (const ControllerIconSet& s : m_Sets)
    if (s.name == name) return &s;
  return nullptr;
}

// The first matching key decides. If it names a set that does not exist, the result is null and
// later entries are not tried.
const ControllerIconSet* ControllerIconLibrary::SetNamed(const std::vector<std::pair<std::string, std::string>>& table,
                                                         std::string_view key) const {
  for (const auto& [f, s] : table)
    if (EqualsIgnoringCase(f, key)) return FindSet(s);
  return nullptr;
}

const ControllerIconSet* ControllerIconLibrary::SetForFamily(HardwareFamily family) const {
  // The generic set steps in when the family has no entry or its set is unknown. A set that exists
  // but has no icons is returned as it is.
  if (const ControllerIconSet* set = SetNamed(m_Families, HardwareFamilyName(family))) return set;
  return SetNamed(m_Families, HardwareFamilyName(HardwareFamily::Generic));
}

const ControllerIconSet* ControllerIconLibrary::keyboardMouseSet() const {
  return SetNamed(m_Families, kKeyboardMouse);
}

// The result points into this library's sets and is null when nothing fits, so callers have to
// expect null.
const ControllerIconEntry* ControllerIconLibrary::GetHardwareInput(InputMapper& mapper, std::string_view action,
                                                                   int playerId) const {
  InputPlayer* player = mapper.isReady() ? mapper.GetPlayer(playerId) : nullptr;
  const int actionId = mapper.GetActionId(action);
  if (!player || actionId < 0) return nullptr;
  const InputController* last = player->lastActiveController();
  // Before any controller has been used `last` is null, and the keyboard and mouse set is taken.
  const bool pad = last && last->type == ControllerType::Joystick;
  const ControllerIconSet* set = pad ? SetForFamily(last->family) : keyboardMouseSet();
  if (!set) return nullptr;
  for (const ControllerMap& map : player->maps()) {
    // Both sides are bools: with a pad only joystick maps pass, and without one keyboard and mouse
    // maps both do.
    if (!map.enabled || (map.controller == ControllerType::Joystick) != pad) continue;
    // A binding without an icon in the set does not end the search. If an action has two bindings
    // and only the second has an icon, that one is returned; otherwise the order of maps and
    // elements decides.
    for (const InputElementBinding& b : map.elements)
      if (b.actionId == actionId)
        if (const ControllerIconEntry* e = set->Find(ElementIdentifierName(b, map.controller))) return e;
  }
  return nullptr;
}

}  // namespace engine
