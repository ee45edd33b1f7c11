/*
 * Turns the YAML text of an input map into an InputMapTemplate, refusing the whole file at the
 * first mistake. Load fetches the text and hands it to Parse, which builds the node tree and
 * passes it to ReadTemplate. Actions are read before maps, because each element names its action
 * and is stored with that action's id. Everything is gathered in a local template and moved to the
 * caller at the very end, so a failed read leaves the caller's template as it was.
 */
#include "engine/input/input_map_template.h"

#include <yaml-cpp/yaml.h>

#include <filesystem>

#include "engine/base/format.h"
#include "engine/input/name_table.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/scene_io.h"

namespace engine {

namespace {

// Indexed by the enum value, in the order of ControllerType; the same words are accepted in the
// file and used in error messages.
constexpr std::string_view kControllerTypeNames[] = {"Keyboard", "Mouse", "Joystick"};
constexpr std::string_view kActionTypeNames[] = {"Button", "Axis"};

// Carries the file name and the caller's error string through the reading. It holds references
// only, so it must not outlive either of them.
struct Reader {
  const std::string& file;
  std::string& error;

  // Returns false so that a caller can report and leave in one statement.
  bool Fail(const std::string& where, const std::string& what) {
    error = Format("{0}: {1}: {2}", file, where, what);
    return false;
  }
  // A missing key and a value that is a list or mapping both come back as an empty string, which
  // callers treat as not given.
  std::string Text(const YAML::Node& n, const char* key) {
    const YAML::Node v = n[key];
    return v && v.IsScalar() ? v.as<std::string>() : std::string();
  }
  // Reads an optional enum value. A missing key is a success with `present` false and `out`
  // untouched; false is returned only for a value that is there but not understood.
  template <class Enum>
  bool Name(const YAML::Node& n, const char* key, const std::string& where, bool (*parse)(std::string_view, Enum&),
            Enum& out, bool& present) {
    present = false;
    const YAML::Node v = n[key];
    if (!v) return true;
    if (!v.IsScalar() || !parse(v.as<std::string>(), out))
      return Fail(where, Format("unknown {0} '{1}'", key, v.IsScalar() ? v.as<std::string>() : "?"));
    present = true;
    return true;
  }
};

bool ParseControllerType(std::string_view name, ControllerType& out) {
  return ParseName(std::span<const std::string_view>(kControllerTypeNames), name, out);
}
bool ParseActionType(std::string_view name, InputActionType& out) {
  return ParseName(std::span<const std::string_view>(kActionTypeNames), name, out);
}

bool ReadTemplate(const YAML::Node& root, const std::string& file, InputMapTemplate& out, std::string& error) {
  Reader r{file, error};
  if (!root.IsMap()) return r.Fail("top", "not a mapping");
  InputMapTemplate t;
  if (const YAML::Node p = root["joystickPlayer"]) t.joystickPlayer = p.as<int>();
  const YAML::Node actions = root["actions"];
  if (!actions || !actions.IsSequence()) return r.Fail("actions", "missing or not a list");
  for (size_t i = 0; i < actions.size(); ++i) {
    const std::string where = Format("actions[{0}]", i);
    const YAML::Node a = actions[i];
    if (!a.IsMap()) return r.Fail(where, "not a mapping");
    InputAction action;
    action.name = r.Text(a, "name");
    if (action.name.empty()) return r.Fail(where, "no name");
    // The id has no default: it indexes the mapper's state arrays, so it must be given, not
    // negative and unique.
    if (!a["id"]) return r.Fail(where, "no id");
    action.id = a["id"].as<int>();
    if (action.id < 0) return r.Fail(where, "negative id");
    // Works as a duplicate test because stored ids are never negative and -1 means no such name.
    if (t.GetActionId(action.name) >= 0) return r.Fail(where, Format("action '{0}' named twice", action.name));
    for (const InputAction& other : t.actions)
      if (other.id == action.id) return r.Fail(where, Format("id {0} used twice", action.id));
    if (const YAML::Node type = a["type"];
        type && !(type.IsScalar() && ParseActionType(type.as<std::string>(), action.type)))
      return r.Fail(where, "unknown type");
    t.actions.push_back(std::move(action));
  }
  const YAML::Node maps = root["maps"];
  if (!maps || !maps.IsSequence()) return r.Fail("maps", "missing or not a list");
  for (size_t i = 0; i < maps.size(); ++i) {
    const std::string where = Format("maps[{0}]", i);
    const YAML::Node m = maps[i];
    if (!m.IsMap()) return r.Fail(where, "not a mapping");
    ControllerMap map;
    bool present = false;
    if (!r.Name(m, "controller", where, &ParseControllerType, map.controller, present)) return false;
    if (!present) return r.Fail(where, "no controller");
    // Without a category the map stays in "Default".
    if (std::string category = r.Text(m, "category"); !category.empty()) map.category = category;
    if (const YAML::Node e = m["enabled"]) map.enabled = e.as<bool>();
    const YAML::Node elements = m["elements"];
    if (elements && !elements.IsSequence()) return r.Fail(where, "elements is not a list");
    for (size_t j = 0; elements && j < elements.size(); ++j) {
      const std::string at = Format("{0}.elements[{1}]", where, j);
      const YAML::Node e = elements[j];
      if (!e.IsMap()) return r.Fail(at, "not a mapping");
      InputElementBinding b;
      const std::string action = r.Text(e, "action");
      // Actions with empty names were refused above, so an element without an action also ends up
      // here as -1 and is reported.
      b.actionId = t.GetActionId(action);
      if (b.actionId < 0) return r.Fail(at, Format("unknown action '{0}'", action));
      bool any = false;
      switch (map.controller) {
        case ControllerType::Keyboard:
          if (!r.Name(e, "key", at, &ParseKey, b.key, any)) return false;
          if (!r.Name(e, "negativeKey", at, &ParseKey, b.negativeKey, present)) return false;
          // Either key alone is enough. The second call overwrites `present`, so the result of the
          // first is kept apart in `any`.
          any = any || present;
          break;
        case ControllerType::Mouse:
          if (!r.Name(e, "mouseButton", at, &ParseMouseButton, b.mouseButton, any)) return false;
          break;
        case ControllerType::Joystick:
          // The has flags are needed because South and LeftX are the default values and could not
          // be told from a real choice.
          if (!r.Name(e, "button", at, &ParseGamepadButton, b.button, b.hasButton)) return false;
          if (!r.Name(e, "negativeButton", at, &ParseGamepadButton, b.negativeButton, b.hasNegativeButton))
            return false;
          if (!r.Name(e, "axis", at, &ParseGamepadAxis, b.axis, b.hasAxis)) return false;
          if (const YAML::Node s = e["scale"]) b.scale = s.as<float>();
          any = b.hasButton || b.hasNegativeButton || b.hasAxis;
          break;
      }
      // A mouse element without a button would otherwise silently bind the left one, its default.
      // A scale alone does not count as an element either.
      if (!any) return r.Fail(at, Format("binds no element of a {0}", ControllerTypeName(map.controller)));
      map.elements.push_back(b);
    }
    t.maps.push_back(std::move(map));
  }
  out = std::move(t);
  return true;
}

}  // namespace

std::string_view ControllerTypeName(ControllerType type) {
  return NameOf(std::span<const std::string_view>(kControllerTypeNames), static_cast<int>(type));
}

int InputMapTemplate::GetActionId(std::string_view name) const {
  for (const InputAction& a : actions)
    if (a.name == name) return a.id;
  return -1;
}

bool InputMapTemplate::Parse(std::string_view yaml, const std::string& file, InputMapTemplate& out,
                             std::string& error) {
  YAML::Node root;
  if (!ParseYaml(std::string(yaml), file, root, error)) return false;
  // The as<int>, as<bool> and as<float> conversions throw on a value of the wrong kind, such as
  // "id: abc"; this turns the exception into an ordinary error.
  try {
    return ReadTemplate(root, file, out, error);
  } catch (const YAML::Exception& e) {
    error = Format("{0}: {1}", file, e.what());
    return false;
  }
}

bool InputMapTemplate::Load(const std::string& path, InputMapTemplate& out, std::string& error) {
  std::error_code ec;
  // The error_code overload does not throw; a path that can't be examined counts as missing.
  if (!std::filesystem::exists(path, ec)) {
    error = Format("{0}: cannot be read", path);
    return false;
  }
  std::string text;
  return ReadRegularFile(path, kDataFileMaxBytes, text, error) && Parse(text, path, out, error);
}

}  // namespace engine
