/*
 * Runs two windows that ask the player something: a confirmation with two or three answers, and a
 * choice between two save slots. Opening one stores its texts or slots and the caller's callbacks
 * first, because the open handlers draw from what is stored. An answer moves its callback into a
 * local, clears the stored ones, closes the window and only then runs it, so the callback may open
 * the same window again. A confirmation closed in another way runs its cancel callback. While
 * either window is up, the HUD's pause button is faded.
 */
#include "game/ui/dialogue_ui_screen.h"

#include <cmath>

#include "engine/base/format.h"
#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/host/game_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/ui/global_ui_elements_controller.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/save_slot_ui.h"

PF_REGISTER_TYPE(DialogueUIScreen, "Project.DialogueUIScreen", BaseUIScreen)
PF_REGISTER_TYPE(DialogueSlotConflictUIScreen, "Project.DialogueSlotConflictUIScreen", BaseUIScreen)
PF_REGISTER_TYPE(SaveSlotConflictUI, "Project.SaveSlotConflictUI", engine::Component)

void DialogueUIScreen::DeclareFields(engine::Fields<DialogueUIScreen>& f) {
  // m_DialogueLocTerm is not declared here, because Request sets it for each question; the slot
  // conflict window, which takes no description from its caller, does declare its own.
  f.Add("m_DialogueFontLocTerm", &DialogueUIScreen::m_DialogueFontLocTerm)
      .Add("m_DescriptionText", &DialogueUIScreen::m_DescriptionText)
      .Add("m_AcceptButton", &DialogueUIScreen::m_AcceptButton)
      .Add("m_CancelButton", &DialogueUIScreen::m_CancelButton)
      .Add("m_OtherButton", &DialogueUIScreen::m_OtherButton);
}

void DialogueSlotConflictUIScreen::DeclareFields(engine::Fields<DialogueSlotConflictUIScreen>& f) {
  f.Add("m_DialogueFontLocTerm", &DialogueSlotConflictUIScreen::m_DialogueFontLocTerm)
      .Add("m_DialogueLocTerm", &DialogueSlotConflictUIScreen::m_DialogueLocTerm)
      .Add("m_DescriptionText", &DialogueSlotConflictUIScreen::m_DescriptionText)
      .Add("m_SlotA", &DialogueSlotConflictUIScreen::m_SlotA)
      .Add("m_SlotB", &DialogueSlotConflictUIScreen::m_SlotB);
}

void SaveSlotConflictUI::DeclareFields(engine::Fields<SaveSlotConflictUI>& f) {
  f.Add("m_SlotInfo", &SaveSlotConflictUI::m_SlotInfo)
      .Add("m_SaveTime", &SaveSlotConflictUI::m_SaveTime)
      .Add("m_SaveDate", &SaveSlotConflictUI::m_SaveDate)
      .Add("m_SaveLevelName", &SaveSlotConflictUI::m_SaveLevelName)
      .Add("m_SaveLevelSection", &SaveSlotConflictUI::m_SaveLevelSection)
      .Add("m_SaveCollectables", &SaveSlotConflictUI::m_SaveCollectables)
      .Add("m_EmptyText", &SaveSlotConflictUI::m_EmptyText)
      .Add("m_SelectButton", &SaveSlotConflictUI::m_SelectButton);
}

namespace {
// The HUD's pause button fades while a window is up.
void SetGlobalUIFade(bool fade) {
  const MenuManager* menu = GlobalManagers::menuManager();
  // Without a menu manager or a HUD there is nothing to fade, and the call does nothing.
  if (GlobalUIElementsController* hud = menu ? menu->hud() : nullptr) hud->fadePauseButton = fade;
}
}  // namespace

// --- Confirmation window ---

void DialogueUIScreen::Awake() {
  BaseUIScreen::Awake();
  if (MenuButton* b = m_AcceptButton.Get()) m_ButtonClicks.Add(b->onClick, [this] { OnAccept(); });
  if (MenuButton* b = m_CancelButton.Get()) m_ButtonClicks.Add(b->onClick, [this] { OnCancel(); });
  if (MenuButton* b = m_OtherButton.Get()) m_ButtonClicks.Add(b->onClick, [this] { OnOther(); });
}

void DialogueUIScreen::OnDestroy() {
  // The click handlers capture this screen, so they are dropped before it goes.
  m_ButtonClicks.Clear();
  BaseUIScreen::OnDestroy();
}

// Shared by both OpenDialogue forms: fills in the texts and callbacks but neither opens the window
// nor touches the third button. The callbacks of a replaced request are dropped without being run.
void DialogueUIScreen::Request(const std::string& title, const std::string& description, const std::string& accept,
                               const std::string& cancel, std::function<void()> onAccept,
                               std::function<void()> onCancel) {
  // A request already showing is replaced: its cancel would reopen the screen that asked, and that
  // screen would pause the game under the new request.
  const bool replacing = gameObject()->activeSelf();
  m_OnAccept = nullptr;
  m_OnCancel = nullptr;
  m_OnOther = nullptr;
  m_TitleLocalizationTerm = PlatformSpecificValue<std::string>(title);
  m_DialogueLocTerm = description;
  if (MenuButton* b = m_AcceptButton.Get()) b->SetLocalizationTerm(accept);
  if (MenuButton* b = m_CancelButton.Get()) b->SetLocalizationTerm(cancel);
  m_OnAccept = std::move(onAccept);
  m_OnCancel = std::move(onCancel);
  // A window already up is not opened again, so OnOpenScreen will not refresh its texts; they are
  // refreshed here instead.
  if (replacing) {
    if (MenuButton* b = m_AcceptButton.Get()) b->UpdateLocalization();
    if (MenuButton* b = m_CancelButton.Get()) b->UpdateLocalization();
    UpdateLocalization();
  }
}

void DialogueUIScreen::OpenDialogue(const std::string& title, const std::string& description, const std::string& accept,
                                    const std::string& cancel, std::function<void()> onAccept,
                                    std::function<void()> onCancel) {
  const bool replacing = gameObject()->activeSelf();
  Request(title, description, accept, cancel, std::move(onAccept), std::move(onCancel));
  // An earlier question with three answers may have left this button showing.
  if (MenuButton* b = m_OtherButton.Get()) b->gameObject()->SetActive(false);
  if (!replacing) OpenScreen();
}

void DialogueUIScreen::OpenDialogue(const std::string& title, const std::string& description, const std::string& accept,
                                    const std::string& cancel, const std::string& other, std::function<void()> onAccept,
                                    std::function<void()> onCancel, std::function<void()> onOther) {
  const bool replacing = gameObject()->activeSelf();
  Request(title, description, accept, cancel, std::move(onAccept), std::move(onCancel));
  if (MenuButton* b = m_OtherButton.Get()) {
    b->SetLocalizationTerm(other);
    b->gameObject()->SetActive(true);
    if (replacing) b->UpdateLocalization();
  }
  // Must come after Request, which clears m_OnOther.
  m_OnOther = std::move(onOther);
  if (!replacing) OpenScreen();
}

// The argument is one of the three stored callbacks, passed by reference, so it has to be moved
// out before they are cleared.
void DialogueUIScreen::Answer(std::function<void()>& action) {
  std::function<void()> taken = std::move(action);
  // Cleared before CloseScreen because OnCloseScreen takes a remaining m_OnCancel for an
  // unanswered question: on accept, the caller would get cancel as well.
  m_OnAccept = nullptr;
  m_OnCancel = nullptr;
  m_OnOther = nullptr;
  CloseScreen();
  // Run last, so that a new question asked by the callback is not closed by this answer. An empty
  // callback just closes the window.
  if (taken) taken();
}

void DialogueUIScreen::OnAccept() { Answer(m_OnAccept); }
void DialogueUIScreen::OnCancel() { Answer(m_OnCancel); }
void DialogueUIScreen::OnOther() { Answer(m_OnOther); }

void DialogueUIScreen::UpdateTextSize() {
  BaseUIScreen::UpdateTextSize();
  TextUtils::ScaleText(TextScaleOptions(TextLevel::Text), m_DescriptionText.Get());
}

void DialogueUIScreen::UpdateLocalization() {
  TextUtils::LocalizeText(m_DialogueFontLocTerm, m_DialogueLocTerm, m_DescriptionText.Get(), false);
  BaseUIScreen::UpdateLocalization();
}

void DialogueUIScreen::OnOpenScreen() {
  LevelManager* levels = GlobalManagers::levelManager();
  if (levels && (levels->isLoadingScene() || levels->isUnloadingScene())) {
    // No question while a level changes: it is answered with cancel at once.
    std::function<void()> cancel = std::move(m_OnCancel);
    // Emptied before closing, so OnCloseScreen finds no cancel and it runs once, from the local
    // below.
    m_OnAccept = nullptr;
    m_OnCancel = nullptr;
    m_OnOther = nullptr;
    CloseScreen();
    if (cancel) cancel();
    // Leaves before the fade and the base class's opening, as this window is not to be shown.
    return;
  }
  SetGlobalUIFade(true);
  if (MenuButton* b = m_AcceptButton.Get()) b->UpdateLocalization();
  if (MenuButton* b = m_CancelButton.Get()) b->UpdateLocalization();
  // The third button is skipped while hidden: a question with two answers does not set its term,
  // which may be left from an earlier one.
  if (MenuButton* b = m_OtherButton.Get(); b && b->gameObject()->activeSelf()) b->UpdateLocalization();
  UpdateLocalization();
  BaseUIScreen::OnOpenScreen();
}

void DialogueUIScreen::OnCloseScreen() {
  SetGlobalUIFade(false);
  // Closed other than by a button: cancelled.
  if (m_OnCancel) {
    // Moved to a local and cleared before the call, so a callback that leads back here cannot run
    // it twice.
    std::function<void()> cancel = std::move(m_OnCancel);
    m_OnAccept = nullptr;
    m_OnCancel = nullptr;
    m_OnOther = nullptr;
    cancel();
  }
  BaseUIScreen::OnCloseScreen();
}

void DialogueUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  InputManager* input = GlobalManagers::inputManager();
  MenuManager* menu = GlobalManagers::menuManager();
  // Cancel is the default choice: selected for a pad (which selects menu elements by itself) and
  // for keys too, so arrows and Return answer; a finger has no selection to show.
  if (input && menu && (input->autoSelectMenuElements() || input->lastCursorMode() != InputManager::CursorMode::Touch))
    if (MenuButton* cancel = m_CancelButton.Get()) menu->SelectMenuObject(cancel->gameObject());
}

// --- Slot panel ---

void SaveSlotConflictUI::Awake() {
  if (MenuButton* b = m_SelectButton.Get())
    m_Subscriptions.Add(b->onClick, [this] {
      // Looked up at the click, not when subscribing, so the window can set or clear onSelect at
      // any later time.
      if (onSelect) onSelect();
    });
  // The panel's texts are finished strings, so a language change means building them again from
  // the stored slot.
  m_Subscriptions.Add(engine::LocalizationService::onLanguageChanged, [this] { Setup(); });
}

// The language event is static and outlives the panel; a handler left in it would call into a
// destroyed object.
void SaveSlotConflictUI::OnDestroy() { m_Subscriptions.Clear(); }

// Keeps a copy of the slot and draws nothing yet: the panel changes when Setup next runs, through
// UpdateLocalization as the window opens. A slot that is not valid is shown as empty.
void SaveSlotConflictUI::SetSaveData(const SaveRecords::SaveSlot& slot, const std::string& selectTerm) {
  m_HasSave = slot.valid;
  m_SaveSlot = slot;
  if (MenuButton* b = m_SelectButton.Get()) b->SetLocalizationTerm(selectTerm);
}

// Shows either the slot's details or the "Empty Slot" text, never both. It can be run again at any
// time, as it reads only the stored slot and the managers.
void SaveSlotConflictUI::Setup() {
  if (engine::GameObject* info = m_SlotInfo.Get()) info->SetActive(m_HasSave);
  if (engine::UIText* empty = m_EmptyText.Get()) {
    empty->gameObject()->SetActive(!m_HasSave);
    if (!m_HasSave) empty->SetText(engine::LocalizationService::GetTranslation("Empty Slot"));
  }
  // An empty slot has no game data to show, so the detail texts are left as they were.
  if (!m_HasSave) return;
  const SaveRecords::GameData& game = m_SaveSlot.gameData;
  auto set = [](const engine::Ref<engine::UIText>& text, const std::string& value) {
    if (engine::UIText* t = text.Get()) t->SetText(value);
  };
  set(m_SaveLevelName, SaveSlotText::LevelName(game.lastPlayedLevel));
  set(m_SaveLevelSection, SaveSlotText::LastCheckpoint(m_SaveSlot));
  set(m_SaveTime, SaveSlotText::ConflictPlayTime(game.timeSpent));
  set(m_SaveDate, SaveSlotText::ConflictDate(m_SaveSlot.lastSave));
  // The collectables line needs the menu manager's origami table; without a menu manager it keeps
  // its former text.
  if (const MenuManager* menu = GlobalManagers::menuManager())
    set(m_SaveCollectables, SaveSlotText::Collectables(m_SaveSlot, menu->origamiTable()));
}

void SaveSlotConflictUI::UpdateLocalization() {
  Setup();
  if (MenuButton* b = m_SelectButton.Get()) b->UpdateLocalization();
}

void SaveSlotConflictUI::SelectDefaultButton() {
  MenuManager* menu = GlobalManagers::menuManager();
  if (MenuButton* b = m_SelectButton.Get(); b && menu) menu->SelectMenuObject(b->gameObject());
}

// --- Conflict window ---

void DialogueSlotConflictUIScreen::Awake() {
  BaseUIScreen::Awake();
  if (SaveSlotConflictUI* a = m_SlotA.Get()) a->onSelect = [this] { OnSelectA(); };
  if (SaveSlotConflictUI* b = m_SlotB.Get()) b->onSelect = [this] { OnSelectB(); };
}

void DialogueSlotConflictUIScreen::OnDestroy() {
  // The panels are components of their own, and their onSelect captures this screen, so it is
  // cleared before the screen goes.
  if (SaveSlotConflictUI* a = m_SlotA.Get()) a->onSelect = nullptr;
  if (SaveSlotConflictUI* b = m_SlotB.Get()) b->onSelect = nullptr;
  BaseUIScreen::OnDestroy();
}

void DialogueSlotConflictUIScreen::OpenDialogue(const SaveRecords::SaveSlot& slotA, const SaveRecords::SaveSlot& slotB,
                                                const std::string& selectA, const std::string& selectB,
                                                std::function<void(int)> onSelect) {
  // Both slots are stored before the window is activated, because OnOpenScreen draws the panels
  // from them.
  if (SaveSlotConflictUI* a = m_SlotA.Get()) a->SetSaveData(slotA, selectA);
  if (SaveSlotConflictUI* b = m_SlotB.Get()) b->SetSaveData(slotB, selectB);
  m_OnSelect = std::move(onSelect);
  // Over any screen: a paused game does not refuse this window (the save waits on its answer).
  if (!gameObject()->activeSelf()) {
    gameObject()->SetActive(true);
  } else {
    // Activating an active object changes nothing, so the open handler is called directly to draw
    // the new slots.
    OnOpenScreen();
  }
}

// The same order as in DialogueUIScreen::Answer: take the callback, clear it, close, then run it
// with the chosen index, so the callback can safely ask again.
void DialogueSlotConflictUIScreen::Choose(int index) {
  std::function<void(int)> taken = std::move(m_OnSelect);
  m_OnSelect = nullptr;
  CloseScreen();
  if (taken) taken(index);
}

void DialogueSlotConflictUIScreen::UpdateLocalization() {
  if (engine::UIText* text = m_DescriptionText.Get())
    TextUtils::LocalizeText(m_DialogueFontLocTerm, m_DialogueLocTerm, text, false);
  BaseUIScreen::UpdateLocalization();
}

void DialogueSlotConflictUIScreen::OnOpenScreen() {
  SetGlobalUIFade(true);
  BaseUIScreen::OnOpenScreen();
  // This is where the slots given to OpenDialogue reach the panels' texts and button labels.
  if (SaveSlotConflictUI* a = m_SlotA.Get()) a->UpdateLocalization();
  if (SaveSlotConflictUI* b = m_SlotB.Get()) b->UpdateLocalization();
  UpdateLocalization();
}

void DialogueSlotConflictUIScreen::OnCloseScreen() {
  SetGlobalUIFade(false);
  BaseUIScreen::OnCloseScreen();
}

void DialogueSlotConflictUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  // Slot A's button is the default choice, selected whatever the input device, unlike the
  // confirmation, which leaves touch without a selection unless menu elements are selected
  // automatically.
  if (SaveSlotConflictUI* a = m_SlotA.Get()) a->SelectDefaultButton();
}
