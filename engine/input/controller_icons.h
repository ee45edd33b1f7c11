#pragma once
// Controller icons: which picture shows a device element (a pad button, a stick, a key, a mouse
// button) for each kind of controller. An icon set is one sprite sheet whose cells are named after
// the elements they show ("South", "LeftX", "Space", "Left Mouse Button"; drawn by tools/icons into
// data/Input/Icons); an entry's text sprite index is its cell's place in the sheet, which is what
// inline text sprites refer to. ControllerIconLibrary holds the sets read from data
// (data/Input/ControllerIcons.yaml) and which set each hardware family (and the keyboard and mouse)
// uses, and answers the icon of the element bound to an action for a player. The Touch set is a
// finger's press; a lifted finger stays the device in use until the mouse, a key or a pad is used.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_map_template.h"
#include "engine/input/input_mapper.h"

namespace engine {

enum class InputElementType : uint8_t { Axis = 0, Button = 1 };

// The name of the element a binding uses on its controller, as icon data names it: the key's name
// for the keyboard (the positive key of an axis), "<Button> Mouse Button" for the mouse, the pad
// button's or axis's name for a joystick.
std::string ElementIdentifierName(const InputElementBinding& binding, ControllerType controller);
InputElementType ElementTypeOf(const InputElementBinding& binding, ControllerType controller);

struct ControllerIconEntry {
  std::string elementName;
  std::string iconSprite;  // the cell's name in the sheet
  int textSpriteIndex = -1;
  std::string textSpriteSheet;  // data path of the sheet's description
  bool operator==(const ControllerIconEntry&) const = default;
};

struct ControllerIconSet {
  std::string name;
  std::vector<ControllerIconEntry> iconEntries;
  std::string textSpriteSheet;

  // The entry named exactly so, or null.
  const ControllerIconEntry* Find(std::string_view elementName) const;
  bool operator==(const ControllerIconSet&) const = default;
};

class ControllerIconLibrary {
 public:
  // The set name the keyboard and the mouse use in the families table.
  static constexpr std::string_view kKeyboardMouse = "KeyboardMouse";

  // Reads the library file and every sheet it names (paths under `dataRoot`). A file that can't be
  // read is false with the reason; a sheet that can't be read leaves its set empty and is named in
  // `warnings`.
  static bool Load(const std::string& dataRoot, const std::string& path, ControllerIconLibrary& out, std::string& error,
                   std::vector<std::string>& warnings);

  // The library the game uses (none until one is installed).
  static ControllerIconLibrary* instance() { return s_Instance.get(); }
  static void SetInstance(std::unique_ptr<ControllerIconLibrary> library) { s_Instance = std::move(library); }

  void AddSet(ControllerIconSet set) { m_Sets.push_back(std::move(set)); }
  void SetFamilySet(std::string_view family, std::string_view setName);
  const std::vector<ControllerIconSet>& sets() const { return m_Sets; }
  const ControllerIconSet* FindSet(std::string_view name) const;
  // The set of a hardware family, or of the keyboard and mouse; the Generic family's set when the
  // family has none; null when neither exists.
  const ControllerIconSet* SetForFamily(HardwareFamily family) const;
  const ControllerIconSet* keyboardMouseSet() const;

  // The icon of the first enabled element bound to the action on the player's last active
  // controller (the keyboard and mouse maps before any controller gave input); null when the
  // action is unbound there or its element has no icon.
  const ControllerIconEntry* GetHardwareInput(InputMapper& mapper, std::string_view action, int playerId) const;

 private:
  const ControllerIconSet* SetNamed(const std::vector<std::pair<std::string, std::string>>& table,
                                    std::string_view key) const;

  std::vector<ControllerIconSet> m_Sets;
  std::vector<std::pair<std::string, std::string>> m_Families;  // family name -> set name
  static inline std::unique_ptr<ControllerIconLibrary> s_Instance;
};

}  // namespace engine
