/*
 * Turns an action name into the icon of the input bound to it on the controller in use.
 * GetControllerMaps picks which of the player's maps count, GetActionInputName searches their
 * bindings and yields an element name, and the manager's icon map turns that name and the active
 * device into a picture. GetSpriteOfAction ends this path in a sprite, FormatActionText in a tag
 * written into a text. Nothing is kept between calls: the managers are looked up afresh.
 */
#include "game/input/controller_icon_mapping.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/render/sprite_sheet.h"
#include "engine/runtime/render_assets.h"
#include "game/core/platform_target.h"
#include "game/host/global_managers.h"
#include "game/host/platform_manager.h"
#include "game/input/controller_icon_map.h"

using engine::ControllerType;

const engine::Sprite* ControllerIconMapping::ResolveSprite(const engine::ControllerIconEntry* entry) {
  if (!entry) return nullptr;
  const engine::SpriteSheet* sheet = engine::RenderAssets::Get().FindSpriteSheet(entry->textSpriteSheet);
  return sheet ? sheet->Find(entry->iconSprite) : nullptr;
}

ControllerDevice ControllerIconMapping::GetActiveControllerDeviceType() {
  InputManager* input = GlobalManagers::inputManager();
  return input ? input->GetActiveControllerDeviceType() : ControllerDevice::Unknown;
}

void ControllerIconMapping::GetControllerMaps(const engine::InputPlayer* player,
                                              std::vector<const engine::ControllerMap*>& out) {
  out.clear();
  if (!player) return;
  // Collects pointers to the player's maps, not copies, so the list must be used up before those
  // maps change.
  auto take = [&](auto keep) {
    for (const engine::ControllerMap& map : player->maps())
      if (keep(map.controller)) out.push_back(&map);
  };
  if (const engine::InputController* last = player->lastActiveController()) {
    // The keyboard beside the mouse points with the mouse: its buttons are shown. The keyboard
    // that drives the cursor itself shows its own keys.
    InputManager* input = GlobalManagers::inputManager();
    const bool keys = input && input->isKeyboardDrivingCursor();
    // With the keyboard last used, this gives Keyboard while it drives the cursor and Mouse
    // otherwise; a joystick stays Joystick.
    const ControllerType kind = last->type == ControllerType::Keyboard && !keys ? ControllerType::Mouse : last->type;
    take([&](ControllerType c) { return c == kind; });
    return;
  }
  const int32_t target = static_cast<int32_t>(PlatformManager::GetPlatformTarget());
  // Targets are bit flags: the test holds as soon as one of the asked bits is set, so one call
  // covers several platforms.
  const auto is = [&](PlatformTarget t) { return (target & static_cast<int32_t>(t)) != 0; };
  if (is(PlatformTarget::Standalone | PlatformTarget::Mobile))
    take([](ControllerType c) { return c == ControllerType::Mouse; });
  else if (is(PlatformTarget::PS4 | PlatformTarget::XboxOne | PlatformTarget::Switch | PlatformTarget::PS5))
    take([](ControllerType c) { return c == ControllerType::Joystick; });
  else
    take([](ControllerType) { return true; });
}

std::string ControllerIconMapping::GetActionInputName(std::string_view action, const engine::InputPlayer* player,
                                                      engine::InputElementType type) {
  InputManager* input = GlobalManagers::inputManager();
  engine::InputMapper* mapper = input ? input->inputMapper() : nullptr;
  if (!mapper || !mapper->isReady()) return {};
  const engine::InputMapTemplate& t = mapper->mapTemplate();
  std::vector<const engine::ControllerMap*> maps;
  GetControllerMaps(player, maps);
  std::string result;
  for (const engine::ControllerMap* map : maps) {
    if (!map->enabled) continue;
    for (const engine::InputElementBinding& b : map->elements) {
      // A binding carries only the action's id, so the template is searched for the action with
      // that id, whose name must then match too.
      const auto named = std::find_if(t.actions.begin(), t.actions.end(), [&](const engine::InputAction& a) {
        return a.id == b.actionId && a.name == action;
      });
      if (named == t.actions.end()) continue;
      std::string name = engine::ElementIdentifierName(b, map->controller);
      // An element of the wanted type ends the search at once. Others only overwrite the result:
      // when a button is wanted, two bound axes give the second one's name, but a button after
      // them still wins.
      if (engine::ElementTypeOf(b, map->controller) == type) return name;
      result = std::move(name);
    }
  }
  return result;
}

const engine::Sprite* ControllerIconMapping::GetSpriteOfAction(std::string_view action, engine::InputElementType type) {
  InputManager* input = GlobalManagers::inputManager();
  engine::InputPlayer* player = input ? input->inputPlayer() : nullptr;
  if (action.empty() || !player) return nullptr;
  const std::string name = GetActionInputName(action, player, type);
  const ControllerIconMap* map = input->controllerIconMap();
  return map ? map->GetSprite(name, GetActiveControllerDeviceType()) : nullptr;
}

bool ControllerIconMapping::FormatActionText(std::string& text, std::string& sheet, bool& sheetChanged) {
  // Cleared first, so the early exits below report no new sheet. They differ in the result: false
  // tells the caller to leave its component alone, true to show the text even if it has no token.
  sheetChanged = false;
  InputManager* input = GlobalManagers::inputManager();
  engine::InputPlayer* player = input ? input->inputPlayer() : nullptr;
  if (!player) return false;
  const size_t p = text.find(kActionToken);
  if (p == std::string::npos) return true;
  const size_t close = text.find('}', p + kActionToken.size());
  // A token that never closes names no action: the text stays as written.
  if (close == std::string::npos) return true;
  // In "Press {action:Interact}" p is 6, the opening has 8 characters and close is 22, so the name
  // is the 22 - 6 - 8 = 8 characters from 14 on: "Interact".
  const std::string name = text.substr(p + kActionToken.size(), close - p - kActionToken.size());
  const std::string element = GetActionInputName(name, player, engine::InputElementType::Button);
  const ControllerIconMap* map = input->controllerIconMap();
  const ControllerDevice device = GetActiveControllerDeviceType();
  const std::string token = std::string(kActionToken) + name + "}";
  // Every copy of this token is erased, but a single tag goes in, at p, where the first one stood.
  // Tokens of other actions stay.
  for (size_t at; (at = text.find(token)) != std::string::npos;) text.erase(at, token.size());
  sheetChanged = true;
  if (!map) {
    sheet.clear();
    text.insert(p, "<Unknown:" + name + ">");
    return true;
  }
  // The sheet the index belongs to: the set's, or the fallback's that answered.
  const engine::ControllerIconEntry* entry = map->GetEntry(element, device);
  const engine::ControllerIconSet* set = map->GetSet(device);
  sheet = entry ? entry->textSpriteSheet : set ? set->textSpriteSheet : std::string();
  const int index = entry ? entry->textSpriteIndex : -1;
  // An index of -1 means there is no inline sprite, so the device and element names are written
  // out instead. This also covers an entry that exists but has no index.
  if (index == -1)
    text.insert(p, engine::Format("<{0}:{1}>", ControllerDeviceName(device), element));
  else
    text.insert(p, engine::Format("<sprite={0}>", index));
  return true;
}
