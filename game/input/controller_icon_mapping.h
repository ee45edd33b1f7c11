#pragma once
// ControllerIconMapping: which device element is bound to an action for the controller in use,
// and which icon shows it: a sprite for prompts, or an inline sprite tag in place of an action
// token ("{action:Interact}") in a text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/controller_icons.h"
#include "engine/input/input_mapper.h"
#include "game/input/input_manager.h"

namespace engine {
struct Sprite;
}

class ControllerIconMapping {
 public:
  static constexpr std::string_view kActionToken = "{action:";

  static ControllerDevice GetActiveControllerDeviceType();
  // The icon of the action's element on the controller in use; null without an input player or map.
  static const engine::Sprite* GetSpriteOfAction(std::string_view action, engine::InputElementType type);
  // The name of the first enabled element of that type bound to the action (else the last one of
  // another type); empty when the mapping layer is not ready or nothing is bound.
  static std::string GetActionInputName(std::string_view action, const engine::InputPlayer* player,
                                        engine::InputElementType type);
  // The player's maps to search: its last active controller's (the mouse maps for the keyboard),
  // else the ones the platform uses.
  static void GetControllerMaps(const engine::InputPlayer* player, std::vector<const engine::ControllerMap*>& out);
  // The entry's picture: its cell in its sheet; null when either can't be found.
  static const engine::Sprite* ResolveSprite(const engine::ControllerIconEntry* entry);

  // Replaces the first action token of the text by its icon tag and gives the text to the
  // component, whose sprite sheet becomes the icon's. Without an input player or component nothing
  // changes. A token without its closing brace is left as written.
  template <class T>
  static void FormatAction(std::string& text, T* component) {
    std::string sheet;
    bool sheetChanged = false;
    if (!component || !FormatActionText(text, sheet, sheetChanged)) return;
    if (sheetChanged) component->SetSpriteSheet(sheet);
    component->SetText(text);
  }
  // The text half of FormatAction: false (text untouched) without an input player; a replaced
  // token sets `sheet` to the sprite sheet its tag refers to (empty for none) and `sheetChanged`.
  static bool FormatActionText(std::string& text, std::string& sheet, bool& sheetChanged);
};
