/*
 * Turns the mapper's actions and the pointing devices into per-frame press, release and held
 * flags, a cursor mode and a device type, and raises the game's input events from them.
 * OnBeginPlay queues InitializeInputBinder, which builds the mapper, looks up the action ids and
 * loads the icons; Update does nothing until isSetUp holds. Each frame then runs in a fixed order:
 * mapper, keyboard cursor, cursor mode, device, pointers, then either the pad's or the keyboard's
 * actions, since each stage reads what the earlier ones stored. Interact events also drive the
 * on-screen prompts, and the player's bindings outlive the mapper.
 */
#include "game/input/input_manager.h"

#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/frame_driver.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/reflect.h"
#include "game/core/platform_target.h"
#include "game/host/game_manager.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/host/platform_manager.h"
#include "game/input/controller_icon_map.h"
#include "game/input/gamepad_interface.h"
#include "game/levels/level_manager.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_sheet_ui.h"

PF_REGISTER_TYPE(InputManager, "Project.InputManager", GlobalManagers::Manager)

namespace {

// Indexed by the numeric value of the mode, so the order is that of the bits: entry 1 is Mouse, 4
// is Joystick, and 5, their sum, is MouseAndJoystick.
constexpr std::string_view kCursorModeNames[] = {
    "None", "Mouse", "Touch", "MouseAndTouch", "Joystick", "MouseAndJoystick", "TouchAndJoystick", "All"};

// True when the running target shares at least one bit with `set`, so a combination such as PS4 |
// PS5 means either of them.
bool IsTarget(PlatformTarget set) {
  return (static_cast<int32_t>(PlatformManager::GetPlatformTarget()) & static_cast<int32_t>(set)) != 0;
}

}  // namespace

// The load errors further down quote some of these names as plain text, namely the template and
// icon fields, so a rename here has to be made there too.
void InputManager::DeclareFields(engine::Fields<InputManager>& f) {
  f.Add("m_InputBinderTemplate", &InputManager::m_InputBinderTemplate)
      .Add("m_InputBinderTemplate_Mobile", &InputManager::m_InputBinderTemplate_Mobile)
      .Add("m_InputBinderTemplate_Playstation", &InputManager::m_InputBinderTemplate_Playstation)
      .Add("m_InputBinderTemplate_Switch", &InputManager::m_InputBinderTemplate_Switch)
      .Add("m_InputBinderTemplate_Xbox", &InputManager::m_InputBinderTemplate_Xbox)
      .Add("m_MoveHorizontalActionName", &InputManager::m_MoveHorizontalActionName)
      .Add("m_MoveVerticalActionName", &InputManager::m_MoveVerticalActionName)
      .Add("m_GamepadHorizontalActionName", &InputManager::m_GamepadHorizontalActionName)
      .Add("m_GamepadVerticalActionName", &InputManager::m_GamepadVerticalActionName)
      .Add("m_MouseHorizontalActionName", &InputManager::m_MouseHorizontalActionName)
      .Add("m_MouseVerticalActionName", &InputManager::m_MouseVerticalActionName)
      .Add("m_InteractActionName", &InputManager::m_InteractActionName)
      .Add("m_CursorGrabActionName", &InputManager::m_CursorGrabActionName)
      .Add("m_BackActionName", &InputManager::m_BackActionName)
      .Add("m_EscapeActionName", &InputManager::m_EscapeActionName)
      .Add("m_ReverseActionName", &InputManager::m_ReverseActionName)
      .Add("m_FoldHintActionName", &InputManager::m_FoldHintActionName)
      .Add("m_UIHorizontalActionName", &InputManager::m_UIHorizontalActionName)
      .Add("m_UIVerticalActionName", &InputManager::m_UIVerticalActionName)
      .Add("m_FoldCursorActionName", &InputManager::m_FoldCursorActionName)
      .Add("m_GamepadMoveDeadzone", &InputManager::m_GamepadMoveDeadzone)
      .Add("m_SelectionSize", &InputManager::m_SelectionSize)
      .Add("m_SelectionVisualSize", &InputManager::m_SelectionVisualSize)
      .Add("m_GamepadSnapGravity", &InputManager::m_GamepadSnapGravity)
      .Add("m_JoystickSensitivity", &InputManager::m_JoystickSensitivity)
      .Add("m_KeyboardCursorSensitivity", &InputManager::m_KeyboardCursorSensitivity)
      .Add("m_TouchpadEnabled", &InputManager::m_TouchpadEnabled)
      .Add("m_GamepadCursorDeadzone", &InputManager::m_GamepadCursorDeadzone)
      .Add("m_GamepadCursorBoundsSpeed", &InputManager::m_GamepadCursorBoundsSpeed)
      .Add("m_DebugControlsEnabled", &InputManager::m_DebugControlsEnabled)
      .Add("m_ControllerIconLibrary", &InputManager::m_ControllerIconLibrary)
      .Add("m_ControllerIconMap", &InputManager::m_ControllerIconMap)
      .Add("m_JoystickRDragging", &InputManager::m_JoystickRDragging);
}

InputManager::InputManager() = default;
// Takes ownership. A map set here before the icons load is kept, because LoadControllerIcons
// leaves an existing one alone.
void InputManager::SetControllerIconMap(std::unique_ptr<ControllerIconMap> map) {
  m_ControllerIconMapData = std::move(map);
}
// Repeats the unbinding of OnEndPlay for a manager destroyed without it, since both hosts were
// given `this`.
InputManager::~InputManager() {
  UIHighlighterHost::Unbind(this);
  PaperInput::Unbind(this);
}

// A value outside the table reads as "None" instead of indexing past its end.
std::string_view InputManager::CursorModeName(CursorMode mode) {
  const int i = static_cast<int>(mode);
  return i >= 0 && i < 8 ? kCursorModeNames[i] : std::string_view("None");
}

// The last mode is replaced while the present ones add up: mouse and then touch gives Touch as the
// last and MouseAndTouch as present.
void InputManager::Detect(CursorMode m) {
  m_LastCursorMode = m;
  m_PresentCursorMode = m_PresentCursorMode | m;
}

// Only the present set loses the mode. m_LastCursorMode keeps it, which
// GetActiveControllerDeviceType relies on to go on reporting touch after the finger is lifted.
void InputManager::Missing(CursorMode m) { m_PresentCursorMode = m_PresentCursorMode & ~m; }

// Null until InitializeInputBinder has made the mapper, and again after OnEndPlay.
engine::InputPlayer* InputManager::inputPlayer() const {
  return m_Mapper ? m_Mapper->GetPlayer(m_InputPlayerId) : nullptr;
}

PaperHandle* InputManager::selectedPaperHandle() const { return m_SelectedPaperHandle.Get(); }

// ---- Play ---------------------------------------------------------------------------------------

void InputManager::OnBeginPlay() {
  m_CursorConstrains.clear();
  m_ControllerDevice = ControllerDevice::Unknown;
  UIHighlighterHost::Bind(this);
  PaperInput::Bind(this);
  // The queued task may run after this manager is gone, so it holds a Ref and tests it rather than
  // capturing `this`.
  engine::Ref<InputManager> self(this);
  MainThreadDispatcher::Enqueue([self] {
    if (self) self->InitializeInputBinder();
  });
  LevelManager* levels = GlobalManagers::levelManager();
  // These handlers capture `this`, which is why OnEndPlay clears the subscriptions before anything
  // else.
  m_Subscriptions.Add(levels, &LevelManager::onActiveSectionChange, [this] { UpdateGamepadCursorBounds(); });
  m_Subscriptions.Add(levels, &LevelManager::onBeforeUnloadLevel, [this] { UpdateGamepadCursorBounds(); });
  // The manager listens to its own interact events: UpdateHeldStates raises them on the pad's
  // path, and these two pass the press and release on to the chosen prompt.
  m_Subscriptions.Add(onInteractDown, [this] { OnInteractButtonDown(); });
  m_Subscriptions.Add(onInteractUp, [this] { OnInteractButtonUp(); });
  UpdateGamepadCursorBounds();
}

void InputManager::OnEndPlay() {
  m_Subscriptions.Clear();
  m_ActiveGamepadInterfaces.clear();
  m_InteractGamepadInterface = nullptr;
  // Without a mapper inputPlayer() is null, and the next InitializeInputBinder builds a new one.
  // m_Bindings is not cleared here, so the player's overrides are applied to that new mapper.
  if (m_Mapper) m_Mapper->Shutdown();
  m_Mapper.reset();
  m_HasLastUsedController = false;
  m_SelectedPaperHandle = nullptr;
  m_CurrentHighlighter = nullptr;
  m_SelectedHighlighter = nullptr;
  m_PresentCursorMode = CursorMode::None;
  m_LastCursorMode = CursorMode::None;
  m_KeyboardCursor = m_DeviceKeyboardCursor = false;
  UIHighlighterHost::Unbind(this);
  PaperInput::Unbind(this);
}

// The mapper is built once. A second call while it exists skips the loading and only repeats the
// action lookup, the pads' assignment, the icons and the cursor mode.
void InputManager::InitializeInputBinder() {
  if (!m_Mapper) {
    // The template of the running platform, else the general one.
    std::string path = m_InputBinderTemplate;
    // Kept in step with `path`, so that an error names the field the path really came from.
    const char* field = "m_InputBinderTemplate";
    // An empty platform field changes nothing, which leaves the general template in use on that
    // platform.
    auto pick = [&](const std::string& p, const char* name) {
      if (!p.empty()) path = p, field = name;
    };
    if (IsTarget(PlatformTarget::Mobile))
      pick(m_InputBinderTemplate_Mobile, "m_InputBinderTemplate_Mobile");
    else if (IsTarget(PlatformTarget::PS4 | PlatformTarget::PS5))
      pick(m_InputBinderTemplate_Playstation, "m_InputBinderTemplate_Playstation");
    else if (IsTarget(PlatformTarget::XboxOne | PlatformTarget::XboxSeries))
      pick(m_InputBinderTemplate_Xbox, "m_InputBinderTemplate_Xbox");
    else if (IsTarget(PlatformTarget::Switch))
      pick(m_InputBinderTemplate_Switch, "m_InputBinderTemplate_Switch");
    // Without its map the game runs with no actions: nothing reads as pressed.
    engine::InputMapTemplate mapTemplate;
    std::string error;
    std::string file;
    if (path.empty())
      error = "the input manager names no input map file";
    else if (!engine::ResolveDataFile(engine::AssetDatabase::Get().root(), path, file, error))
      error = engine::Format("{0}: field '{1}': {2}", AssetFile(), field, error);
    // An empty `file` skips the load, and the message already in `error` is the one that gets
    // logged.
    if (file.empty() || !engine::InputMapTemplate::Load(file, mapTemplate, error))
      engine::Log::Error("Input map not loaded: {0}; the game runs without actions", error);
    // Made even when the load failed, so the calls below have a mapper to work on.
    m_Mapper = std::make_unique<engine::InputMapper>();
    m_Mapper->Initialize(mapTemplate);
    // Bindings read from the settings before the set-up join the maps now.
    m_Bindings.Apply(*m_Mapper);
  }
  // The ids must be looked up first: the steps after it and every later frame ask the player for
  // actions by id.
  SetupInputBinder();
  LoadControllerIcons();
  UpdateCursorModeUsingInputBinder();
  // Still None when no controller has been used yet, because UpdateCursorModeUsingInputBinder
  // returns early then. The device usual for the platform is assumed until one is.
  if (m_LastCursorMode == CursorMode::None) {
    if (PlatformManager::IsMobileTarget())
      DetectTouch();
    else if (PlatformManager::IsConsoleTarget())
      DetectJoystick();
    else
      DetectMouse();
  }
}

// On success the change is already live on the players and is part of what CaptureSettings writes.
// On failure the reason is logged and the old binding stays.
bool InputManager::Rebind(std::string_view action, BindingPole pole, const BindingInput& input) {
  if (!m_Mapper) {
    engine::Log::Warning("InputManager: '{0}' cannot be bound before the input is set up", action);
    return false;
  }
  std::string error;
  if (m_Bindings.Rebind(*m_Mapper, action, pole, input, error)) return true;
  engine::Log::Warning("InputManager: {0}", error);
  return false;
}

// With no mapper there are no players to update, so dropping the overrides is enough; the set-up
// will then apply an empty list.
void InputManager::ResetBindings() {
  if (m_Mapper)
    m_Bindings.ResetToDefaults(*m_Mapper);
  else
    m_Bindings = InputBindings();
}

void InputManager::CaptureSettings(SaveRecords::GameSettings& settings) const {
  settings.inputBindings = m_Bindings.Serialize();
}

void InputManager::RestoreSettings(const SaveRecords::GameSettings& settings, const std::string& source) {
  std::vector<std::string> warnings;
  // Parse replaces the whole list, so settings with an empty binding text bring the shipped maps
  // back, also in the middle of play.
  m_Bindings.Parse(settings.inputBindings, source, warnings);
  for (const std::string& w : warnings) engine::Log::Warning("{0}", w);
  if (m_Mapper) m_Bindings.Apply(*m_Mapper);
}

std::string InputManager::AssetFile() const { return assetPath().empty() ? Name() : assetPath(); }

void InputManager::LoadControllerIcons() {
  const std::string root = engine::AssetDatabase::Get().root();
  // The library is one shared instance, so it is loaded only if none has been set yet.
  if (!engine::ControllerIconLibrary::instance() && !m_ControllerIconLibrary.empty()) {
    auto library = std::make_unique<engine::ControllerIconLibrary>();
    std::string error;
    std::vector<std::string> warnings;
    std::string file;
    // This step checks the path so that the error can name the field; `file` is not used
    // afterwards, as Load is given the root and the field's own value.
    if (!engine::ResolveDataFile(root, m_ControllerIconLibrary, file, error)) {
      engine::Log::Error("Controller icons not loaded: {0}: field 'm_ControllerIconLibrary': {1}", AssetFile(), error);
    } else if (engine::ControllerIconLibrary::Load(root, m_ControllerIconLibrary, *library, error, warnings)) {
      for (const std::string& w : warnings) engine::Log::Warning("{0}", w);
      // Ownership passes to the shared instance here, so the code below fetches the pointer again
      // through instance().
      engine::ControllerIconLibrary::SetInstance(std::move(library));
    } else {
      engine::Log::Error("Controller icons not loaded: {0}; prompts and texts show no icons", error);
    }
  }
  // The map is built against the library's icons. One that is already there is kept, and without a
  // library none is loaded.
  if (m_ControllerIconMapData || m_ControllerIconMap.empty()) return;
  const engine::ControllerIconLibrary* library = engine::ControllerIconLibrary::instance();
  if (!library) return;
  std::string error, file;
  if (!engine::ResolveDataFile(root, m_ControllerIconMap, file, error)) {
    engine::Log::Error("Controller icon map: {0}: field 'm_ControllerIconMap': {1}", AssetFile(), error);
    return;
  }
  m_ControllerIconMapData = ControllerIconMap::Load(root, m_ControllerIconMap, *library, error);
  // The text is tested and not the returned map, so whatever Load reports is logged.
  if (!error.empty()) engine::Log::Error("Controller icon map: {0}", error);
}

// ---- Gamepad interaction prompts ----------------------------------------------------------------

void InputManager::AddGamepadInterface(GamepadInterface* prompt) {
  if (!prompt) return;
  // A prompt is listed once however often it is added. The list keeps the order of arrival, which
  // settles ties in GetGamepadInterfaceSelected.
  for (const engine::Ref<GamepadInterface>& p : m_ActiveGamepadInterfaces)
    if (p.Get() == prompt) return;
  m_ActiveGamepadInterfaces.emplace_back(prompt);
}

void InputManager::RemoveGamepadInterface(GamepadInterface* prompt) {
  // Entries whose prompt has been destroyed are swept out in the same pass, so the list does not
  // fill with dead references.
  std::erase_if(m_ActiveGamepadInterfaces,
                [&](const engine::Ref<GamepadInterface>& p) { return p.Get() == prompt || !p.Get(); });
  // A prompt that goes away while its button is held still gets its release; otherwise it would
  // stay pressed and block the next interact.
  if (prompt && prompt == m_InteractGamepadInterface.Get()) OnInteractButtonUp();
}

GamepadInterface* InputManager::GetGamepadInterfaceSelected() const {
  const GamepadInteractionPlayer* player = GamepadInteractionPlayer::Bound();
  if (!player || !player->hasPlayer() || m_ActiveGamepadInterfaces.empty()) return nullptr;
  // A lone prompt is taken whichever way the player faces; direction counts only from two upwards.
  if (m_ActiveGamepadInterfaces.size() == 1) return m_ActiveGamepadInterfaces.front().Get();
  const engine::Vector2 facing = player->playerVisualFacingDirection();
  const engine::Vector2Int cell = player->playerCell();
  GamepadInterface* choice = nullptr;
  // Anything that scores below -1 is not chosen, so the result can be null even with several
  // prompts in the list.
  float best = -1;
  for (const engine::Ref<GamepadInterface>& p : m_ActiveGamepadInterfaces) {
    GamepadInterface* prompt = p.Get();
    GamepadInteractionActor* actor = prompt ? prompt->actor() : nullptr;
    // Destroyed prompts and those without an actor have no position to compare and are passed
    // over.
    if (!actor) continue;
    const engine::Vector2Int at = actor->interactionNodePosition();
    const float d = engine::Vector2::Dot(facing, engine::Vector2(float(cell.x - at.x), float(cell.y - at.y)));
    // Equal values go to the later prompt.
    if (d >= best) {
      best = d;
      choice = prompt;
    }
  }
  return choice;
}

void InputManager::OnInteractButtonDown() {
  const GamepadInteractionPlayer* player = GamepadInteractionPlayer::Bound();
  // While one prompt is held, a further press is ignored, so there is a single prompt to release.
  if (!player || !player->canInteract() || m_InteractGamepadInterface.Get()) return;
  // The choice is remembered for the release: the player may turn or other prompts may appear
  // before the button comes up, and the release must reach the prompt that got the press.
  m_InteractGamepadInterface = GetGamepadInterfaceSelected();
  if (GamepadInterface* prompt = m_InteractGamepadInterface.Get()) prompt->DoInteractButtonDown();
}

void InputManager::OnInteractButtonUp() {
  GamepadInterface* prompt = m_InteractGamepadInterface.Get();
  // Cleared before the call, so a prompt that removes itself in its release handler is not
  // released a second time through RemoveGamepadInterface.
  m_InteractGamepadInterface = nullptr;
  if (prompt) prompt->DoInteractButtonUp();
}

void InputManager::SetupInputBinder() {
  m_InputPlayerId = 0;
  const engine::InputMapper& m = *m_Mapper;
  // Each pair ties a name field to the id looked up from it. A new action needs an entry here, or
  // its id is not refreshed when the mapper is set up.
  std::pair<const std::string*, int*> actions[] = {{&m_MoveHorizontalActionName, &m_MoveHorizontalActionID},
                                                   {&m_MoveVerticalActionName, &m_MoveVerticalActionID},
                                                   {&m_GamepadHorizontalActionName, &m_GamepadHorizontalActionID},
                                                   {&m_GamepadVerticalActionName, &m_GamepadVerticalActionID},
                                                   {&m_MouseHorizontalActionName, &m_MouseHorizontalActionID},
                                                   {&m_MouseVerticalActionName, &m_MouseVerticalActionID},
                                                   {&m_InteractActionName, &m_InteractActionID},
                                                   {&m_CursorGrabActionName, &m_CursorGrabActionID},
                                                   {&m_BackActionName, &m_BackActionID},
                                                   {&m_EscapeActionName, &m_EscapeActionID},
                                                   {&m_ReverseActionName, &m_ReverseActionID},
                                                   {&m_FoldHintActionName, &m_FoldHintActionID},
                                                   {&m_UIHorizontalActionName, &m_UIHorizontalActionID},
                                                   {&m_UIVerticalActionName, &m_UIVerticalActionID}};
  // A map that did not load has been reported once: its missing actions are not reported again.
  const bool loaded = !m.mapTemplate().actions.empty();
  for (auto& [name, id] : actions) {
    *id = m.GetActionId(*name);
    if (*id < 0 && loaded) engine::Log::Warning("Input action '{0}' is not in the input map", *name);
  }
  // A map without it leaves the keyboard without the fold cursor: the mouse folds.
  m_FoldCursorActionID = m.GetActionId(m_FoldCursorActionName);
  m_KeyboardCursor = false;
  // Every pad is taken from every player and given back by the map's own configuration.
  m_Mapper->RemoveAllJoysticks();
  // With no frame driver there is no input to take pads from, and they stay unassigned after the
  // removal above.
  if (engine::FrameDriver* driver = engine::FrameDriver::current())
    m_Mapper->AssignJoysticksByTemplate(driver->input());
}

void InputManager::UpdateCursorModeUsingInputBinder() {
  engine::InputPlayer* player = inputPlayer();
  const engine::InputController* last = player ? player->lastActiveController() : nullptr;
  if (last) {
    // Stored as a copy, so GetActiveControllerDeviceType does not depend on the player's pointer
    // staying valid.
    m_LastUsedController = *last;
    m_HasLastUsedController = true;
  } else {
    // With nothing used yet the cursor modes are left as they were, and the device is judged by
    // platform and cursor mode.
    m_HasLastUsedController = false;
    return;
  }
  const bool deck = PlatformManager::IsRunningOnSteamDeck();
  if (PlatformManager::IsConsoleTarget()) {
    // A console has the pad as its only mode here, whatever the last controller was; both fields
    // are set outright instead of being added to.
    m_LastCursorMode = CursorMode::Joystick;
    m_PresentCursorMode = CursorMode::Joystick;
  } else if (last->type == engine::ControllerType::Joystick ||
             (last->type == engine::ControllerType::Keyboard && m_KeyboardCursor)) {
    // The keyboard's fold cursor is the pad's.
    m_LastCursorMode = CursorMode::Joystick;
    // MouseAndTouch, for example, becomes MouseAndJoystick in this line: 3 | 4 is 7, and without
    // touch's 2 it is 5. The next line then takes the mouse out, except on a Steam Deck, where pad
    // and mouse may be present together.
    m_PresentCursorMode = (m_PresentCursorMode | CursorMode::Joystick) & ~CursorMode::Touch;
    if (!deck) MissingMouse();
  } else {
    // The reverse switch: a key or the mouse was used last, so the pad's mode goes, again except
    // on a Steam Deck.
    if (!deck) MissingJoystick();
    if (engine::Application::isMobilePlatform())
      DetectTouch();
    else
      DetectMouse();
  }
}

// Has to run before UpdateCursorModeUsingInputBinder in the frame, since that decides from
// m_KeyboardCursor whether the keyboard counts as a joystick.
void InputManager::UpdateKeyboardCursor() {
  engine::InputPlayer* player = inputPlayer();
  const engine::InputController* last = player ? player->lastActiveController() : nullptr;
  // Touching the mouse or a pad gives up the keyboard cursor at once, without the toggle key.
  if (!last || last->type != engine::ControllerType::Keyboard || PlatformManager::IsConsoleTarget()) {
    SetKeyboardCursor(false);
    return;
  }
  // Not over a menu, and never in the middle of a grab: the fold it holds would have no release.
  if (player->GetButtonDown(m_FoldCursorActionID) && !isPaused() && !m_CursorDown) SetKeyboardCursor(!m_KeyboardCursor);
}

// The flag and the map category are changed together: the keys that steer the fold cursor are
// enabled only while it is on. A call that changes nothing returns before touching the maps.
void InputManager::SetKeyboardCursor(bool on) {
  if (on == m_KeyboardCursor) return;
  m_KeyboardCursor = on;
  if (engine::InputPlayer* player = inputPlayer()) player->SetMapsEnabled(kFoldCursorCategory, on);
}

ControllerDevice InputManager::GetActiveControllerDeviceType() const {
  // The pad used last outranks the platform, so a DualShock 4 on a desktop is reported as itself.
  // The platform and then the cursor mode are asked only when no pad family settles it.
  if (isSetUp() && m_HasLastUsedController && m_LastUsedController.type == engine::ControllerType::Joystick) {
    using engine::HardwareFamily;
    switch (m_LastUsedController.family) {
      case HardwareFamily::XboxOne: return ControllerDevice::XboxOneController;
      case HardwareFamily::Xbox360: return ControllerDevice::Xbox360Controller;
      case HardwareFamily::DualShock3: return ControllerDevice::SonyDualshock3;
      case HardwareFamily::DualShock4: return ControllerDevice::SonyDualshock4;
      case HardwareFamily::DualSense: return ControllerDevice::SonyDualSense;
      case HardwareFamily::SteamController: return ControllerDevice::SteamController;
      case HardwareFamily::NintendoSwitch: return ControllerDevice::NintendoSwitch;
      case HardwareFamily::JoyConDual: return ControllerDevice::JoyConDual;
      case HardwareFamily::SwitchPro: return ControllerDevice::SwitchProController;
      // A Generic pad falls through to the tests below, which can end in Unknown when neither
      // platform nor cursor mode gives an answer.
      case HardwareFamily::Generic: break;
    }
  }
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::PS4: return ControllerDevice::SonyDualshock4;
    case engine::RuntimePlatform::XboxOne: return ControllerDevice::XboxOneController;
    case engine::RuntimePlatform::PS5: return ControllerDevice::SonyDualSense;
    default: break;
  }
  // A finger lifted on a desktop leaves no pointer present: touch is still what is in use until
  // the mouse, a key or a pad is.
  if (m_LastCursorMode == CursorMode::Touch) return ControllerDevice::Touch;
  // The flag is tested as well because the keyboard's cursor runs in joystick mode, where the
  // mouse may not be present.
  if (Has(CursorMode::Mouse) || m_KeyboardCursor) return ControllerDevice::KeyboardAndMouse;
  if (Has(CursorMode::Touch)) return ControllerDevice::Touch;
  return ControllerDevice::Unknown;
}

void InputManager::UpdateControllerDevice() {
  const ControllerDevice device = GetActiveControllerDeviceType();
  // The keyboard that takes or leaves the cursor is told as a change of device: its prompts show
  // keys instead of the mouse's buttons, and the ring comes or goes.
  if (device == m_ControllerDevice && m_KeyboardCursor == m_DeviceKeyboardCursor) return;
  m_ControllerDevice = device;
  // Both values are stored before the event, so listeners that ask for the device get the new one
  // and the change is reported once.
  m_DeviceKeyboardCursor = m_KeyboardCursor;
  onChangeInputDevice.Raise();
}

// The two categories are switched against each other, here and in DisableMenuInput, so debug keys
// do not act under a menu. Before the set-up neither call has any effect.
void InputManager::EnableMenuInput() {
  if (engine::InputPlayer* player = isSetUp() ? inputPlayer() : nullptr) {
    player->SetMapsEnabled("Menu", true);
    player->SetMapsEnabled("Debug", false);
  }
}

void InputManager::DisableMenuInput() {
  if (engine::InputPlayer* player = isSetUp() ? inputPlayer() : nullptr) {
    player->SetMapsEnabled("Menu", false);
    player->SetMapsEnabled("Debug", true);
  }
}

bool InputManager::isPaused() const {
  GameManager* game = GlobalManagers::gameManager();
  // Without a game manager the game counts as not paused.
  return game && game->paused();
}

// ---- The frame ----------------------------------------------------------------------------------

void InputManager::Update() {
  if (!isSetUp()) return;
  engine::FrameDriver* driver = engine::FrameDriver::current();
  if (!driver) return;
  // Comes first because each button and axis read below asks for the state this call works out.
  m_Mapper->Update(driver->input());
  // Remembered before the stages that change the mode, so onChangeCursorMode is raised at most
  // once a frame, and not at all when the mode ends where it began.
  const CursorMode before = m_PresentCursorMode;
  if (!m_SelectedHighlighter.Get()) m_SelectedHighlighter = nullptr;  // a destroyed one reads as null
  // Both flags last one frame. They must be cleared before the readers run, because
  // ReadGamepadActions adds to them instead of setting them.
  m_CursorPressed = false;
  m_CursorReleased = false;
  UpdateKeyboardCursor();
  UpdateCursorModeUsingInputBinder();
  // Runs after the cursor mode, which it judges by, and before the readers, which choose their
  // handling of touchpad and Escape by the device.
  UpdateControllerDevice();
  if (PlatformManager::IsRunningOnSteamDeck())
    GetSteamDeckMouseAndTouchInput();
  else if (!PlatformManager::IsConsoleTarget() || IsTarget(PlatformTarget::Switch))
    GetMouseAndTouchInput();
  if (m_ControllerDevice == ControllerDevice::SonyDualshock4 || m_ControllerDevice == ControllerDevice::SonyDualSense)
    GetTouchpadInput();
  // One of the two paths runs in a frame; the keyboard's own fold cursor comes through the pad's,
  // since its mode is Joystick.
  if (Has(CursorMode::Joystick))
    GetGamepadInput();
  else
    GetKeyboardMouseInput();
  GetUIInput();
  // onBack waits for a release that follows a press seen here, so a release whose press was never
  // seen raises nothing.
  if (m_BackPressed) {
    m_BackDown = true;
  } else if (m_BackDown && m_BackReleased) {
    m_BackDown = false;
    onBack.Raise();
  }
  if (m_EscapeReleased) onEscape.Raise();
  // Raised after the whole input has been read, so listeners find this frame's flags and modes in
  // place.
  if (m_PresentCursorMode != before) onChangeCursorMode.Raise();
  UpdateUICursor();
}

void InputManager::ReadKeyboardMouseActions() {
  const engine::InputPlayer& p = *inputPlayer();
  m_BackPressed = p.GetButtonDown(m_BackActionID);
  m_BackReleased = p.GetButtonUp(m_BackActionID);
  // A press that already counted as the cursor's is not an interact as well, which matters when
  // both are bound to the same button. The cursor flags must therefore be set before this runs.
  m_InteractPressed = p.GetButtonDown(m_InteractActionID) && !m_CursorPressed;
  m_InteractReleased = p.GetButtonUp(m_InteractActionID) && !m_CursorReleased;
  if (m_ControllerDevice == ControllerDevice::KeyboardAndMouse)
    ReadKeyboardEscape(p);
  else
    m_EscapeReleased = p.GetButtonUp(m_EscapeActionID);
  ReadReverseFoldHintAndMovement(p);
}

void InputManager::ReadKeyboardEscape(const engine::InputPlayer& p) {
  const bool paused = isPaused();
  // While paused, Escape stops raising onEscape and acts as Back instead. The lines below add to
  // the Back flags, so the caller must have read those first.
  m_EscapeReleased = p.GetButtonUp(m_EscapeActionID) && !paused;
  if (paused) {
    m_BackPressed = m_BackPressed || p.GetButtonDown(m_EscapeActionID);
    m_BackReleased = m_BackReleased || p.GetButtonUp(m_EscapeActionID);
  }
}

void InputManager::ReadReverseFoldHintAndMovement(const engine::InputPlayer& p) {
  m_ReversePressed = p.GetButtonDown(m_ReverseActionID);
  m_ReverseReleased = p.GetButtonUp(m_ReverseActionID);
  m_FoldHintPressed = p.GetButtonDown(m_FoldHintActionID);
  m_FoldHintReleased = p.GetButtonUp(m_FoldHintActionID);
  // Raw values; the dead zone and the normalising are left to UpdateMovement.
  m_MovementInputAxis = {p.GetAxisRaw(m_MoveHorizontalActionID), p.GetAxisRaw(m_MoveVerticalActionID)};
}

void InputManager::ReadGamepadActions() {
  const engine::InputPlayer& p = *inputPlayer();
  // The old value is saved before the new one is read, so the two can be compared to see the grab
  // axis cross a threshold.
  m_PrevCursorGrabAxis = m_CursorGrabAxis;
  m_CursorGrabAxis = p.GetAxisRaw(m_CursorGrabActionID);
  // Added to the flags, not written over them, so a press or release found earlier in the frame,
  // by a pointer reader for instance, is kept.
  m_CursorPressed = m_CursorPressed || p.GetButtonDown(m_CursorGrabActionID);
  m_CursorReleased = m_CursorReleased || p.GetButtonUp(m_CursorGrabActionID);
  m_InteractPressed = p.GetButtonDown(m_InteractActionID);
  m_InteractReleased = p.GetButtonUp(m_InteractActionID);
  m_BackPressed = p.GetButtonDown(m_BackActionID);
  m_BackReleased = p.GetButtonUp(m_BackActionID);
  // The two sources differ: the keyboard's Escape counts on release and turns into Back while
  // paused, whereas a real pad sets m_EscapeReleased as the button goes down, so onEscape comes
  // with the press.
  if (m_KeyboardCursor)
    ReadKeyboardEscape(p);
  else
    m_EscapeReleased = p.GetButtonDown(m_EscapeActionID);
  ReadReverseFoldHintAndMovement(p);
  // The keys that walk aim the cursor now: nothing walks while the keyboard drives it.
  if (m_KeyboardCursor) m_MovementInputAxis = {};
  m_CursorInputAxis = {p.GetAxisRaw(m_GamepadHorizontalActionID), p.GetAxisRaw(m_GamepadVerticalActionID)};
}

void InputManager::UpdateMovement(bool gamepad) {
  // The setting is compared with the squared length: a value of 0.25 asks for a stick pushed more
  // than 0.5. At (0.3, 0.3) the square is 0.18 and nothing moves; at (0.6, 0) it is 0.36 and the
  // movement becomes (1, 0).
  if (m_MovementInputAxis.SqrMagnitude() > m_GamepadMoveDeadzone) {
    // Past the dead zone the stick gives direction only, so a half push moves like a full one and
    // a diagonal is no faster than a straight line.
    m_MovementInputAxis = m_MovementInputAxis.Normalized();
    // Moving with Interact held marks a drag. UpdateHeldStates reads the mark at release to tell a
    // drag's end from a plain interact.
    if (gamepad && m_InteractDown) m_JoyMovementDragging = true;
    onMove.Raise();
  } else {
    m_MovementInputAxis = {};
    // A stick back at rest drops the mark, so letting go of the button after that counts as an
    // interact.
    if (gamepad) m_JoyMovementDragging = false;
  }
}

void InputManager::UpdateHeldStates(bool gamepad) {
  if (m_ReversePressed) {
    // A tap that begins and ends within one frame leaves the state up, so the button does not stay
    // held with no release to come.
    m_ReverseDown = !m_ReverseReleased;
  } else if (m_ReverseDown && m_ReverseReleased) {
    m_ReverseDown = false;
  }
  if (m_FoldHintPressed) {
    m_FoldHintDown = !m_FoldHintReleased;
    onFoldHint.Raise();
  } else if (m_FoldHintDown && m_FoldHintReleased) {
    m_FoldHintDown = false;
  }
  if (!gamepad) {
    // On this path just the held state is kept and no interact event is raised here. With press
    // and release in one frame the second line undoes the first.
    if (m_InteractPressed) m_InteractDown = true;
    if (m_InteractDown && m_InteractReleased) m_InteractDown = false;
    return;
  }
  if (m_InteractPressed) {
    // Recorded before the event, so its listeners can already read where the press took place;
    // m_InteractDown is still false for them.
    m_InteractPressedCursorWorldPosition = m_CursorWorldPosition;
    onInteractDown.Raise();
    m_InteractDown = true;
  }
  // Not an else: a press and release in the same frame run both blocks and give down, interact and
  // up in that order.
  if (m_InteractDown && m_InteractReleased) {
    m_InteractDown = false;
    GameManager* game = GlobalManagers::gameManager();
    // In a dialogue the release is an interact even if the stick was moved meanwhile, so a player
    // holding a direction can still advance it.
    if (!m_JoyMovementDragging || (game && game->IsInDialogue())) {
      onInteract.Raise();
    } else {
      onDragEnded.Raise();
      m_JoyMovementOffset = {};
      m_JoyMovementDragging = false;
    }
    // Follows either outcome, so a prompt that got the press also gets its release.
    onInteractUp.Raise();
  }
}

void InputManager::GetUIInput() {
  const engine::InputPlayer& p = *inputPlayer();
  m_UINavigationAxis = {p.GetAxisRaw(m_UIHorizontalActionID), p.GetAxisRaw(m_UIVerticalActionID)};
  // In the frame the action goes down its value is raised to a full step, so a light push of 0.4
  // reads as 1 and passes the 0.6 dead zone of GameplayInputModule. In later frames the raw value
  // stands. Zero is left alone, as it has no direction to keep.
  if (p.GetButtonDown(m_UIHorizontalActionID) && m_UINavigationAxis.x != 0)
    m_UINavigationAxis.x = m_UINavigationAxis.x > 0 ? 1.0f : -1.0f;
  if (p.GetButtonDown(m_UIVerticalActionID) && m_UINavigationAxis.y != 0)
    m_UINavigationAxis.y = m_UINavigationAxis.y > 0 ? 1.0f : -1.0f;
}
