/*
 * Builds the menus once for the whole run of play, moves the player between them and takes them
 * down at the end. OnBeginPlay creates the objects before it binds this manager and subscribes to
 * events, so the handlers find their screens; OnEndPlay ends the subscriptions before it destroys
 * anything. Navigation rests on two lists: m_ScreenHistory is the path that Back retraces, while
 * m_OpenScreens, kept by ScreenOpened and ScreenClosing, holds what is open in order of opening.
 * Level events close the screens and create or destroy the objects that live only as long as a
 * level. Built objects are held through references that can read as null, so they are tested
 * before use.
 */
#include "game/ui/menu_manager.h"

#include <cmath>

#include "engine/assets/object_template.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/host/game_manager.h"
#include "game/input/gameplay_input_module.h"
#include "game/input/input_manager.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_analytics.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_player.h"
#include "game/levels/level_reference.h"
#include "game/map/map_transform.h"
#include "game/save/save_manager.h"
#include "game/ui/base_ui_screen.h"
#include "game/ui/credits_ui_screen.h"
#include "game/ui/debug_overlays.h"
#include "game/ui/debug_settings_ui_screen.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/global_ui_elements_controller.h"
#include "game/ui/hint_ui_screen.h"
#include "game/ui/menu_look.h"
#include "game/ui/menu_screens_look.h"
#include "game/ui/pause_menu_ui_screen.h"
#include "game/ui/player_settings_ui_screens.h"
#include "game/ui/rebinding_ui_screens.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/settings_ui_screens.h"
#include "game/ui/ui_highlighter_panel.h"
#include "game/ui/video_settings_ui_screen.h"

PF_REGISTER_TYPE(MenuManager, "Project.MenuManager", GlobalManagers::Manager)

void MenuManager::SilhouetteInfo::DeclareFields(engine::Fields<SilhouetteInfo>& f) {
  f.Add("name", &SilhouetteInfo::name).Add("color", &SilhouetteInfo::color);
}

void MenuManager::DeclareFields(engine::Fields<MenuManager>& f) {
  f.Add("m_EventSystemsPrefab", &MenuManager::m_EventSystemsPrefab)
      .Add("m_CreateEventSystem", &MenuManager::m_CreateEventSystem)
      .Add("m_H1FontSize", &MenuManager::m_H1FontSize)
      .Add("m_H2FontSize", &MenuManager::m_H2FontSize)
      .Add("m_H3FontSize", &MenuManager::m_H3FontSize)
      .Add("m_TextFontSize", &MenuManager::m_TextFontSize)
      .Add("m_SubtextFontSize", &MenuManager::m_SubtextFontSize)
      .Add("m_FontStepScale", &MenuManager::m_FontStepScale)
      .Add("m_SpeechBubbleTextScale", &MenuManager::m_SpeechBubbleTextScale)
      .Add("m_DefaultGuideArrowDelay", &MenuManager::m_DefaultGuideArrowDelay)
      .Add("m_DefaultHintSystemDelay", &MenuManager::m_DefaultHintSystemDelay)
      .Add("m_SilhouetteInfo", &MenuManager::m_SilhouetteInfo)
      .Add("SFX_Tap", &MenuManager::SFX_Tap)
      .Add("SFX_UISelect", &MenuManager::SFX_UISelect)
      .Add("SFX_UISubmit", &MenuManager::SFX_UISubmit)
      .Add("m_UseHighlighterPanel", &MenuManager::m_UseHighlighterPanel)
      .Add("m_CellHighlightPrefab", &MenuManager::m_CellHighlightPrefab)
      .Add("m_CellFailedHighlightPrefab", &MenuManager::m_CellFailedHighlightPrefab)
      .Add("m_OrigamiInfo", &MenuManager::m_OrigamiInfo);
}

// Defined here, where the screens' headers are included, so the types the members refer to are
// complete when they are constructed and destroyed.
MenuManager::MenuManager() = default;
MenuManager::~MenuManager() = default;

// --- Text sizes ---

float MenuManager::menuTextScale() const {
  const GameManager* game = GlobalManagers::gameManager();
  // The steps add up and do not compound: with m_FontStepScale at 0.4, step 2 gives 1.8, not 1.96.
  // Without a game manager the step counts as 0 and the factor is 1.
  return 1 + m_FontStepScale * float(game ? game->menuTextScale() : 0);
}

float MenuManager::speechBubbleTextScale() const {
  const GameManager* game = GlobalManagers::gameManager();
  // Follows the game text step, not the menu one, on top of the bubbles' own base scale: a base of
  // 2 at step 1 with 0.4 per step gives 2.8.
  return m_SpeechBubbleTextScale.GetValue() * (1 + m_FontStepScale * float(game ? game->gameTextScale() : 0));
}

float MenuManager::subtitleTextSize() const {
  const GameManager* game = GlobalManagers::gameManager();
  // Unlike the two scales above this is a finished size, and it keeps its fraction: 22 at step 1
  // with 0.4 per step is 30.8, where GetFontSize would cut it to 30.
  return m_TextFontSize * (1 + m_FontStepScale * float(game ? game->subtitleTextScale() : 0));
}

int MenuManager::GetFontSize(TextLevel level) const {
  float base = 0;
  switch (level) {
    case TextLevel::H1: base = m_H1FontSize; break;
    case TextLevel::H2: base = m_H2FontSize; break;
    case TextLevel::H3: base = m_H3FontSize; break;
    case TextLevel::Text: base = m_TextFontSize; break;
    case TextLevel::Subtext: base = m_SubtextFontSize; break;
    // A level outside the five cases has no base size, so the answer is 0 whatever the text step.
    default: return 0;
  }
  // Single precision, truncated toward zero: 34 at step 1 is 47 (47.6), 22 at step 2 is 39 (39.6).
  return static_cast<int>(base * menuTextScale());
}

int MenuManager::DefaultFontSize(TextLevel level) {
  // Picked by the enumerator's number, so the order must follow TextLevel, and the bound of 5
  // below must follow the table's length. These sizes take no account of the player's text step; a
  // level outside the table gives 0.
  constexpr int kSizes[] = {34, 30, 24, 22, 18};
  const int i = static_cast<int>(level);
  return i >= 0 && i < 5 ? kSizes[i] : 0;
}

void MenuManager::NotifyTextSizeChanged() {
  if (onTextScaleChange.Count() > 0) onTextScaleChange.Raise();
}

// --- Selection ---

engine::EventSystem* MenuManager::eventSystem() const {
  // The event system in charge now comes before the one created here, so the menus select through
  // whichever one handles the input. The result is null when there is neither.
  if (engine::EventSystem* current = engine::EventSystem::current()) return current;
  engine::GameObject* o = m_EventSystemObject.Get();
  return o ? o->GetComponent<engine::EventSystem>() : nullptr;
}

void MenuManager::SelectMenuObject(engine::GameObject* object) {
  engine::EventSystem* system = eventSystem();
  // A request that arrives while the event system is already changing its selection is dropped,
  // not queued; the cursor below still moves to the object. A null object clears the selection and
  // leaves the cursor where it is.
  if (system && !system->alreadySelecting()) system->SetSelectedGameObject(object);
  if (!object) return;
  if (auto* rect = object->GetComponent<engine::RectTransform>()) {
    InputManager* input = GlobalManagers::inputManager();
    engine::Canvas* canvas = rect->canvas();
    if (input && canvas) {
      // The rectangle's position is in canvas terms and the cursor takes screen ones. Bringing the
      // cursor along keeps it on the item that the keys have just selected.
      const engine::Vector2 screen = canvas->CanvasToScreen(rect->worldPosition());
      input->SetWorldUICursorPositionAt({screen.x, screen.y, 0});
    }
  }
}

BaseUIScreen* MenuManager::FrontScreen() const {
  // The conflict window wins over any order of opening, as it covers the other screens (see
  // IsCoveredByWindow).
  if (DialogueSlotConflictUIScreen* window = m_DialogueSaveConflictWindow.Get(); window && window->isOpen())
    return window;
  // Read from the back, since ScreenOpened appends: with A and then B opened the answer is B, and
  // A once B is no longer open. Entries whose screen is gone or closed are passed over.
  for (auto it = m_OpenScreens.rbegin(); it != m_OpenScreens.rend(); ++it)
    if (BaseUIScreen* screen = it->Get(); screen && screen->isOpen()) return screen;
  return nullptr;
}

// Runs in every late update. While a live item is selected it is reported to the front screen;
// once the selection is lost, the next press of a direction or of interact selects the item that
// the screen offers through KeySelection.
void MenuManager::KeepASelectionForTheKeys() {
  const InputManager* input = GlobalManagers::inputManager();
  engine::EventSystem* system = eventSystem();
  if (!input || !system) return;
  const engine::Vector2 axis = input->uiAxis();
  // Both sides are squared, which spares the square root and gives the same answer for a dead zone
  // that is not negative.
  const bool held = axis.SqrMagnitude() >= GameplayInputModule::kMoveDeadZone * GameplayInputModule::kMoveDeadZone;
  // A direction counts only in the frame where it leaves the dead zone, so holding the stick does
  // not select again and again. Interact reports its own press and needs no such memory.
  const bool pressed = (held && !m_NavigationHeld) || input->interactPressed();
  // Stored before the returns below, so the memory stays right while no screen is open. A stick
  // already held when a screen opens is then not taken for a new press.
  m_NavigationHeld = held;
  BaseUIScreen* screen = FrontScreen();
  if (!screen) return;
  engine::GameObject* selected = system->currentSelectedGameObject();
  // An item inside a screen that has closed can still be the selected one; being inactive in the
  // hierarchy, it counts as lost.
  if (selected && selected->activeInHierarchy()) {
    screen->RememberSelection(selected);
    return;
  }
  // Nothing is selected without a press, so a player who uses the pointer does not see an item
  // light up unasked.
  if (pressed)
    if (engine::GameObject* start = screen->KeySelection()) SelectMenuObject(start);
}

bool MenuManager::IsSelectingCanvasItem() const {
  engine::EventSystem* system = eventSystem();
  engine::GameObject* selected = system ? system->currentSelectedGameObject() : nullptr;
  // The RectTransform is what tells a canvas item from any other selected object; with nothing
  // selected the answer is false.
  return selected && selected->GetComponent<engine::RectTransform>() != nullptr;
}

// --- Screens ---

void MenuManager::OpenScreen(BaseUIScreen* next, BaseUIScreen* from) {
  if (!next) return;
  if (!from) {
    // Without `from` a new path begins. Only the history is dropped here: screens that are open
    // now stay open.
    m_ScreenHistory.clear();
  } else {
    // Drop what lay above `from`: it is where the player is now.
    while (!m_ScreenHistory.empty() && m_ScreenHistory.back().Get() != from) m_ScreenHistory.pop_back();
    // The loop ran to the end without finding `from`, so it was opened outside the history, as
    // OpenPauseMenu does. It becomes the root, and Back can return to it. With [Pause, Settings,
    // Audio], going from Settings to Video instead drops Audio and ends as [Pause, Settings,
    // Video].
    if (m_ScreenHistory.empty()) m_ScreenHistory.push_back(from);
    from->CloseScreen();
  }
  next->OpenScreen();
  // OpenScreen on the screen may decline, so the result is read back from isOpen and the history
  // grows only when the screen did open.
  if (next->isOpen()) {
    m_ScreenHistory.push_back(next);
  } else if (from) {
    // Refused: the player stays where they were.
    m_ScreenHistory.pop_back();
    m_ScreenHistory.push_back(from);
    // `from` was closed before `next` was tried, so without this the player would be left with
    // neither of them.
    from->OpenScreen();
  }
}

bool MenuManager::Back(BaseUIScreen* screen) {
  if (!screen) return false;
  // A screen that is not at the top of the history has no previous screen to return to. It is just
  // closed, the history stays as it was, and false tells the caller that no step back was made.
  if (m_ScreenHistory.empty() || m_ScreenHistory.back().Get() != screen) {
    screen->CloseScreen();
    return false;
  }
  m_ScreenHistory.pop_back();
  screen->CloseScreen();
  while (!m_ScreenHistory.empty() && !m_ScreenHistory.back().Get()) m_ScreenHistory.pop_back();
  // Screens destroyed in the meantime were dropped by the loop above, so the top one exists. From
  // [Pause, Settings, Video], Back on Video reopens Settings and leaves [Pause, Settings]. From a
  // single entry nothing is reopened, yet the result is still true.
  if (!m_ScreenHistory.empty()) m_ScreenHistory.back().Get()->OpenScreen();
  return true;
}

void MenuManager::ScreenOpened(BaseUIScreen* screen) {
  // Added before the event is raised, so listeners that ask about the open screens already find
  // this one.
  m_OpenScreens.push_back(screen);
  onScreenOpened.Raise(screen);
}

void MenuManager::ScreenClosing(BaseUIScreen* screen) {
  // Takes out each entry of this screen, should it be listed twice, and clears away references to
  // destroyed screens in the same pass.
  std::erase_if(m_OpenScreens, [screen](const engine::Ref<BaseUIScreen>& s) { return !s.Get() || s.Get() == screen; });
}

bool MenuManager::AnyOtherScreenOpen(const BaseUIScreen* screen) const {
  for (const auto& s : m_OpenScreens)
    if (const BaseUIScreen* open = s.Get(); open && open != screen && open->isOpen()) return true;
  return false;
}

void MenuManager::CloseAll() {
  // The list is moved out first, so code that runs during a CloseScreen and changes
  // m_ScreenHistory cannot upset the loop below.
  std::vector<engine::Ref<BaseUIScreen>> history = std::move(m_ScreenHistory);
  // A moved-from vector is valid but its content is not specified; clearing it makes it surely
  // empty.
  m_ScreenHistory.clear();
  // Closes from the newest screen down to the root, and does not reopen the one beneath as Back
  // would. Screens that never entered the history are not reached; CloseLevelScreens deals with
  // those.
  for (auto it = history.rbegin(); it != history.rend(); ++it)
    if (BaseUIScreen* screen = it->Get(); screen && screen->isOpen()) screen->CloseScreen();
}

// --- Windows ---

DialogueUIScreen* MenuManager::dialogueWindow() const { return m_DialogueWindow.Get(); }
DialogueSlotConflictUIScreen* MenuManager::dialogueSaveConflictWindow() const {
  return m_DialogueSaveConflictWindow.Get();
}

bool MenuManager::IsCoveredByWindow(const BaseUIScreen* screen) const {
  const DialogueSlotConflictUIScreen* window = m_DialogueSaveConflictWindow.Get();
  // Only the conflict window covers the others; an open dialogue window does not count here. The
  // window does not cover itself, so it can still take input.
  return window && screen != window && window->isOpen();
}

engine::Canvas* MenuManager::canvas() const {
  engine::GameObject* o = m_CanvasObject.Get();
  return o ? o->GetComponent<engine::Canvas>() : nullptr;
}

void MenuManager::DisplayDialogueWindow(const std::string& title, const std::string& description,
                                        const std::string& accept, const std::string& cancel,
                                        std::function<void()> onAccept, std::function<void()> onCancel) {
  // The callbacks are handed over to the window. Without a window nothing is shown and neither of
  // them runs.
  if (DialogueUIScreen* window = m_DialogueWindow.Get())
    window->OpenDialogue(title, description, accept, cancel, std::move(onAccept), std::move(onCancel));
}

void MenuManager::DisplayDialogueWindow(const std::string& title, const std::string& description,
                                        const std::string& accept, const std::string& cancel, const std::string& other,
                                        std::function<void()> onAccept, std::function<void()> onCancel,
                                        std::function<void()> onOther) {
  if (DialogueUIScreen* window = m_DialogueWindow.Get())
    window->OpenDialogue(title, description, accept, cancel, other, std::move(onAccept), std::move(onCancel),
                         std::move(onOther));
}

void MenuManager::DisplayDialogueSlotWindow(const SaveRecords::SaveSlot& slotA, const SaveRecords::SaveSlot& slotB,
                                            const std::string& labelA, const std::string& labelB,
                                            std::function<void(int)> choose) {
  DialogueSlotConflictUIScreen* window = m_DialogueSaveConflictWindow.Get();
  if (!window) {
    // Without the window nobody could answer and the save would wait for ever: the device's copy.
    engine::Log::Warning("A save slot differs on this device and in the cloud: '{0}' is chosen", labelA);
    // The answer is given before this call returns, so the caller must be ready for it by then. An
    // empty function is skipped, because calling one would throw.
    if (choose) choose(0);
    return;
  }
  window->OpenDialogue(slotA, slotB, labelA, labelB, std::move(choose));
}

// --- The rest ---

std::vector<std::string> MenuManager::silhouetteInfoNames() const {
  std::vector<std::string> names;
  names.reserve(m_SilhouetteInfo.size());
  // The names keep the table's order, so a position in this list is also the index that
  // GetSilhouetteColor takes.
  for (const SilhouetteInfo& s : m_SilhouetteInfo) names.push_back(s.name);
  return names;
}

engine::Color MenuManager::GetSilhouetteColor(int index) const {
  // Valid indices run from 0 to the size less one: a table of 3 takes 0 to 2. Others give white
  // with a warning, so a bad index shows up in the log and does not read outside the table.
  if (index < 0 || index >= static_cast<int>(m_SilhouetteInfo.size())) {
    engine::Log::Warning("MenuManager: no silhouette colour {0} (the table has {1})", index, m_SilhouetteInfo.size());
    return engine::Color::white();
  }
  return m_SilhouetteInfo[size_t(index)].color;
}

void MenuManager::QuitGame() {
  // Sent before the unloading starts, while the current level and its play time can still be read.
  if (LevelAnalytics* analytics = LevelAnalytics::Bound())
    analytics->PushExitGameEvent(LevelAnalytics::CurrentLevel(), LevelAnalytics::PlayTime());
  // Leads back to the start menu; the program itself goes on running.
  if (LevelManager* levels = GlobalManagers::levelManager())
    levels->UnloadAll([] {
      // Looked up again, since this runs when the unloading reports back and the manager may be
      // gone by then.
      if (LevelManager* l = GlobalManagers::levelManager()) l->LoadStartMenuScene();
    });
}

engine::GameObject* MenuManager::Persistent(engine::GameObject* object) const {
  // Keeps the object across scene loads. Such objects do not go away with a level, so their owner
  // must destroy them, as OnEndPlay does. Null passes straight through, which lets callers wrap a
  // creation that may have failed.
  if (object) engine::DontDestroyOnLoad(object);
  return object;
}

void MenuManager::CreateEventSystem() {
  // Repeated calls keep the event system that is already there.
  if (m_EventSystemObject.Get()) return;
  engine::World& world = engine::World::Get();
  engine::GameObject* o = nullptr;
  // The prefab takes precedence, and m_CreateEventSystem matters only without one. If that is off
  // too, the reference stays null and eventSystem() can only return the current one.
  if (engine::ObjectTemplate* t = m_EventSystemsPrefab.Get()) {
    o = t->Instantiate(nullptr, world.persistentScene());
    if (o) o->SetName(t->Name());
  } else if (m_CreateEventSystem) {
    o = engine::GameObject::Create("EventSystem", world.persistentScene());
    o->AddComponent<engine::EventSystem>();
    o->AddComponent<GameplayInputModule>()->SetForceModuleActive(true);
  }
  m_EventSystemObject = Persistent(o);
}

void MenuManager::CreateWindows() {
  engine::World& world = engine::World::Get();
  // Here and below a thing is built only when its reference is empty, so calling this again fills
  // gaps and leaves existing screens alone.
  if (!m_CanvasObject.Get())
    m_CanvasObject = Persistent(MenuLook::CreateCanvas("[Menus]", 100, world.persistentScene()));
  // The screens built with this root are children of the canvas, so destroying the canvas object
  // in OnEndPlay removes them too.
  engine::Transform& root = m_CanvasObject.Get()->transform();
  // Built closed: a window wakes when it first opens.
  if (!m_DialogueWindow.Get()) m_DialogueWindow = MenuLook::BuildDialogueWindow(root);
  if (!m_DialogueSaveConflictWindow.Get()) m_DialogueSaveConflictWindow = MenuLook::BuildConflictWindow(root);
  if (!m_PauseMenuUIScreen.Get()) m_PauseMenuUIScreen = MenuScreensLook::BuildPauseMenu(root);
  if (!m_SettingsUIScreen.Get()) m_SettingsUIScreen = MenuScreensLook::BuildSettingsHub(root);
  if (!m_AudioSettingsUIScreen.Get()) m_AudioSettingsUIScreen = MenuScreensLook::BuildAudioSettings(root);
  if (!m_TextSettingsUIScreen.Get()) m_TextSettingsUIScreen = MenuScreensLook::BuildTextSettings(root);
  if (!m_VideoSettingsUIScreen.Get()) m_VideoSettingsUIScreen = MenuScreensLook::BuildVideoSettings(root);
  if (!m_InterfaceSettingsUIScreen.Get()) m_InterfaceSettingsUIScreen = MenuScreensLook::BuildInterfaceSettings(root);
  if (!m_AccessibilitySettingsUIScreen.Get())
    m_AccessibilitySettingsUIScreen = MenuScreensLook::BuildAccessibilitySettings(root);
  if (!m_ControlsSettingsUIScreen.Get()) m_ControlsSettingsUIScreen = MenuScreensLook::BuildControlsSettings(root);
  if (!m_HintUIScreen.Get()) m_HintUIScreen = MenuScreensLook::BuildHintScreen(root);
  if (!m_HUDObject.Get()) {
    // The HUD is built in the persistent scene and not under the menus' canvas, so it is kept and
    // destroyed through a reference of its own.
    GlobalUIElementsController* hud = MenuScreensLook::BuildHud(world.persistentScene());
    m_HUD = hud;
    m_HUDObject = Persistent(hud->gameObject());
  }
  CreateProgressScreens(root);
  if (!m_CreditsUIScreen.Get()) m_CreditsUIScreen = BuildCreditsScreen(root);
  if (!m_RebindingGameUIScreen.Get()) m_RebindingGameUIScreen = BuildRebindingGameScreen(root);
  if (!m_RebindingMenuUIScreen.Get()) m_RebindingMenuUIScreen = BuildRebindingMenuScreen(root);
  // The hub gets its debug entry only in the call that builds the debug screen, so a second call
  // adds no second entry. The hub has to exist by now, which is why it is built further up.
  if (!m_DebugSettingsUIScreen.Get()) {
    m_DebugSettingsUIScreen = BuildDebugSettingsScreen(root);
    if (SettingsUIScreen* hub = m_SettingsUIScreen.Get()) AddDebugSettingsEntry(*hub, m_DebugSettingsUIScreen.Get());
  }
  if (!m_DebugOverlays.Get()) m_DebugOverlays = DebugOverlays::Create(world.persistentScene());
  // The windows stay over the screens.
  if (DialogueUIScreen* w = m_DialogueWindow.Get()) w->transform().SetAsLastSibling();
  // Moved after the dialogue window, so the conflict window ends up last of all and lies above it,
  // in line with FrontScreen, which also puts it first.
  if (DialogueSlotConflictUIScreen* w = m_DialogueSaveConflictWindow.Get()) w->transform().SetAsLastSibling();
}

PauseMenuUIScreen* MenuManager::pauseMenuScreen() const { return m_PauseMenuUIScreen.Get(); }
SettingsUIScreen* MenuManager::settingsScreen() const { return m_SettingsUIScreen.Get(); }
DebugSettingsUIScreen* MenuManager::debugSettingsScreen() const { return m_DebugSettingsUIScreen.Get(); }
DebugOverlays* MenuManager::debugOverlays() const { return m_DebugOverlays.Get(); }
AudioSettingsUIScreen* MenuManager::audioSettingsScreen() const { return m_AudioSettingsUIScreen.Get(); }
TextSettingsUIScreen* MenuManager::textSettingsScreen() const { return m_TextSettingsUIScreen.Get(); }
VideoSettingsUIScreen* MenuManager::videoSettingsScreen() const { return m_VideoSettingsUIScreen.Get(); }
InterfaceSettingsUIScreen* MenuManager::interfaceSettingsScreen() const { return m_InterfaceSettingsUIScreen.Get(); }
AccessibilitySettingsUIScreen* MenuManager::accessibilitySettingsScreen() const {
  return m_AccessibilitySettingsUIScreen.Get();
}
ControlsSettingsUIScreen* MenuManager::controlsSettingsScreen() const { return m_ControlsSettingsUIScreen.Get(); }
GlobalUIElementsController* MenuManager::hud() const { return m_HUD.Get(); }

bool MenuManager::IsSettingsScreenOpen() const {
  // The two rebinding screens count as settings pages; the pause menu and the credits do not. A
  // new settings page has to be added here to be noticed.
  const BaseUIScreen* screens[] = {
      m_SettingsUIScreen.Get(),         m_AudioSettingsUIScreen.Get(),     m_TextSettingsUIScreen.Get(),
      m_VideoSettingsUIScreen.Get(),    m_InterfaceSettingsUIScreen.Get(), m_AccessibilitySettingsUIScreen.Get(),
      m_ControlsSettingsUIScreen.Get(), m_RebindingGameUIScreen.Get(),     m_RebindingMenuUIScreen.Get()};
  for (const BaseUIScreen* screen : screens)
    if (screen && screen->isOpen()) return true;
  return false;
}

bool MenuManager::OpenPauseMenu() {
  PauseMenuUIScreen* pause = m_PauseMenuUIScreen.Get();
  const LevelManager* levels = GlobalManagers::levelManager();
  const GameManager* game = GlobalManagers::gameManager();
  // The pause menu belongs to a running gameplay level; in the menu scene, or without a level
  // manager, Escape does nothing here.
  if (!pause || !levels || !levels->isInGameplayLevel() || levels->isInMenuScene()) return false;
  if (levels->isLoadingScene() || levels->isUnloadingScene()) return false;
  // Any entry in m_OpenScreens blocks the pause menu, so Escape does not lay it over a screen that
  // is already up.
  if ((game && game->paused()) || !m_OpenScreens.empty()) return false;
  // Opened directly and not through the manager's OpenScreen, so the history does not hold it yet.
  // It enters as the root when the player goes on from it to another screen.
  pause->OpenScreen();
  return pause->isOpen();
}

void MenuManager::CloseLevelScreens() {
  // The history is emptied first, so closing the screens below cannot lead back to one of them.
  CloseAll();
  BaseUIScreen* screens[] = {m_PauseMenuUIScreen.Get(),         m_SettingsUIScreen.Get(),
                             m_AudioSettingsUIScreen.Get(),     m_TextSettingsUIScreen.Get(),
                             m_VideoSettingsUIScreen.Get(),     m_CreditsUIScreen.Get(),
                             m_InterfaceSettingsUIScreen.Get(), m_AccessibilitySettingsUIScreen.Get(),
                             m_ControlsSettingsUIScreen.Get(),  m_RebindingGameUIScreen.Get(),
                             m_RebindingMenuUIScreen.Get(),     m_HintUIScreen.Get()};
  // Catches the screens opened outside the history, such as a pause menu that led nowhere yet or
  // the hint screen. Those that CloseAll has closed are passed over.
  for (BaseUIScreen* screen : screens)
    if (screen && screen->isOpen()) screen->CloseScreen();
  CloseProgressScreens();
}

void MenuManager::OnBeginPlay() {
  // The event system and the screens come first: the bindings and subscriptions below make this
  // manager reachable, and a call through them may ask for a screen at once.
  CreateEventSystem();
  CreateWindows();
  SaveConflictWindow::Bind(this);
  BeginMapOfTheReverse();
  MenuSelection::Bind(this);
  CollectableNotice::Bind(this);
  MenuHighlights::Bind(this);
  HintScreen::Bind(this);
  m_TextSizeSubscription.Add(GlobalManagers::gameManager(), &GameManager::onTextSizeChange,
                             [this] { NotifyTextSizeChanged(); });
  m_PlaySubscriptions.Add(GlobalManagers::inputManager(), &InputManager::onEscape, [this] { OpenPauseMenu(); });
  // In the late update, so a selection lost during this frame's updates is seen in the same frame.
  m_PlaySubscriptions.Add(GlobalManagers::onLateUpdate, [this] { KeepASelectionForTheKeys(); });
  if (LevelManager* levels = GlobalManagers::levelManager()) {
    m_PlaySubscriptions.Add(levels->onBeforeUnloadLevel, [this] { CloseLevelScreens(); });
    m_PlaySubscriptions.Add(levels->onBeforeLoadGameplayLevel, [this] { OnGameplayLevelLoading(); });
    m_PlaySubscriptions.Add(levels->onAfterUnloadGameplayLevel, [this] { OnGameplayLevelUnloading(); });
    // Cutscene levels get the same level objects as gameplay levels, created before loading and
    // removed after unloading.
    m_PlaySubscriptions.Add(levels->onBeforeLoadCutsceneLevel, [this] { OnGameplayLevelLoading(); });
    m_PlaySubscriptions.Add(levels->onAfterUnloadCutsceneLevel, [this] { OnGameplayLevelUnloading(); });
  }
}

void MenuManager::OnEndPlay() {
  // First of all, so that no level or input event reaches this manager while its objects are being
  // taken down.
  m_PlaySubscriptions.Clear();
  m_LevelObjectsCreated = false;
  SaveConflictWindow::Unbind(this);
  EndMapOfTheReverse();
  MenuSelection::Unbind(this);
  CollectableNotice::Unbind(this);
  MenuHighlights::Unbind(this);
  HintScreen::Unbind(this);
  // Called by hand, because the subscription that would do it is gone and the highlighter panel, a
  // persistent object outside the canvas, would otherwise stay behind.
  OnGameplayLevelUnloading();
  m_TextSizeSubscription.Clear();
  m_ScreenHistory.clear();
  m_OpenScreens.clear();
  // Takes the screens under the canvas with it. Their references are cleared below all the same,
  // because CreateWindows builds only where a reference is empty and must start afresh at the next
  // play.
  if (engine::GameObject* o = m_CanvasObject.Get()) engine::Destroy(o);
  if (engine::GameObject* o = m_EventSystemObject.Get()) engine::Destroy(o);
  if (engine::GameObject* o = m_HUDObject.Get()) engine::Destroy(o);
  m_HUDObject = nullptr;
  m_HUD = nullptr;
  m_CanvasObject = nullptr;
  m_EventSystemObject = nullptr;
  m_DialogueWindow = nullptr;
  m_DialogueSaveConflictWindow = nullptr;
  m_PauseMenuUIScreen = nullptr;
  m_SettingsUIScreen = nullptr;
  m_AudioSettingsUIScreen = nullptr;
  m_TextSettingsUIScreen = nullptr;
  m_VideoSettingsUIScreen = nullptr;
  m_InterfaceSettingsUIScreen = nullptr;
  m_AccessibilitySettingsUIScreen = nullptr;
  m_ControlsSettingsUIScreen = nullptr;
  m_HintUIScreen = nullptr;
  ForgetProgressScreens();
  m_CreditsUIScreen = nullptr;
  m_RebindingGameUIScreen = nullptr;
  m_RebindingMenuUIScreen = nullptr;
  m_DebugSettingsUIScreen = nullptr;
  if (DebugOverlays* overlays = m_DebugOverlays.Get()) engine::Destroy(overlays->gameObject());
  m_DebugOverlays = nullptr;
}

CreditsUIScreen* MenuManager::creditsScreen() const { return m_CreditsUIScreen.Get(); }
RebindingGameUIScreen* MenuManager::rebindingGameScreen() const { return m_RebindingGameUIScreen.Get(); }
RebindingMenuUIScreen* MenuManager::rebindingMenuScreen() const { return m_RebindingMenuUIScreen.Get(); }

void MenuManager::OpenEndgameCredits() {
  if (CreditsUIScreen* credits = m_CreditsUIScreen.Get()) {
    // The credits then open with an empty history, so closing them does not bring back an earlier
    // menu. If there is no credits screen, the open menus are left alone.
    CloseAll();
    credits->OpenAsEndGame();
  }
}

void MenuManager::OpenCreditsScreen(BaseUIScreen* from) {
  CreditsUIScreen* credits = m_CreditsUIScreen.Get();
  if (!credits) return;
  OpenScreen(credits, from);
}

// ---- reverse view ----------------------------------------------------------------------------------

void MenuManager::BeginMapOfTheReverse() {
  // Bound even when there is no level manager; in that case only the creation by level events is
  // left out.
  MapOfTheReverseOwner::Bind(this);
  SilhouetteColors::Bind(this);
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  m_ReverseSubscriptions.Add(levels->onBeforeLoadGameplayLevel, [this] { CreateMapOfTheReverse(); });
  m_ReverseSubscriptions.Add(levels->onBeforeLoadCutsceneLevel, [this] { CreateMapOfTheReverse(); });
  m_ReverseSubscriptions.Add(levels->onAfterUnloadGameplayLevel, [this] { DestroyMapOfTheReverse(); });
  m_ReverseSubscriptions.Add(levels->onAfterUnloadCutsceneLevel, [this] { DestroyMapOfTheReverse(); });
}

void MenuManager::EndMapOfTheReverse() {
  m_ReverseSubscriptions.Clear();
  // Done directly, as the subscriptions have just been cleared. OnEndPlay calls this before it
  // destroys the canvas that the view normally hangs from.
  DestroyMapOfTheReverse();
  MapOfTheReverseOwner::Unbind(this);
  SilhouetteColors::Unbind(this);
}

void MenuManager::CreateMapOfTheReverse() {
  // One view at a time: a further level load while it exists keeps it.
  if (m_MapOfTheReverse.Get()) return;
  // A UI object: under the menus' canvas, which stays across scene loads.
  engine::GameObject* canvas = m_CanvasObject.Get();
  // Under the canvas it is persistent through its parent; without a canvas it becomes a root
  // object and has to be made persistent itself.
  engine::GameObject* o =
      canvas ? engine::GameObject::Create("[MapOfTheReverse]", &canvas->transform())
             : Persistent(engine::GameObject::Create("[MapOfTheReverse]", engine::World::Get().persistentScene()));
  m_MapOfTheReverse = engine::Ref<MapOfTheReverseController>(o->AddComponent<MapOfTheReverseController>());
}

void MenuManager::DestroyMapOfTheReverse() {
  if (MapOfTheReverseController* view = m_MapOfTheReverse.Get()) engine::Destroy(view->gameObject());
  // Cleared at once, so the next level load creates a new view and does not take the one being
  // destroyed for a live one.
  m_MapOfTheReverse = nullptr;
}

// ---- level objects: the cell highlights -----------------------------------------------------------

void MenuManager::OnGameplayLevelLoading() {
  // A panel that is still there is used again, so loading a second level before the first is
  // unloaded does not make two.
  if (!m_UIHighlighterPanel.Get()) {
    engine::GameObject* o =
        Persistent(engine::GameObject::Create("[UIHighlighterPanel]", engine::World::Get().persistentScene()));
    m_UIHighlighterPanel = o->AddComponent<UIHighlighterPanel>();
  }
  m_LevelObjectsCreated = true;
}

void MenuManager::OnGameplayLevelUnloading() {
  if (UIHighlighterPanel* panel = m_UIHighlighterPanel.Get()) engine::Destroy(panel->gameObject());
  m_UIHighlighterPanel = nullptr;
  m_LevelObjectsCreated = false;
}

HintUIScreen* MenuManager::hintUIScreen() const { return m_HintUIScreen.Get(); }

void MenuManager::OpenHintScreen() {
  // Does nothing when the screen is already open. It bypasses the history, so no earlier screen is
  // closed for it and none returns after it.
  if (HintUIScreen* screen = m_HintUIScreen.Get(); screen && !screen->isOpen()) screen->OpenScreen();
}

void MenuManager::CloseHintScreen() {
  if (HintUIScreen* screen = m_HintUIScreen.Get(); screen && screen->isOpen()) screen->CloseScreen();
}

UIHighlighterPanel* MenuManager::highlighterPanel() const { return m_UIHighlighterPanel.Get(); }

void MenuManager::HighlightPaperPositions(const std::vector<engine::Vector2Int>& positions) {
  // The switch only stops new highlights. ClearHighlightPaperPositions does not look at it, so a
  // highlight made before it was turned off can still be ended.
  if (UIHighlighterPanel* panel = m_UIHighlighterPanel.Get(); panel && m_UseHighlighterPanel)
    panel->Highlight(positions, 0.13f);
}

void MenuManager::ClearHighlightPaperPositions() {
  if (UIHighlighterPanel* panel = m_UIHighlighterPanel.Get()) panel->Finish(0.13f);
}

void MenuManager::InvokeCellHighlight(const MapPosition& position) {
  InvokeCellMark(m_CellHighlightPrefab.Get(), position);
}

void MenuManager::InvokeCellFailedHighlight(const MapPosition& position) {
  InvokeCellMark(m_CellFailedHighlightPrefab.Get(), position);
}

void MenuManager::InvokeCellMark(engine::ObjectTemplate* mark, const MapPosition& position) {
  // The mark goes into the active scene and is not made persistent, so it is unloaded along with
  // that scene. A template without a MapTransform still appears, but is not moved to the cell.
  if (mark)
    if (engine::GameObject* o = mark->Instantiate(nullptr, engine::World::Get().activeScene()))
      if (MapTransform* t = o->GetComponent<MapTransform>()) t->SetMapPosition(position);
  const PlayerManager* players = GlobalManagers::playerManager();
  const PlayerActor* player = players ? players->playerActor() : nullptr;
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  // The tap plays from the player's audio object even when there was no mark to show, and both the
  // normal and the failed highlight use it. It needs the audio, a player and a named event; if one
  // is missing there is just no sound.
  if (audio && player && !SFX_Tap.empty()) audio->PostEventOn(SFX_Tap, player->audioReferenceObject());
}

void MenuManager::OpenSaveSlotScreen(BaseUIScreen* from) {
  // Goes through the manager's OpenScreen, so `from` is closed and Back on the slots returns to
  // it. If there is no slot screen, `from` stays open.
  if (LoadGameUIScreen* slots = m_LoadGameUIScreen.Get()) OpenScreen(slots, from);
}
