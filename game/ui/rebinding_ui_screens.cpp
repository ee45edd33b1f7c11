/*
 * Lets the player give an action another key, mouse button or pad button. Clicking a row starts a
 * wait, Update then polls the raw input, and the first press goes to Bind, which stores it through
 * the input manager or refuses it and names who holds it. The state shared by these steps is
 * m_ListeningRow, -1 when nothing is awaited: Escape, Back and RefreshRows all act on it. The rows
 * show the bindings of the controller in use, so they are written again whenever that, a binding
 * or the wait changes. The builders at the end assemble the two screens from lists of actions.
 */
#include "game/ui/rebinding_ui_screens.h"

#include <algorithm>

#include "engine/base/time.h"
#include "engine/input/input_state.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/frame_driver.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_image.h"
#include "game/input/input_manager.h"
#include "game/ui/menu_look.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"

PF_REGISTER_TYPE(ControllerDeviceImageSelector, "Project.ControllerDeviceImageSelector", engine::Component)
PF_REGISTER_TYPE(RebindingUIScreen, "Project.RebindingUIScreen", SettingsScreenBase)
PF_REGISTER_TYPE(RebindingGameUIScreen, "Project.RebindingGameUIScreen", RebindingUIScreen)
PF_REGISTER_TYPE(RebindingMenuUIScreen, "Project.RebindingMenuUIScreen", RebindingUIScreen)

namespace {

// Anything not excluded here counts as a pad, the Steam Deck included, and so would a device added
// to the enum later. Unknown is treated as no pad, which leads to the keyboard.
bool IsPad(ControllerDevice device) {
  return device != ControllerDevice::Unknown && device != ControllerDevice::KeyboardAndMouse &&
         device != ControllerDevice::Touch;
}

// A term without a translation is shown as it is, so a gap in the texts appears on screen as its
// key rather than as a blank.
std::string Translated(const std::string& term) {
  std::string text;
  return engine::LocalizationService::TryGetTranslation(term, text) ? text : term;
}

}  // namespace

// --- The device in use ---

std::string ControllerDeviceImageSelector::DeviceName(ControllerDevice device) {
  switch (device) {
    case ControllerDevice::XboxOneController: return "Xbox One";
    case ControllerDevice::Xbox360Controller: return "Xbox 360";
    case ControllerDevice::SonyDualshock3: return "DualShock 3";
    case ControllerDevice::SonyDualshock4: return "DualShock 4";
    case ControllerDevice::SonyDualSense: return "DualSense";
    case ControllerDevice::SteamController: return "Steam Controller";
    case ControllerDevice::NintendoSwitch: return "Nintendo Switch";
    case ControllerDevice::JoyConDual: return "Joy-Con";
    case ControllerDevice::SwitchProController: return "Switch Pro";
    case ControllerDevice::SteamDeck: return "Steam Deck";
    case ControllerDevice::KeyboardAndMouse: return "Keyboard and mouse";
    case ControllerDevice::Touch: return "Touch";
    // Unknown shares the keyboard's name below, in line with ControllerInUse and with the fallback
    // picture.
    case ControllerDevice::Unknown: break;
  }
  return "Keyboard and mouse";
}

void ControllerDeviceImageSelector::ControllerSprite::DeclareFields(engine::Fields<ControllerSprite>& f) {
  f.Add("device", &ControllerSprite::device).Add("sprite", &ControllerSprite::sprite);
}

void ControllerDeviceImageSelector::DeclareFields(engine::Fields<ControllerDeviceImageSelector>& f) {
  f.Add("m_Image", &ControllerDeviceImageSelector::m_Image)
      .Add("m_SpriteMappings", &ControllerDeviceImageSelector::m_SpriteMappings)
      .Add("m_Label", &ControllerDeviceImageSelector::m_Label);
}

std::vector<ControllerDeviceImageSelector::ControllerSprite> ControllerDeviceImageSelector::ShippedMappings() {
  using D = ControllerDevice;
  // The keyboard has to stay first: FindSpriteForController falls back to the first entry, and
  // that is how Unknown, which is not listed, gets the keyboard picture.
  return {{D::KeyboardAndMouse, "Keyboard"},  {D::XboxOneController, "Xbox"},     {D::Xbox360Controller, "Xbox"},
          {D::SonyDualshock3, "PlayStation"}, {D::SonyDualshock4, "PlayStation"}, {D::SonyDualSense, "PlayStation"},
          {D::NintendoSwitch, "Switch"},      {D::JoyConDual, "Switch"},          {D::SwitchProController, "Switch"},
          {D::SteamController, "Generic"},    {D::SteamDeck, "Generic"},          {D::Touch, "Touch"}};
}

// The first entry for the device wins, so a later duplicate has no effect. With no entries at all
// the result is an empty name.
std::string ControllerDeviceImageSelector::FindSpriteForController(ControllerDevice device) const {
  for (const ControllerSprite& m : m_SpriteMappings)
    if (m.device == device) return m.sprite;
  return m_SpriteMappings.empty() ? std::string() : m_SpriteMappings.front().sprite;
}

// Works with a picture, a label, both or neither, as either reference may be unset. Without an
// input manager the keyboard is shown.
void ControllerDeviceImageSelector::UpdateInput() {
  const InputManager* input = GlobalManagers::inputManager();
  const ControllerDevice device = input ? input->controllerDevice() : ControllerDevice::KeyboardAndMouse;
  if (engine::SpriteImage* image = m_Image.Get()) image->sprite = FindSpriteForController(device);
  if (engine::UIText* label = m_Label.Get()) label->SetText(Translated("Rebinding/Device") + ": " + DeviceName(device));
}

void ControllerDeviceImageSelector::OnEnable() {
  m_DeviceSubscription.Add(GlobalManagers::inputManager(), &InputManager::onChangeInputDevice,
                           [this] { UpdateInput(); });
  // The event tells only of later changes, so the present device is read once here. This also
  // catches a change made while the component was disabled.
  UpdateInput();
}

void ControllerDeviceImageSelector::OnDisable() { m_DeviceSubscription.Clear(); }

// --- The screens ---

engine::ControllerType RebindingUIScreen::ControllerInUse() {
  const InputManager* input = GlobalManagers::inputManager();
  return input && IsPad(input->controllerDevice()) ? engine::ControllerType::Joystick
                                                   : engine::ControllerType::Keyboard;
}

// Reports a press that began in this frame; a button merely held down does not count. For a
// joystick every connected pad is searched, but no keys, so a key pressed while a pad is in use is
// ignored. Any other controller type reads the keys first and then the mouse, so a key wins over a
// mouse button pressed in the same frame. The controller stored in the result is Mouse for a mouse
// button, even though the caller asked for Keyboard.
bool RebindingUIScreen::ReadPressedInput(const engine::InputState& input, engine::ControllerType controller,
                                         BindingInput& out) {
  out = BindingInput{};
  if (controller == engine::ControllerType::Joystick) {
    out.controller = controller;
    for (const engine::Gamepad& pad : input.Gamepads())
      for (int b = 0; b < int(engine::GamepadButton::Count); ++b)
        if (pad.GetButtonDown(engine::GamepadButton(b))) {
          out.button = engine::GamepadButton(b);
          return true;
        }
    return false;
  }
  // Counting starts at 1, so key value 0 is never reported. When two keys go down in the same
  // frame, the lower numbered one is taken.
  for (int k = 1; k < engine::kKeyCount; ++k) {
    // Escape gives up the wait: it is never taken as the new key.
    if (engine::Key(k) == engine::Key::Escape || !input.GetKeyDown(engine::Key(k))) continue;
    out.controller = engine::ControllerType::Keyboard;
    out.key = engine::Key(k);
    return true;
  }
  for (int b = 0; b < int(engine::MouseButton::Count); ++b)
    if (input.GetMouseButtonDown(engine::MouseButton(b))) {
      out.controller = engine::ControllerType::Mouse;
      out.mouseButton = engine::MouseButton(b);
      return true;
    }
  return false;
}

void RebindingUIScreen::Awake() {
  SettingsScreenBase::Awake();
  // The rows must be filled before the screen wakes, since a row added later would have no click
  // handler. The handler keeps the row's index, which is also what m_ListeningRow stores, so the
  // order of m_Rows must not change afterwards.
  for (size_t i = 0; i < m_Rows.size(); ++i)
    if (MenuButton* b = m_Rows[i].button.Get()) m_RowClicks.Add(b->onClick, [this, i] { BeginListening(int(i)); });
}

void RebindingUIScreen::OnDestroy() {
  m_RowClicks.Clear();
  SettingsScreenBase::OnDestroy();
}

// Starts the wait for a row. Choosing another row during a wait simply moves the wait there. The
// row is stored before RefreshRows runs, because that is what makes it show dots and gives the
// previous row its binding back.
void RebindingUIScreen::BeginListening(int row) {
  if (row < 0 || row >= int(m_Rows.size())) return;
  m_ListeningRow = row;
  // The press that chose the row is not the new binding.
  m_ListenFrame = engine::Time::frameCount();
  if (engine::UIText* prompt = m_PromptText.Get()) prompt->SetText(Translated("Rebinding/Press"));
  if (engine::UIText* text = m_ConflictText.Get()) text->SetText("");
  RefreshRows();
}

std::string RebindingUIScreen::RowName(const std::string& action, BindingPole pole) {
  // The negative side has a term of its own, such as "Action/Move Horizontal/Negative". Without a
  // translation both sides fall back to the bare action name and read alike.
  const std::string term = "Action/" + action + (pole == BindingPole::Negative ? "/Negative" : "");
  std::string name;
  return engine::LocalizationService::TryGetTranslation(term, name) ? name : action;
}

namespace {

// Whether the side of the element answers to the input.
bool SideIs(const engine::InputElementBinding& e, BindingPole pole, const BindingInput& input) {
  // A mouse button can sit only on the positive side, so the negative side never matches one. For
  // pads the flag is tested before the button, because the button field holds some value even when
  // none is bound.
  switch (input.controller) {
    case engine::ControllerType::Keyboard: return (pole == BindingPole::Positive ? e.key : e.negativeKey) == input.key;
    case engine::ControllerType::Mouse: return pole == BindingPole::Positive && e.mouseButton == input.mouseButton;
    case engine::ControllerType::Joystick:
      return pole == BindingPole::Positive ? e.hasButton && e.button == input.button
                                           : e.hasNegativeButton && e.negativeButton == input.button;
  }
  return false;
}

// The sides of the action that answer to the input in the controller's maps.
std::vector<BindingPole> SidesAnswering(const engine::InputPlayer& player, int actionId, const BindingInput& input) {
  // A side is listed once, however many elements of the action carry the input. Maps of other
  // controllers are skipped, so a key is compared with keyboard maps alone.
  std::vector<BindingPole> sides;
  for (const engine::ControllerMap& map : player.maps()) {
    if (map.controller != input.controller) continue;
    for (const engine::InputElementBinding& e : map.elements)
      for (BindingPole pole : {BindingPole::Positive, BindingPole::Negative})
        if (e.actionId == actionId && SideIs(e, pole, input) &&
            std::find(sides.begin(), sides.end(), pole) == sides.end())
          sides.push_back(pole);
  }
  return sides;
}

}  // namespace

// Lists the names of whatever already answers to the input, without duplicates; an empty list
// means Bind may go ahead. The row's own side is not counted, so pressing the input it already has
// is not refused. Without an input player the list is empty too.
std::vector<std::string> RebindingUIScreen::Holders(const Row& row, const BindingInput& input) const {
  std::vector<std::string> holders;
  InputManager* manager = GlobalManagers::inputManager();
  engine::InputMapper* mapper = manager ? manager->inputMapper() : nullptr;
  const engine::InputPlayer* player = mapper ? mapper->GetPlayer(0) : nullptr;
  if (!player) return holders;
  auto add = [&](const std::string& name) {
    if (std::find(holders.begin(), holders.end(), name) == holders.end()) holders.push_back(name);
  };
  // The other side of the same action (the walk left of the walk right), on any of its elements.
  const BindingPole other = row.pole == BindingPole::Positive ? BindingPole::Negative : BindingPole::Positive;
  // If the key for walking left is pressed for the row that walks right, the input is found on the
  // Negative side of "Move Horizontal" and that side's name is added.
  for (BindingPole pole : SidesAnswering(*player, mapper->GetActionId(row.action), input))
    if (pole == other) add(RowName(row.action, other));
  // Other actions of the same controls: tried on the maps, which then say who else answers to the
  // input (those the shipped maps bind together excepted), and taken back.
  const InputBindings before = manager->bindings();
  if (!manager->Rebind(row.action, row.pole, input)) return holders;
  // Conflicts has to be asked while the trial binding is in force. It returns action names only,
  // so each action's sides are looked up again to tell, for example, up from down.
  for (const std::string& action : manager->bindings().Conflicts(*mapper, input.controller, row.action, row.pole))
    for (BindingPole pole : SidesAnswering(*player, mapper->GetActionId(action), input)) add(RowName(action, pole));
  // Both steps are needed: the first restores the stored bindings, the second writes them back
  // into the live maps. Without the second, the trial input would keep working in the game.
  manager->bindings() = before;
  manager->bindings().Apply(*mapper);
  return holders;
}

// Ends the wait whatever the outcome, so after a refusal the player has to choose the row again.
// Returns true only if the input manager accepted the binding. With no wait in progress it does
// nothing.
bool RebindingUIScreen::Bind(const BindingInput& input) {
  if (m_ListeningRow < 0) return false;
  const Row& row = m_Rows[size_t(m_ListeningRow)];
  m_ListeningRow = -1;
  if (engine::UIText* prompt = m_PromptText.Get()) prompt->SetText("");
  InputManager* manager = GlobalManagers::inputManager();
  // An input another action (or the other side of this one) answers to is refused, and the player
  // told which: bound twice, one of the two would never be reachable.
  const std::vector<std::string> holders = Holders(row, input);
  bool bound = false;
  // Holders undid its trial, so the binding is made again here, this time to stay.
  if (holders.empty()) bound = manager && manager->Rebind(row.action, row.pole, input);
  if (engine::UIText* text = m_ConflictText.Get()) {
    std::string names;
    for (const std::string& name : holders) names += (names.empty() ? "" : ", ") + name;
    // An empty list clears the line, so an earlier refusal does not linger after a later success.
    // Otherwise the text gets the input's description and the holders joined by commas.
    text->SetText(
        holders.empty() ? "" : engine::Format(Translated("Rebinding/Taken"), InputBindings::Describe(input), names));
  }
  RefreshRows();
  return bound;
}

// Writes every row's text anew from the present state. A row shows dots while it waits, a dash
// when nothing is bound for the controller in use, and otherwise the binding's description. Rows
// without a button or label are passed over.
void RebindingUIScreen::RefreshRows() {
  const InputManager* manager = GlobalManagers::inputManager();
  engine::InputMapper* mapper = manager ? manager->inputMapper() : nullptr;
  engine::InputPlayer* player = mapper ? mapper->GetPlayer(0) : nullptr;
  const engine::ControllerType controller = ControllerInUse();
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    const Row& row = m_Rows[i];
    MenuButton* button = row.button.Get();
    engine::UIText* label = button ? button->textMesh.Get() : nullptr;
    if (!label) continue;
    std::string bound = "...";
    if (int(i) != m_ListeningRow) {
      bound = player ? InputBindings::DescribeBinding(*player, mapper->mapTemplate(), controller, row.action, row.pole)
                     : std::string();
      if (bound.empty()) bound = "-";
    }
    label->SetText(engine::Format(Translated("Rebinding/Row"), RowName(row.action, row.pole), bound));
  }
}

void RebindingUIScreen::ResetToDefaults() {
  // The input manager is not told which of the two screens asked, so this is not limited to the
  // actions listed in m_Rows.
  if (InputManager* manager = GlobalManagers::inputManager()) manager->ResetBindings();
  if (engine::UIText* text = m_ConflictText.Get()) text->SetText("");
  RefreshRows();
}

// Clears what an earlier visit may have left behind, both the wait and the two message lines, and
// then writes the rows, since bindings or device may have changed in the meantime.
void RebindingUIScreen::OnOpenScreen() {
  m_ListeningRow = -1;
  if (engine::UIText* text = m_ConflictText.Get()) text->SetText("");
  if (engine::UIText* prompt = m_PromptText.Get()) prompt->SetText("");
  SettingsScreenBase::OnOpenScreen();
  RefreshRows();
}

void RebindingUIScreen::OnCloseScreen() {
  // A wait must not outlive the screen, or a press after it would still be taken as a binding.
  m_ListeningRow = -1;
  SettingsScreenBase::OnCloseScreen();
}

// The first escape ends a wait and leaves the screen open; the next one gets the usual handling.
// ReadPressedInput skips the escape key for the same reason, so cancelling never binds it.
void RebindingUIScreen::Escape() {
  if (m_ListeningRow >= 0) {
    m_ListeningRow = -1;
    if (engine::UIText* prompt = m_PromptText.Get()) prompt->SetText("");
    RefreshRows();
    return;
  }
  SettingsScreenBase::Escape();
}

void RebindingUIScreen::Back() {
  // While waiting, the back button of a pad is a button to bind like any other.
  if (m_ListeningRow >= 0) return;
  SettingsScreenBase::Back();
}

void RebindingUIScreen::OnChangeInputDevice() {
  SettingsScreenBase::OnChangeInputDevice();
  // Going from keyboard to pad changes which bindings the rows describe, so all of them are
  // rewritten.
  RefreshRows();
}

// Reads the frame driver's input directly, not the mapped actions, because the button wanted may
// not be bound to anything yet. Bind clears the wait, so at most one press is taken for each click
// on a row.
void RebindingUIScreen::Update() {
  if (m_ListeningRow < 0 || engine::Time::frameCount() == m_ListenFrame) return;
  engine::FrameDriver* driver = engine::FrameDriver::current();
  BindingInput pressed;
  if (driver && ReadPressedInput(driver->input(), ControllerInUse(), pressed)) Bind(pressed);
}

namespace {

void Place(MenuButton* button, engine::Vector2 anchor, engine::Vector2 position) {
  if (auto* rect = button->gameObject()->GetComponent<engine::RectTransform>()) {
    // Equal minimum and maximum anchors tie the button to a point, so it keeps its size and the
    // position is an offset from that point.
    rect->anchorMin = rect->anchorMax = anchor;
    rect->anchoredPosition = position;
  }
}

// Builds either rebinding screen from its list of rows. The root is inactive from the start and is
// returned that way, so the screen's Awake, which connects the row buttons, runs only after m_Rows
// is complete.
template <class Screen>
Screen* BuildRebinding(engine::Transform& parent, const char* name, const char* title,
                       const std::vector<std::pair<std::string, BindingPole>>& rows) {
  engine::RectTransform* root = MenuLook::CreateFill(parent, name);
  root->gameObject()->SetActive(false);
  engine::RectTransform* dim = MenuLook::CreateFill(root->transform(), "Dim");
  MenuLook::AddPanel(*dim->gameObject(), MenuLook::kDim, 0, 0, MenuLook::kInk);
  const engine::Vector2 size{1240, 940};
  engine::RectTransform* card = MenuLook::CreateRect(root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, size);
  MenuLook::AddPanel(*card->gameObject(), MenuLook::kPaper, 24, 3, MenuLook::kInk);
  engine::RectTransform* titleRect = MenuLook::CreateRect(card->transform(), "Title", {0.5f, 1}, {0, -56}, {900, 70});
  engine::UIText* titleText =
      MenuLook::AddText(*titleRect->gameObject(), 44, engine::TextAnchor::MiddleCenter, MenuLook::kRingBlue);
  titleText->fontStyle = engine::UIText::UpperCase;
  auto* screen = root->gameObject()->AddComponent<Screen>();
  screen->m_TitleLocalizationTerm = PlatformSpecificValue<std::string>(std::string(title));
  screen->m_TitleText = titleText;

  engine::RectTransform* deviceRect =
      MenuLook::CreateRect(card->transform(), "Device", {0.5f, 1}, {0, -116}, {900, 40});
  engine::UIText* deviceText =
      MenuLook::AddText(*deviceRect->gameObject(), 26, engine::TextAnchor::MiddleCenter, MenuLook::kInk);
  // The selector sits on the label's object and is filled over the next lines. That is in time,
  // because its OnEnable cannot run while the root is inactive.
  auto* selector = deviceRect->gameObject()->AddComponent<ControllerDeviceImageSelector>();
  selector->m_Label = deviceText;
  // The picture of the device, in the card's upper left corner.
  engine::RectTransform* pictureRect =
      MenuLook::CreateRect(card->transform(), "Device Picture", {0, 1}, {130, -80}, {192, 120});
  auto* picture = pictureRect->gameObject()->AddComponent<engine::SpriteImage>();
  picture->spriteSheet = ControllerDeviceImageSelector::kDeviceSheet;
  picture->raycastTarget = false;
  selector->m_Image = picture;
  selector->m_SpriteMappings = ControllerDeviceImageSelector::ShippedMappings();

  // Rounded up, so an odd row goes to the left column: 18 rows give 9 and 9, while 7 give 4 and 3.
  const int perColumn = int((rows.size() + 1) / 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    const float x = i < size_t(perColumn) ? -290 : 290;
    // Rows are 56 apart and start 180 below the card's top. With 18 rows, row 10 is the second on
    // the right, at x 290 and y -180 - 56 = -236. The ninth of a column is at -628, while the
    // prompt lies 210 above the bottom of the 940 high card, or 730 below its top. Much longer
    // lists would run into it.
    const float y = -180 - 56 * float(int(i) % perColumn);
    MenuButton* button = MenuLook::CreateButton(card->transform(), rows[i].first, "", {560, 48});
    // RefreshRows writes the whole label, name and binding together, so the button must not
    // localize it.
    button->m_LocalizeText = false;
    Place(button, {0.5f, 1}, {x, y});
    if (engine::UIText* label = button->textMesh.Get()) label->fontSize = 24;
    // The position in this list becomes the row number the clicks and the wait use.
    screen->m_Rows.push_back({rows[i].first, rows[i].second, button});
  }
  engine::RectTransform* promptRect =
      MenuLook::CreateRect(card->transform(), "Prompt", {0.5f, 0}, {0, 210}, {1100, 40});
  screen->m_PromptText =
      MenuLook::AddText(*promptRect->gameObject(), 26, engine::TextAnchor::MiddleCenter, MenuLook::kRingBlue);
  engine::RectTransform* conflictRect =
      MenuLook::CreateRect(card->transform(), "Conflict", {0.5f, 0}, {0, 165}, {1100, 40});
  screen->m_ConflictText = MenuLook::AddText(*conflictRect->gameObject(), 24, engine::TextAnchor::MiddleCenter,
                                             engine::Color{0.62f, 0.16f, 0.12f, 1});
  MenuButton* reset = MenuLook::CreateButton(card->transform(), "Reset", "Reset", {360, 64});
  MenuButton* back = MenuLook::CreateButton(card->transform(), "Back", "Back", {360, 64});
  Place(reset, {0.5f, 0}, {-200, 80});
  Place(back, {0.5f, 0}, {200, 80});
  screen->m_ResetButton = reset;
  screen->m_BackButton = back;
  return screen;
}

}  // namespace

RebindingGameUIScreen* BuildRebindingGameScreen(engine::Transform& parent) {
  using P = BindingPole;
  // An action with two directions is listed twice, once for each pole, because each side is bound
  // separately. Those worked by a single button have the positive side only.
  return BuildRebinding<RebindingGameUIScreen>(parent, "Rebinding Game", "Rebinding/GameTitle",
                                               {{"Move Horizontal", P::Positive},
                                                {"Move Horizontal", P::Negative},
                                                {"Move Vertical", P::Positive},
                                                {"Move Vertical", P::Negative},
                                                {"Gamepad Horizontal", P::Positive},
                                                {"Gamepad Horizontal", P::Negative},
                                                {"Gamepad Vertical", P::Positive},
                                                {"Gamepad Vertical", P::Negative},
                                                {"Mouse Horizontal", P::Positive},
                                                {"Mouse Horizontal", P::Negative},
                                                {"Mouse Vertical", P::Positive},
                                                {"Mouse Vertical", P::Negative},
                                                {"Interact", P::Positive},
                                                {"Grab", P::Positive},
                                                {"Back", P::Positive},
                                                {"Escape", P::Positive},
                                                {"Reverse", P::Positive},
                                                {"FoldHint", P::Positive}});
}

RebindingMenuUIScreen* BuildRebindingMenuScreen(engine::Transform& parent) {
  using P = BindingPole;
  // Interact, Back and Escape are on the gameplay screen as well. Bindings are stored by action
  // and side and not by screen, so a change made here also shows there.
  return BuildRebinding<RebindingMenuUIScreen>(parent, "Rebinding Menu", "Rebinding/MenuTitle",
                                               {{"UIHorizontal", P::Positive},
                                                {"UIHorizontal", P::Negative},
                                                {"UIVertical", P::Positive},
                                                {"UIVertical", P::Negative},
                                                {"Interact", P::Positive},
                                                {"Back", P::Positive},
                                                {"Escape", P::Positive}});
}
