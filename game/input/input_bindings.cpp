/*
 * Player bindings are held as a list of overrides and replayed over a copy of the template's maps,
 * so the template itself is not written to. Rebind tries a change on a scratch copy first, then
 * stores it and calls Apply, which hands the finished elements to the mapper's players. Parse and
 * Serialize turn the list into text and back; Parse does not touch a mapper, so Apply has to
 * follow it. The list holds at most one override for an action, a side and a controller, which
 * both Rebind and Parse keep up. Display and conflict checks read the player's maps, and so see
 * what was last applied.
 */
#include "game/input/input_bindings.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/input/input_mapper.h"

namespace {

using engine::ControllerMap;
using engine::ControllerType;
using engine::InputElementBinding;

// The inputs an element binds: its positive and, for axes of keys or buttons, its negative side.
bool ElementSide(const InputElementBinding& e, ControllerType controller, BindingPole pole, BindingInput& out) {
  // Everything is reset first because BindsInput passes the same object for both sides and then
  // compares whole structs: a value left from the other side or another controller would spoil the
  // match. On false, `out` holds no binding to use.
  out = BindingInput{};
  out.controller = controller;
  switch (controller) {
    case ControllerType::Keyboard:
      out.key = pole == BindingPole::Positive ? e.key : e.negativeKey;
      return out.key != engine::Key::Unknown;
    // A mouse element has a single button field, so it can only answer for the positive side.
    case ControllerType::Mouse: out.mouseButton = e.mouseButton; return pole == BindingPole::Positive;
    case ControllerType::Joystick:
      if (pole == BindingPole::Positive && e.hasButton) {
        out.button = e.button;
        return true;
      }
      if (pole == BindingPole::Negative && e.hasNegativeButton) {
        out.button = e.negativeButton;
        return true;
      }
      return false;
  }
  return false;
}

// The comparison covers the fields of the other controllers too, so `input` must have those at
// their defaults, as ElementSide leaves them.
bool BindsInput(const InputElementBinding& e, const BindingInput& input) {
  BindingInput side;
  for (BindingPole pole : {BindingPole::Positive, BindingPole::Negative})
    if (ElementSide(e, input.controller, pole, side) && side == input) return true;
  return false;
}

// The element a side of the action is shown and changed through: the first of the action in the
// controller's maps (on a pad, the first bound to buttons: a stick stays as it is).
struct Slot {
  // Both indexes are set together; SIZE_MAX in `map` alone marks that nothing was found.
  size_t map = SIZE_MAX, element = SIZE_MAX;
  bool found() const { return map != SIZE_MAX; }
};
Slot FindSlot(const std::vector<ControllerMap>& maps, ControllerType controller, int actionId) {
  for (size_t m = 0; m < maps.size(); ++m) {
    if (maps[m].controller != controller) continue;
    for (size_t i = 0; i < maps[m].elements.size(); ++i) {
      const InputElementBinding& e = maps[m].elements[i];
      if (e.actionId != actionId) continue;
      // Only an element that is purely an axis is passed over. If a pad has nothing else for the
      // action, the slot is not found and ApplyOverride adds a button element beside the stick.
      if (controller == ControllerType::Joystick && e.hasAxis && !e.hasButton && !e.hasNegativeButton) continue;
      return {m, i};
    }
  }
  return {};
}

// Where a new binding of the controller goes: its map of the category the action is used in, else
// its "Default" map, else its first.
size_t MapForNewBinding(const std::vector<ControllerMap>& maps, ControllerType controller, int actionId) {
  // SIZE_MAX stands for "none yet" in both. The category comes from the first map, of any
  // controller, that binds the action: if only the keyboard's "Menu" map has it, a new pad binding
  // goes to the pad's "Menu" map.
  size_t first = SIZE_MAX, fallback = SIZE_MAX;
  std::string category;
  for (const ControllerMap& map : maps)
    for (const InputElementBinding& e : map.elements)
      if (e.actionId == actionId && category.empty()) category = map.category;
  for (size_t m = 0; m < maps.size(); ++m) {
    if (maps[m].controller != controller) continue;
    if (first == SIZE_MAX) first = m;
    if (!category.empty() && maps[m].category == category) return m;
    if (maps[m].category == "Default" && fallback == SIZE_MAX) fallback = m;
  }
  // The result is still SIZE_MAX when the controller has no map at all, which ApplyOverride turns
  // into a failure.
  return fallback != SIZE_MAX ? fallback : first;
}

// Changes one side and leaves the other alone, so a pair such as left and right can be rebound one
// at a time. The mouse has one button field, hence the pole is not looked at there.
void SetSide(InputElementBinding& e, BindingPole pole, const BindingInput& input) {
  switch (input.controller) {
    case ControllerType::Keyboard: (pole == BindingPole::Positive ? e.key : e.negativeKey) = input.key; break;
    case ControllerType::Mouse: e.mouseButton = input.mouseButton; break;
    case ControllerType::Joystick:
      // The element works by buttons from here on; an axis it also carried is given up whichever
      // side is set.
      e.hasAxis = false;
      if (pole == BindingPole::Positive) {
        e.hasButton = true;
        e.button = input.button;
      } else {
        e.hasNegativeButton = true;
        e.negativeButton = input.button;
      }
      break;
  }
}

// Applies one override to the maps; false when the action or the controller's map is missing.
bool ApplyOverride(std::vector<ControllerMap>& maps, const engine::InputMapTemplate& t, const BindingOverride& o) {
  const int id = t.GetActionId(o.action);
  if (id < 0) return false;
  const Slot slot = FindSlot(maps, o.input.controller, id);
  if (slot.found()) {
    SetSide(maps[slot.map].elements[slot.element], o.pole, o.input);
    return true;
  }
  // No element to change, so one is added. A later override for the other side of the same action
  // then finds this element through FindSlot and fills it in, giving one element with both sides.
  const size_t m = MapForNewBinding(maps, o.input.controller, id);
  if (m == SIZE_MAX) return false;
  InputElementBinding e;
  e.actionId = id;
  SetSide(e, o.pole, o.input);
  maps[m].elements.push_back(e);
  return true;
}

// Rebind needs the action's type as well as its id. The pointer is into the template's own list
// and lasts only as long as that list is unchanged.
const engine::InputAction* FindAction(const engine::InputMapTemplate& t, std::string_view name) {
  for (const engine::InputAction& a : t.actions)
    if (a.name == name) return &a;
  return nullptr;
}

bool ParseController(std::string_view name, ControllerType& out) {
  for (ControllerType c : {ControllerType::Keyboard, ControllerType::Mouse, ControllerType::Joystick})
    if (engine::ControllerTypeName(c) == name) {
      out = c;
      return true;
    }
  return false;
}

std::string InputName(const BindingInput& input) {
  switch (input.controller) {
    case ControllerType::Keyboard: return std::string(engine::KeyName(input.key));
    case ControllerType::Mouse: return std::string(engine::MouseButtonName(input.mouseButton));
    case ControllerType::Joystick: return std::string(engine::GamepadButtonName(input.button));
  }
  return {};
}

// `input.controller` must be set before the call, since it picks which name table is read.
// Key::Unknown is refused even if its name parses, because ElementSide takes it to mean unbound.
bool ParseInput(std::string_view name, BindingInput& input) {
  switch (input.controller) {
    case ControllerType::Keyboard: return engine::ParseKey(name, input.key) && input.key != engine::Key::Unknown;
    case ControllerType::Mouse: return engine::ParseMouseButton(name, input.mouseButton);
    case ControllerType::Joystick: return engine::ParseGamepadButton(name, input.button);
  }
  return false;
}

// Empty parts are kept, so "a||b" gives "a", "" and "b", and an empty text gives one empty part.
// The parts are views into `text` and must not outlive it. After the last part `start` is size +
// 1, which ends the loop.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The categories in which the maps bind `input` to the action.
void ActionsBoundTo(const std::vector<ControllerMap>& maps, const engine::InputMapTemplate& t,
                    const BindingInput& input, std::string_view category, std::vector<std::string>& out) {
  // Appends the name of each action that an element of this controller and category ties to the
  // input, on either side. Names already in `out` are not added twice, so two elements for one
  // action count once.
  for (const ControllerMap& map : maps) {
    if (map.controller != input.controller || map.category != category) continue;
    for (const InputElementBinding& e : map.elements) {
      if (!BindsInput(e, input)) continue;
      for (const engine::InputAction& a : t.actions)
        if (a.id == e.actionId && std::find(out.begin(), out.end(), a.name) == out.end()) out.push_back(a.name);
    }
  }
}

}  // namespace

// Built on the first call and shared after that. Rebind does not consult this list; it accepts
// whatever action the template has.
const std::vector<std::string>& InputBindings::RebindableActions() {
  static const std::vector<std::string> kActions = {"Move Horizontal",
                                                    "Move Vertical",
                                                    "Gamepad Horizontal",
                                                    "Gamepad Vertical",
                                                    "Mouse Horizontal",
                                                    "Mouse Vertical",
                                                    "Interact",
                                                    "Grab",
                                                    "Back",
                                                    "Escape",
                                                    "Reverse",
                                                    "FoldHint",
                                                    "UIHorizontal",
                                                    "UIVertical"};
  return kActions;
}

std::string InputBindings::Describe(const BindingInput& input) {
  switch (input.controller) {
    case ControllerType::Keyboard: return InputName(input);
    case ControllerType::Mouse: return "Mouse " + InputName(input);
    case ControllerType::Joystick: return "Pad " + InputName(input);
  }
  return {};
}

std::string InputBindings::DescribeBinding(const engine::InputPlayer& player, const engine::InputMapTemplate& maps,
                                           ControllerType controller, std::string_view action, BindingPole pole) {
  // Ids come from the template while the elements come from the player, so the text follows the
  // applied overrides. A pad action bound only to a stick has no slot and reads as "".
  const int id = maps.GetActionId(action);
  if (id < 0) return {};
  const Slot slot = FindSlot(player.maps(), controller, id);
  BindingInput side;
  if (!slot.found() || !ElementSide(player.maps()[slot.map].elements[slot.element], controller, pole, side)) return {};
  return Describe(side);
}

bool InputBindings::Rebind(engine::InputMapper& mapper, std::string_view action, BindingPole pole,
                           const BindingInput& input, std::string& error) {
  const engine::InputMapTemplate& t = mapper.mapTemplate();
  const engine::InputAction* a = FindAction(t, action);
  if (!a) {
    error = engine::Format("No input action '{0}' to bind", action);
    return false;
  }
  // Refused before anything is stored: a button action has one side, and a mouse element has
  // nowhere to keep a second button.
  if (pole == BindingPole::Negative &&
      (a->type == engine::InputActionType::Button || input.controller == ControllerType::Mouse)) {
    error =
        engine::Format("'{0}' has no negative side on the {1}", action, engine::ControllerTypeName(input.controller));
    return false;
  }
  // This copy is taken before the list is edited, so the caller may pass an input that itself sits
  // in overrides().
  const BindingOverride o{std::string(action), pole, input};
  // The trial run works on a scratch copy with the present overrides in place. If it fails,
  // neither the stored list nor the players have changed.
  std::vector<ControllerMap> check = t.maps;
  for (const BindingOverride& old : m_Overrides) ApplyOverride(check, t, old);
  if (!ApplyOverride(check, t, o)) {
    error = engine::Format("The {0} has no input map to bind '{1}' in", engine::ControllerTypeName(input.controller),
                           action);
    return false;
  }
  // Drops the earlier choice for the same side and controller. Binding Interact to Space and then
  // to E leaves just the E entry, while its pad binding stays.
  std::erase_if(m_Overrides, [&](const BindingOverride& old) {
    return old.action == o.action && old.pole == o.pole && old.input.controller == o.input.controller;
  });
  m_Overrides.push_back(o);
  Apply(mapper);
  return true;
}

void InputBindings::ResetToDefaults(engine::InputMapper& mapper) {
  m_Overrides.clear();
  Apply(mapper);
}

void InputBindings::Apply(engine::InputMapper& mapper) const {
  const engine::InputMapTemplate& t = mapper.mapTemplate();
  // Starting from the template each time is what makes a removed override disappear; writing over
  // the players' present maps would leave the old key behind.
  std::vector<ControllerMap> maps = t.maps;
  // The result is not checked: an override whose action or map the template lacks has no effect
  // here, but it stays in the list and is written out again by Serialize.
  for (const BindingOverride& o : m_Overrides) ApplyOverride(maps, t, o);
  // Maps are matched by index, so a player's maps must stand in the template's order.
  for (int p = 0; p < mapper.playerCount(); ++p)
    if (engine::InputPlayer* player = mapper.GetPlayer(p))
      for (size_t m = 0; m < maps.size(); ++m) player->SetMapElements(m, maps[m].elements);
}

std::vector<std::string> InputBindings::Conflicts(const engine::InputMapper& mapper, ControllerType controller,
                                                  std::string_view action, BindingPole pole) const {
  std::vector<std::string> conflicts;
  const engine::InputMapTemplate& t = mapper.mapTemplate();
  const int id = t.GetActionId(action);
  // GetPlayer is called on a non-const mapper; the player is only read from here on, and only
  // player 0 is looked at.
  engine::InputMapper& m = const_cast<engine::InputMapper&>(mapper);
  const engine::InputPlayer* player = m.GetPlayer(0);
  if (id < 0 || !player) return conflicts;
  const std::vector<ControllerMap>& maps = player->maps();
  const Slot slot = FindSlot(maps, controller, id);
  BindingInput input;
  if (!slot.found() || !ElementSide(maps[slot.map].elements[slot.element], controller, pole, input)) return conflicts;
  const std::string& category = maps[slot.map].category;
  ActionsBoundTo(maps, t, input, category, conflicts);
  std::vector<std::string> shipped;
  ActionsBoundTo(t.maps, t, input, category, shipped);
  // Sharing is excused only between actions that the template itself puts on this input. With
  // South shipped for Interact and Grab, neither reports the other; once Back is moved to South,
  // Back reports both of them and each of them reports Back.
  const bool shippedHere = std::find(shipped.begin(), shipped.end(), action) != shipped.end();
  std::erase_if(conflicts, [&](const std::string& other) {
    return other == action || (shippedHere && std::find(shipped.begin(), shipped.end(), other) != shipped.end());
  });
  return conflicts;
}

// Uses the bare InputName and not Describe, whose "Mouse " and "Pad " prefixes ParseInput could
// not read back.
std::string InputBindings::Serialize() const {
  std::string text;
  for (const BindingOverride& o : m_Overrides) {
    if (!text.empty()) text += ';';
    text += engine::Format("{0}|{1}|{2}|{3}", engine::ControllerTypeName(o.input.controller), o.action,
                           o.pole == BindingPole::Positive ? "+" : "-", InputName(o.input));
  }
  return text;
}

void InputBindings::Parse(std::string_view text, const std::string& source, std::vector<std::string>& warnings) {
  m_Overrides.clear();
  // Split would return one empty entry for an empty text and so cause a warning. The list is
  // already cleared, so an empty text means no overrides.
  if (text.empty()) return;
  for (std::string_view entry : Split(text, ';')) {
    const std::vector<std::string_view> f = Split(entry, '|');
    BindingOverride o;
    // The order of the tests matters: the count guards the indexing, and the controller must be
    // known before ParseInput can choose how to read the name. The action's name is only checked
    // for being present, not against a template.
    const bool ok = f.size() == 4 && ParseController(f[0], o.input.controller) && !f[1].empty() &&
                    (f[2] == "+" || f[2] == "-") && ParseInput(f[3], o.input);
    if (!ok) {
      warnings.push_back(engine::Format("{0}: the input binding '{1}' does not read and is skipped", source, entry));
      continue;
    }
    o.action = std::string(f[1]);
    o.pole = f[2] == "+" ? BindingPole::Positive : BindingPole::Negative;
    // When a line names the same side twice the later entry wins, as it does when rebinding in
    // play.
    std::erase_if(m_Overrides, [&](const BindingOverride& old) {
      return old.action == o.action && old.pole == o.pole && old.input.controller == o.input.controller;
    });
    m_Overrides.push_back(std::move(o));
  }
}
