/*
 * Builds and runs a screen of switches, dropdowns, sliders and buttons that change live state in
 * the game, paper and menu managers, the overlays and the SDK panel. BuildDebugSettingsScreen
 * creates the widgets and stores references to them. Awake then connects each listened-to control
 * to a handler that writes straight to its owner, and Refresh copies the owners' state back into
 * the widgets each time the screen opens. The screen keeps no settings of its own, so the managers
 * hold the truth. The game flow buttons close the screen and start a flow, on request after
 * clearing the save slot. AddDebugSettingsEntry makes the screen reachable from a settings hub in
 * debug mode.
 */
#include "game/ui/debug_settings_ui_screen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/host/game_manager.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_manager.h"
#include "game/paper/paper_manager.h"
#include "game/save/save_manager.h"
#include "game/ui/debug_overlays.h"
#include "game/ui/menu_look.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_screens_look.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/pause_menu_ui_screen.h"
#include "game/ui/settings_ui_screens.h"

PF_REGISTER_TYPE(DebugSettingsUIScreen, "Project.DebugSettingsUIScreen", BaseUIScreen)

void DebugSettingsUIScreen::DeclareFields(engine::Fields<DebugSettingsUIScreen>& f) {
  // The quoted names are separate from the C++ members, so renaming a member leaves its declared
  // name as it was.
  f.Add("m_Layout", &DebugSettingsUIScreen::m_Layout)
      .Add("m_DebugToggle", &DebugSettingsUIScreen::m_DebugToggle)
      .Add("m_PerPaperCullingToggle", &DebugSettingsUIScreen::m_PerPaperCullingToggle)
      .Add("m_FrustrumCulling", &DebugSettingsUIScreen::m_FrustrumCulling)
      .Add("m_HandleType", &DebugSettingsUIScreen::m_HandleType)
      .Add("m_UseLineHandlesToggle", &DebugSettingsUIScreen::m_UseLineHandlesToggle)
      .Add("m_UsePointHandlesToggle", &DebugSettingsUIScreen::m_UsePointHandlesToggle)
      .Add("m_ShowFPSToggle", &DebugSettingsUIScreen::m_ShowFPSToggle)
      .Add("m_ShowDebugText", &DebugSettingsUIScreen::m_ShowDebugText)
      .Add("m_ShowArrowKeys", &DebugSettingsUIScreen::m_ShowArrowKeys)
      .Add("m_ShowPushHighlight", &DebugSettingsUIScreen::m_ShowPushHighlight)
      .Add("m_ShowInspector", &DebugSettingsUIScreen::m_ShowInspector)
      .Add("m_PaperResolutionScaleSlider", &DebugSettingsUIScreen::m_PaperResolutionScaleSlider)
      .Add("m_QualitySlider", &DebugSettingsUIScreen::m_QualitySlider)
      .Add("m_TargetFPS", &DebugSettingsUIScreen::m_TargetFPS)
      .Add("m_TestDLLButton", &DebugSettingsUIScreen::m_TestDLLButton);
}

namespace {

// Value has to be named by the caller, since it appears only inside the function and can't be
// deduced. An empty reference is skipped, so a screen that lacks a control still connects the
// others. The subscription goes into the given set, which lets all the screen's handlers be held
// in one place.
template <class Control, class Value, class Handler>
void Listen(const engine::Ref<Control>& control, engine::Subscriptions& events, Handler handler) {
  if (Control* c = control.Get()) events.Add(c->onValueChanged, [handler](Value v) { handler(v); });
}

// Takes a possibly empty reference, so callers can pass any toggle without testing that it was
// built.
void Show(const engine::Ref<MenuToggle>& toggle, bool on) {
  if (MenuToggle* t = toggle.Get()) t->SetIsOn(on, false);
}

}  // namespace

// Connects the controls that exist at this moment. A control assigned later gets no handler, so
// the builder's references and the game flow list must be complete before this runs.
void DebugSettingsUIScreen::Awake() {
  BaseUIScreen::Awake();
  Listen<MenuToggle, bool>(m_DebugToggle, m_ControlEvents, [this](bool on) {
    // Debug mode is authored: the switch only reflects it.
    if (MenuToggle* t = m_DebugToggle.Get(); t && t->isOn() != on) t->SetIsOn(on, false);
  });
  Listen<MenuToggle, bool>(m_PerPaperCullingToggle, m_ControlEvents, [](bool on) {
    // The manager is looked up on each change instead of being captured here, so no handler holds
    // a manager pointer between calls. A change made while there is no manager is dropped.
    if (PaperManager* paper = GlobalManagers::paperManager()) paper->cullingPerPaper = on;
  });
  Listen<MenuToggle, bool>(m_FrustrumCulling, m_ControlEvents, [](bool on) {
    // One switch drives two flags: frustrumCulling and reverseCulling are set to the same value.
    if (PaperManager* paper = GlobalManagers::paperManager()) paper->frustrumCulling = paper->reverseCulling = on;
  });
  Listen<MenuDropdown, int>(m_HandleType, m_ControlEvents, [](int index) { SetHandleType(index); });
  Listen<MenuToggle, bool>(m_ShowFPSToggle, m_ControlEvents, [this](bool on) {
    GameManager* game = GlobalManagers::gameManager();
    if (!game) return;
    game->SetShowFPS(on);
    // Reads the setting back after writing it, so the toggle shows what the game manager now
    // reports, even if that differs from the value just asked for.
    Show(m_ShowFPSToggle, game->showFPS());
  });
  Listen<MenuToggle, bool>(m_ShowDebugText, m_ControlEvents, [](bool on) {
    if (GameManager* game = GlobalManagers::gameManager()) game->SetShowDebugText(on);
  });
  Listen<MenuToggle, bool>(m_ShowArrowKeys, m_ControlEvents, [](bool on) {
    if (GameManager* game = GlobalManagers::gameManager()) game->SetShowArrowKeys(on);
  });
  Listen<MenuToggle, bool>(m_ShowPushHighlight, m_ControlEvents, [](bool on) {
    if (MenuManager* menu = GlobalManagers::menuManager()) menu->SetUseHighlighterPanel(on);
  });
  Listen<MenuToggle, bool>(m_ShowInspector, m_ControlEvents, [](bool on) {
    if (GameManager* game = GlobalManagers::gameManager()) game->SetShowInspector(on);
  });
  Listen<MenuSlider, float>(m_PaperResolutionScaleSlider, m_ControlEvents, [](float v) {
    if (PaperManager* paper = GlobalManagers::paperManager()) paper->SetRenderTextureScale(v);
  });
  Listen<MenuSlider, float>(m_QualitySlider, m_ControlEvents, [](float v) {
    // Truncation makes steps out of a continuous slider: 0.9 gives quality 0, 1.0 to just under 2
    // gives 1, and 2.99 gives 2.
    if (GameManager* game = GlobalManagers::gameManager()) game->SetQuality(int(std::trunc(v)));
  });
  Listen<MenuDropdown, int>(m_TargetFPS, m_ControlEvents, [](int index) { SetTargetFPS(index); });
  // Takes a pointer to the bool member so that one handler body serves the three overlay switches.
  // The overlays are looked up on each change because Instance() is null while they are disabled;
  // a change made then has no effect.
  auto overlaySwitch = [this](const engine::Ref<MenuToggle>& toggle, bool DebugOverlays::*field) {
    Listen<MenuToggle, bool>(toggle, m_ControlEvents, [field](bool on) {
      if (DebugOverlays* overlays = DebugOverlays::Instance()) overlays->*field = on;
    });
  };
  overlaySwitch(m_ShowMapGraph, &DebugOverlays::showMapGraph);
  overlaySwitch(m_ShowActors, &DebugOverlays::showActors);
  overlaySwitch(m_ShowPaperFolds, &DebugOverlays::showPaperFolds);
  Listen<MenuToggle, bool>(m_ShowSdkPanel, m_ControlEvents, [](bool on) {
    if (DebugSdkPanel* panel = DebugSdkPanel::Bound()) panel->SetSdkPanelOpen(on);
  });
  if (MenuButton* b = m_TestDLLButton.Get()) m_ControlEvents.Add(b->onClick, [this] { TestDLL(); });
  // Each handler holds its own copy of the flow's name, because the loop's entry is only a
  // reference into the list. Changing the list later alters no button that is already connected.
  for (const GameFlowButton& entry : m_GameFlowButtons)
    if (MenuButton* b = entry.button.Get())
      m_ControlEvents.Add(b->onClick, [this, flow = entry.gameFlow] { StartGameFlow(flow); });
}

// Copies the current state into the widgets. Where a manager is missing, its widgets mostly keep
// what they showed before; the debug toggle is the exception and shows off without a game manager.
// A new setting needs a line here as well as a handler in Awake, or the screen will open with an
// old value.
void DebugSettingsUIScreen::Refresh() {
  const GameManager* game = GlobalManagers::gameManager();
  const PaperManager* paper = GlobalManagers::paperManager();
  const MenuManager* menu = GlobalManagers::menuManager();
  const DebugOverlays* overlays = DebugOverlays::Instance();
  Show(m_DebugToggle, game && game->debugMode());
  if (paper) {
    Show(m_PerPaperCullingToggle, paper->cullingPerPaper);
    Show(m_UseLineHandlesToggle, paper->useLineHandle());
    Show(m_UsePointHandlesToggle, paper->usePointHandle());
    if (MenuDropdown* d = m_HandleType.Get()) d->SetValue(CalculateHandleSetting(), false);
    if (MenuSlider* s = m_PaperResolutionScaleSlider.Get()) s->SetValue(paper->GetRawRenderTextureScale(), false);
  }
  if (game) {
    Show(m_ShowFPSToggle, game->showFPS());
    Show(m_ShowDebugText, game->showDebugText());
    Show(m_ShowArrowKeys, game->showArrowKeys());
    Show(m_ShowInspector, game->showInspector());
    if (MenuSlider* s = m_QualitySlider.Get()) s->SetValue(float(game->quality()), false);
  }
  if (menu) Show(m_ShowPushHighlight, menu->useHighlighterPanel());
  // Stands outside the game manager's block because TargetFPSIndex handles a missing manager
  // itself and answers 2, the unlimited entry.
  if (MenuDropdown* d = m_TargetFPS.Get()) d->SetValue(TargetFPSIndex(), false);
  if (overlays) {
    Show(m_ShowMapGraph, overlays->showMapGraph);
    Show(m_ShowActors, overlays->showActors);
    Show(m_ShowPaperFolds, overlays->showPaperFolds);
  }
  const DebugSdkPanel* panel = DebugSdkPanel::Bound();
  Show(m_ShowSdkPanel, panel && panel->sdkPanelOpen());
  // The SDK switch is hidden while no panel is bound, since its handler would have nothing to
  // open.
  if (MenuToggle* t = m_ShowSdkPanel.Get()) t->gameObject()->SetActive(panel != nullptr);
}

void DebugSettingsUIScreen::OnOpenScreen() {
  // Turns every cell of the layout on before Refresh runs. The order matters: Refresh may hide the
  // SDK switch, and activating the cells afterwards would bring it back.
  if (engine::GameObject* layout = m_Layout.Get())
    for (engine::Transform* child : layout->transform().children())
      if (child->gameObject()) child->gameObject()->SetActive(true);
  Refresh();
  BaseUIScreen::OnOpenScreen();
}

// Leaves the way back to the shared SettingsBack, giving it the pause menu screen, or null when
// there is no menu manager.
void DebugSettingsUIScreen::Back() {
  const MenuManager* menu = GlobalManagers::menuManager();
  SettingsBack(*this, menu ? static_cast<BaseUIScreen*>(menu->pauseMenuScreen()) : nullptr);
}

// The index works as two bits: 1 turns on line handles and 2 turns on point handles. So 0 is
// neither, 1 lines, 2 points and 3 both. Any other index is ignored and both settings stay as they
// were.
void DebugSettingsUIScreen::SetHandleType(int index) {
  PaperManager* paper = GlobalManagers::paperManager();
  if (!paper || index < 0 || index > 3) return;
  paper->SetUseLineHandle(index == 1 || index == 3);
  paper->SetUsePointHandle(index == 2 || index == 3);
}

// The inverse of SetHandleType. With line handles off and point handles on it gives 0 + 2 = 2,
// which selects "Points". Without a paper manager it gives 0, "None".
int DebugSettingsUIScreen::CalculateHandleSetting() {
  const PaperManager* paper = GlobalManagers::paperManager();
  if (!paper) return 0;
  return (paper->useLineHandle() ? 1 : 0) + (paper->usePointHandle() ? 2 : 0);
}

// Index 0 asks for 30 and index 1 for 60; every other index, negative ones included, passes -1,
// which the dropdown calls "Unlimited".
void DebugSettingsUIScreen::SetTargetFPS(int index) {
  if (GameManager* game = GlobalManagers::gameManager())
    game->ChangeTargetFramerate(index == 0 ? 30 : index == 1 ? 60 : -1);
}

// The inverse of SetTargetFPS, but with loss: a rate other than 30 or 60, such as 120, also shows
// as index 2. Only choosing an entry writes a rate, so showing it that way leaves the 120 in
// place.
int DebugSettingsUIScreen::TargetFPSIndex() {
  const GameManager* game = GlobalManagers::gameManager();
  const int rate = game ? game->targetFrameRate() : -1;
  return rate == 30 ? 0 : rate == 60 ? 1 : 2;
}

// Formats three numbers through engine::Format and puts the result, "0,1,2 -> 0,1,2", on the
// button itself. The label is written after UpdateLocalization so that the update can't replace
// the text.
void DebugSettingsUIScreen::TestDLL() {
  MenuButton* button = m_TestDLLButton.Get();
  if (!button) return;
  const int digits[] = {0, 1, 2};
  const std::string text = engine::Format("0,1,2 -> {0},{1},{2}", digits[0], digits[1], digits[2]);
  button->SetLocalizationTerm(text);
  button->UpdateLocalization();
  // No language has this term: the label shows it as written.
  std::string translated;
  if (engine::UIText* label = button->textMesh.Get();
      label && !engine::LocalizationService::TryGetTranslation(text, translated))
    label->SetText(text);
}

namespace {

// The slot is cleared first; a failure ends the step with its error and no flow starts.
engine::Task<> ClearSlotAndStart(std::string gameFlow) {
  // The flow's name is a by-value parameter because the coroutine may suspend here and go on after
  // its caller's string is gone. Without a save manager there is nothing to clear and the flow
  // starts at once.
  if (SaveManager* save = GlobalManagers::saveManager()) co_await save->DeleteSaveSlotData(save->slotIndex());
  // Looked up after the wait, so that no manager pointer is held across the suspension.
  LevelManager* levels = GlobalManagers::levelManager();
  if (GameFlowController* flows = levels ? levels->gameFlowController() : nullptr) flows->StartGameFlow(gameFlow);
}

}  // namespace

// Closes the screen first, then asks about the save data. "Yes" clears the current slot and then
// starts the flow; "No" starts it with the data kept. Both answers lead to the flow. The lambdas
// copy the name, as they may run long after this call has returned.
void DebugSettingsUIScreen::StartGameFlow(const std::string& gameFlow) {
  CloseScreen();
  MenuManager* menu = GlobalManagers::menuManager();
  auto start = [gameFlow] {
    LevelManager* levels = GlobalManagers::levelManager();
    if (GameFlowController* flows = levels ? levels->gameFlowController() : nullptr) flows->StartGameFlow(gameFlow);
  };
  // With no menu manager the question can't be shown, so the flow starts directly and the save
  // data is kept.
  if (!menu) return start();
  menu->DisplayDialogueWindow(
      "Clear Save Data?", "", "Yes", "No", [gameFlow] { ClearSlotAndStart(gameFlow); }, start);
}

// --- Building -----------------------------------------------------------------------------------

namespace {
constexpr engine::Vector2 kCardSize{1500, 960};
// Two of these cells and the 40 gap make 2 * 680 + 40 = 1400, which fits the card's width of 1500.
constexpr engine::Vector2 kCellSize{680, 58};

// The game flows shipped in the data folder, by name.
std::vector<std::string> ShippedGameFlows() {
  namespace fs = std::filesystem;
  std::vector<std::string> flows;
  // The error code selects the overloads of the filesystem calls that don't throw. A missing
  // folder gives an empty list, and an error part way ends the loop with the names found so far.
  std::error_code ec;
  const fs::path folder = fs::path(engine::Application::dataPath()) / "GameFlows";
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".asset") flows.push_back("GameFlows/" + it->path().filename().string());
  // Directory iteration has no defined order, so sorting keeps the buttons in the same order on
  // every platform.
  std::sort(flows.begin(), flows.end());
  return flows;
}

}  // namespace

DebugSettingsUIScreen* BuildDebugSettingsScreen(engine::Transform& parent) {
  engine::RectTransform* root = MenuLook::CreateFill(parent, "Debug Settings");
  // Deactivated before the screen component is added further down. Awake reads references that are
  // assigned only after AddComponent, so if it ran during that call it would find them empty and
  // connect nothing.
  root->gameObject()->SetActive(false);
  engine::RectTransform* dim = MenuLook::CreateFill(root->transform(), "Dim");
  MenuLook::AddPanel(*dim->gameObject(), MenuLook::kDim, 0, 0, MenuLook::kInk);
  engine::RectTransform* card = MenuLook::CreateRect(root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, kCardSize);
  MenuLook::AddPanel(*card->gameObject(), MenuLook::kPaper, 24, 3, MenuLook::kInk);
  engine::RectTransform* titleRect =
      MenuLook::CreateRect(card->transform(), "Title", {0.5f, 1}, {0, -50}, {kCardSize.x - 80, 64});
  engine::UIText* title =
      MenuLook::AddText(*titleRect->gameObject(), 42, engine::TextAnchor::MiddleCenter, MenuLook::kRingBlue);
  title->fontStyle = engine::UIText::UpperCase;
  // Two columns of switches, then a row of buttons.
  engine::RectTransform* grid =
      MenuLook::CreateRect(card->transform(), "Layout", {0.5f, 1}, {0, -100 - 330}, {2 * kCellSize.x + 40, 660});
  auto* group = grid->gameObject()->AddComponent<engine::GridLayoutGroup>();
  group->cellSize = kCellSize;
  group->spacing = {40, 8};
  group->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  group->constraintCount = 2;
  engine::Transform& cells = grid->transform();

  auto* screen = root->gameObject()->AddComponent<DebugSettingsUIScreen>();
  screen->m_TitleLocalizationTerm = PlatformSpecificValue<std::string>(std::string("Debug/Title"));
  screen->m_TitleText = title;
  screen->m_Layout = grid->gameObject();
  screen->m_DebugToggle = MenuScreensLook::CreateToggle(cells, "Debug Mode", "Debug/Debug Mode");
  screen->m_ShowFPSToggle = MenuScreensLook::CreateToggle(cells, "Show FPS", "Debug/Show FPS");
  screen->m_ShowDebugText = MenuScreensLook::CreateToggle(cells, "Show Debug Text", "Debug/Show Debug Text");
  screen->m_ShowArrowKeys = MenuScreensLook::CreateToggle(cells, "Show Arrow Keys", "Debug/Show Arrow Keys");
  screen->m_ShowInspector = MenuScreensLook::CreateToggle(cells, "Show Inspector", "Debug/Show Inspector");
  screen->m_ShowMapGraph = MenuScreensLook::CreateToggle(cells, "Show Map Graph", "Debug/Show Map Graph");
  screen->m_ShowActors = MenuScreensLook::CreateToggle(cells, "Show Actors", "Debug/Show Actors");
  screen->m_ShowPaperFolds = MenuScreensLook::CreateToggle(cells, "Show Paper Folds", "Debug/Show Paper Folds");
  screen->m_ShowPushHighlight =
      MenuScreensLook::CreateToggle(cells, "Show Push Highlight", "Debug/Show Push Highlight");
  screen->m_ShowSdkPanel = MenuScreensLook::CreateToggle(cells, "Show SDK Panel", "Debug/Show SDK Panel");
  screen->m_PerPaperCullingToggle =
      MenuScreensLook::CreateToggle(cells, "Per Paper Culling", "Debug/Per Paper Culling");
  screen->m_FrustrumCulling = MenuScreensLook::CreateToggle(cells, "Frustum Culling", "Debug/Frustum Culling");
  screen->m_UseLineHandlesToggle = MenuScreensLook::CreateToggle(cells, "Line Handles", "Debug/Line Handles");
  screen->m_UsePointHandlesToggle = MenuScreensLook::CreateToggle(cells, "Point Handles", "Debug/Point Handles");
  screen->m_HandleType = MenuScreensLook::CreateDropdown(cells, "Handle Type", "Debug/Handle Type");
  // The order of the options is the encoding that SetHandleType and CalculateHandleSetting use, so
  // entries can't be reordered or inserted here alone.
  screen->m_HandleType.Get()->options = {"None", "Lines", "Points", "Both"};
  screen->m_TargetFPS = MenuScreensLook::CreateDropdown(cells, "Target FPS", "Debug/Target FPS");
  // SetTargetFPS and TargetFPSIndex depend on these positions, not on the texts. A new rate has to
  // be added in all three places.
  screen->m_TargetFPS.Get()->options = {"30", "60", "Unlimited"};
  screen->m_PaperResolutionScaleSlider =
      MenuScreensLook::CreateSlider(cells, "Paper Resolution", "Debug/Paper Resolution");
  if (MenuSlider* s = screen->m_PaperResolutionScaleSlider.Get()) s->minValue = 0.25f, s->maxValue = 2;
  screen->m_QualitySlider = MenuScreensLook::CreateSlider(cells, "Quality", "Debug/Quality");
  // Not whole numbers: the quality is the value truncated (2.7 is 2).
  if (MenuSlider* s = screen->m_QualitySlider.Get()) s->minValue = 0, s->maxValue = 2.99f;

  // The buttons: the test, each game flow, back.
  engine::RectTransform* row =
      MenuLook::CreateRect(card->transform(), "Buttons", {0.5f, 0}, {0, 120}, {kCardSize.x - 80, 150});
  auto* rowGroup = row->gameObject()->AddComponent<engine::GridLayoutGroup>();
  rowGroup->cellSize = {330, 64};
  rowGroup->spacing = {14, 14};
  rowGroup->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  // Four columns take 4 * 330 + 3 * 14 = 1362 of the 1420 width, and two rows take 2 * 64 + 14 =
  // 142 of the 150 height. That leaves room for eight buttons: the test, Back and six game flows.
  rowGroup->constraintCount = 4;
  const engine::Vector2 buttonSize{330, 64};
  screen->m_TestDLLButton = MenuLook::CreateButton(row->transform(), "Test DLL", "Debug/Test DLL", buttonSize);
  for (const std::string& flow : ShippedGameFlows()) {
    // The label is the bare file name, so "GameFlows/Intro.asset" shows as "Intro", while the full
    // relative path is kept for starting the flow.
    const std::string name = std::filesystem::path(flow).stem().string();
    MenuButton* button = MenuLook::CreateButton(row->transform(), name, "", buttonSize);
    // The label is a file name with an empty term, not a text to translate, so localization is
    // turned off for this button.
    button->m_LocalizeText = false;
    if (engine::UIText* label = button->textMesh.Get()) label->SetText(name);
    screen->m_GameFlowButtons.push_back({flow, button});
  }
  screen->m_BackButton = MenuLook::CreateButton(row->transform(), "Back", "Back", buttonSize);
  return screen;
}

// Adds a button that opens the debug screen to the hub's column, just before Back. Returns null
// and changes nothing without a screen, a game manager, debug mode or a Back button with a parent.
// Debug mode is tested only at this call. Call it once per hub, since each call adds another
// button and enlarges the card again.
MenuButton* AddDebugSettingsEntry(SettingsUIScreen& hub, DebugSettingsUIScreen* screen) {
  const GameManager* game = GlobalManagers::gameManager();
  if (!screen || !game || !game->debugMode()) return nullptr;
  MenuButton* back = hub.m_BackButton.Get();
  engine::Transform* column = back ? back->transform().parent() : nullptr;
  if (!column) return nullptr;
  // One more button: the card grows by its height and spacing.
  engine::Vector2 added{0, 0};
  if (auto* rect = back->gameObject()->GetComponent<engine::RectTransform>()) added.y = rect->sizeDelta.y;
  if (auto* group = column->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) added.y += group->spacing;
  // Every rect from the column up to, but not including, the hub grows by the same amount, so the
  // containers around the column keep pace with it. With a 64 high button and a spacing of 14,
  // each becomes 78 taller; the width stays, as added.x is 0.
  for (engine::Transform* t = column; t && t != &hub.transform(); t = t->parent())
    if (auto* rect = t->gameObject()->GetComponent<engine::RectTransform>()) rect->sizeDelta = rect->sizeDelta + added;
  MenuButton* entry = MenuLook::CreateButton(*column, "Debug", "Debug/Title",
                                             back->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta);
  // Takes Back's place among the siblings, so that Back remains after it.
  entry->transform().SetSiblingIndex(int(back->transform().GetSiblingIndex()));
  // The handler keeps references instead of raw pointers and tests the target when clicked, so a
  // click does nothing if the debug screen no longer exists. The hub is passed along as the screen
  // the player came from.
  engine::Ref<DebugSettingsUIScreen> target(screen);
  engine::Ref<SettingsUIScreen> from(&hub);
  entry->onClick.Add(
      [target, from] {
        MenuManager* menu = GlobalManagers::menuManager();
        if (menu && target.Get()) menu->OpenScreen(target.Get(), from.Get());
      },
      &hub);
  return entry;
}
