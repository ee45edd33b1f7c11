/*
 * Lets the player go back to a world the save has reached, from its first or its last checkpoint.
 * A card sets itself up whenever it is enabled: it begins as locked or unavailable and unlocks
 * when the current save slot holds a record with checkpoints for its world. A click closes the
 * screen and asks whether to load, restart or cancel; the start then reads the slot again and
 * hands the world's flow and a checkpoint to the flow controller. The screen chooses what the pad
 * starts on and shows a description until the selection moves away.
 */
#include "game/ui/world_select_ui_screen.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "game/input/input_manager.h"
#include "game/levels/game_flow.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_reference.h"
#include "game/save/save_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/origami_table.h"

PF_REGISTER_TYPE(WorldSelectUICard, "Project.WorldSelectUICard", MenuButton)
PF_REGISTER_TYPE(WorldSelectUIScreen, "Project.WorldSelectUIScreen", BaseUIScreen)

namespace {
// A slot that cannot be read, is not valid or has another save version counts as no save, so the
// cards stay locked. Use slot only when the result is true.
bool CurrentSlot(SaveRecords::SaveSlot& slot) {
  const SaveManager* save = GlobalManagers::saveManager();
  return save && save->GetSaveSlot(save->slotIndex(), slot) && slot.valid && slot.version == SaveManager::k_Version;
}
// A part on an object of its own is shown or hidden with it; the card's own background is only
// switched off, so the card stays up.
void Show(engine::Component* c, bool on) {
  if (!c) return;
  if (c->gameObject()->GetComponent<WorldSelectUICard>())
    c->SetEnabled(on);
  else
    c->gameObject()->SetActive(on);
}
}  // namespace

// --- Card ---

void WorldSelectUICard::DeclareFields(engine::Fields<WorldSelectUICard>& f) {
  f.Add("m_Level", &WorldSelectUICard::m_Level)
      .Add("m_HeaderText", &WorldSelectUICard::m_HeaderText)
      .Add("m_InfoText", &WorldSelectUICard::m_InfoText)
      .Add("m_LevelsText", &WorldSelectUICard::m_LevelsText)
      .Add("m_MissingIcon", &WorldSelectUICard::m_MissingIcon)
      .Add("m_Image", &WorldSelectUICard::m_Image)
      .Add("m_Background", &WorldSelectUICard::m_Background)
      .Add("m_Outline", &WorldSelectUICard::m_Outline);
}

void WorldSelectUICard::Awake() {
  MenuButton::Awake();
  m_ClickSubscription.Add(onClick, [this] { OpenLevel(); });
}

void WorldSelectUICard::OnDestroy() {
  m_ClickSubscription.Clear();
  MenuButton::OnDestroy();
}

void WorldSelectUICard::OnEnable() {
  MenuButton::OnEnable();
  // The save may have changed since the card was last up, so its state is worked out anew.
  Setup();
}

// Null when a manager is not there or the world has no flow, which Setup shows as Unavailable.
GameFlow* WorldSelectUICard::gameFlow() const {
  const LevelManager* levels = GlobalManagers::levelManager();
  const GameFlowController* flows = levels ? levels->gameFlowController() : nullptr;
  if (!flows) return nullptr;
  GameFlow* flow = flows->GetGameFlow(GameFlowPath(m_Level));
  // Only the world's own flow (the lookup also takes a flow whose name merely holds the path).
  return flow && flow->Name() == GameFlowPath(m_Level) ? flow : nullptr;
}

// The first match in the slot's order wins, and out is written only then. Records without
// checkpoints are passed over, so a caller can take the first checkpoint of what it gets.
bool WorldSelectUICard::FindRecord(const SaveRecords::SaveSlot& slot, LevelEnum level,
                                   SaveRecords::LevelReferenceData& out) {
  const LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return false;
  for (const SaveRecords::LevelReferenceData& record : slot.levelsData.GetLevels()) {
    if (!record.valid || record.checkpoints.empty()) continue;
    const LevelReference* reference = levels->GetLevelReferenceByName(record.levelName);
    if (reference && reference->level() == level) {
      out = record;
      return true;
    }
  }
  return false;
}

void WorldSelectUICard::Setup() {
  const bool endgame = m_Level == LevelEnum::Endgame;
  // The card is first put back to its locked look and opened up only further down, so nothing
  // stays from an earlier setup with another save. A locked endgame card also goes without its
  // missing icon, background and outline.
  SetInteractable(false);
  Show(m_HeaderText.Get(), false);
  Show(m_Image.Get(), false);
  Show(m_InfoText.Get(), false);
  Show(m_MissingIcon.Get(), !endgame);
  if (endgame) {
    Show(m_Background.Get(), false);
    Show(m_Outline.Get(), false);
  }
  m_TitleLocTerm.clear();
  m_State = gameFlow() ? CardState::Locked : CardState::Unavailable;
  // The levels of the world the game has, or that it has none yet.
  if (engine::UIText* levelsText = m_LevelsText.Get()) {
    std::string names;
    if (const LevelManager* levels = GlobalManagers::levelManager())
      for (int i = 0; i < levels->levelReferencesCount(); ++i)
        if (const LevelReference* r = levels->GetLevelReferenceByIndex(i);
            r && r->level() == m_Level && !r->isCutscene()) {
          std::string name = r->Name();
          engine::LocalizationService::TryGetTranslation(r->Name(), name);
          names += (names.empty() ? "" : ", ") + name;
        }
    // This call comes before SetText because it writes the label too: run afterwards with its
    // empty term, it could replace the names. The names are joined with commas, and cutscenes are
    // left out.
    TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(),
                            m_State == CardState::Unavailable ? "World Unavailable" : "", levelsText, false);
    if (m_State != CardState::Unavailable) levelsText->SetText(names);
    TextUtils::ScaleText(TextScaleOptions(TextLevel::Subtext), levelsText);
  }
  SaveRecords::SaveSlot slot;
  SaveRecords::LevelReferenceData record;
  // Only a world with a flow gets this far; an unavailable one stays shut even if the save has a
  // record for it.
  if (m_State == CardState::Locked && CurrentSlot(slot) && FindRecord(slot, m_Level, record)) {
    m_State = CardState::Unlocked;
    SetInteractable(true);
    Show(m_MissingIcon.Get(), false);
    Show(m_Image.Get(), true);
    Show(m_InfoText.Get(), true);
    Show(m_HeaderText.Get(), true);
    if (endgame) {
      Show(m_Background.Get(), true);
      Show(m_Outline.Get(), true);
    }
    // The level's enum name serves as the translation term of the title.
    m_TitleLocTerm = ToString(m_Level);
    const MenuManager* menu = GlobalManagers::menuManager();
    const OrigamiTable* table = menu ? &menu->origamiTable() : nullptr;
    // The text is the collected count over the total, such as 3/5, or 0/0 without a menu manager.
    if (engine::UIText* info = m_InfoText.Get())
      info->SetText(
          table ? engine::Format("{0}/{1}", table->GetOrigamiCollectedCount(m_Level), table->GetOrigamiCount(m_Level))
                : std::string("0/0"));
  }
  // The title term is settled by now, and it is empty for a card that did not unlock.
  UpdateLocalization();
  TextUtils::ScaleText(TextScaleOptions(TextLevel::H1), m_HeaderText.Get());
  TextUtils::ScaleText(TextScaleOptions(TextLevel::Text), m_InfoText.Get());
}

void WorldSelectUICard::UpdateLocalization() {
  TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(), m_TitleLocTerm, m_HeaderText.Get(), true);
  DoStateTransition(currentSelectionState(), true);
}

void WorldSelectUICard::OpenLevel() {
  MenuManager* menu = GlobalManagers::menuManager();
  WorldSelectUIScreen* screen = menu ? menu->worldSelectScreen() : nullptr;
  if (!menu) return;
  if (screen) screen->CloseScreen();
  // The window is answered later, when the card or the screen may be gone, so the callbacks hold
  // references and check them before use.
  engine::Ref<WorldSelectUICard> self = this;
  engine::Ref<WorldSelectUIScreen> from = screen;
  // Load goes on from the last checkpoint, Restart from the first, and Cancel brings back the
  // screen that was closed above.
  menu->DisplayDialogueWindow(
      "Load World Title", "Load World Warning", "Load", "Cancel", "Restart",
      [self] {
        if (WorldSelectUICard* card = self.Get()) card->StartWorld(false);
      },
      [from] {
        if (WorldSelectUIScreen* s = from.Get()) s->OpenScreen();
      },
      [self] {
        if (WorldSelectUICard* card = self.Get()) card->StartWorld(true);
      });
}

void WorldSelectUICard::StartWorld(bool restart) const {
  SaveRecords::SaveSlot slot;
  SaveRecords::LevelReferenceData record;
  // The save is read again at the moment of the answer; without a usable record nothing starts.
  if (!CurrentSlot(slot) || !FindRecord(slot, m_Level, record)) return;
  LevelManager* levels = GlobalManagers::levelManager();
  GameFlowController* flows = levels ? levels->gameFlowController() : nullptr;
  if (!flows) return;
  // With checkpoints A, B, C and B as the last one, loading gives B and restarting gives A. An
  // empty last checkpoint also gives A. The list has a first entry because FindRecord skips
  // records without checkpoints.
  const std::string checkpoint =
      restart || record.lastCheckpoint.empty() ? record.checkpoints.front() : record.lastCheckpoint;
  engine::Log::Info("World select: {0} of {1} at checkpoint '{2}'", restart ? "restart" : "load", ToString(m_Level),
                    checkpoint);
  // A world without its flow starts the save-error flow, as an empty flow does.
  flows->StartGameFlow(gameFlow(), checkpoint);
}

// --- Screen ---

void WorldSelectUIScreen::DeclareFields(engine::Fields<WorldSelectUIScreen>& f) {
  f.Add("m_DescriptionText", &WorldSelectUIScreen::m_DescriptionText);
}

WorldSelectUICard* WorldSelectUIScreen::GetCard(LevelEnum level) const {
  // Worlds count from 1 in the enum and cards from 0, so level 1 is card 0. Level 0 and levels
  // past the last world give null.
  const int i = int(level) - 1;
  return i >= 0 && i < kWorldCount ? m_Cards[size_t(i)].Get() : nullptr;
}

// Null when no level is current or when its level has no card.
WorldSelectUICard* WorldSelectUIScreen::GetCurrentWorldCard() const {
  const LevelManager* levels = GlobalManagers::levelManager();
  const LevelReference* current = levels ? levels->currentLevel() : nullptr;
  return current ? GetCard(current->level()) : nullptr;
}

void WorldSelectUIScreen::SelectBaseCard() {
  const InputManager* input = GlobalManagers::inputManager();
  MenuManager* menu = GlobalManagers::menuManager();
  // Only the pad needs a starting selection; after other input the current one is left alone.
  if (!input || !menu || !input->isLastCursorModeJoystick()) return;
  if (WorldSelectUICard* card = GetCurrentWorldCard())
    menu->SelectMenuObject(card->gameObject());
  else if (MenuButton* back = m_BackButton.Get())
    menu->SelectMenuObject(back->gameObject());
}

void WorldSelectUIScreen::OnSelectCard(const std::string& guid) {
  const MenuManager* menu = GlobalManagers::menuManager();
  // The selection is remembered here so that Update can tell when it has moved on.
  m_LastSelected.Remember();
  m_DescriptionTextLoc =
      menu && OrigamiTable::IsCollected(guid) ? menu->origamiTable().GetDescriptionLocTerm(guid) : std::string();
  UpdateLocalization();
}

void WorldSelectUIScreen::Update() {
  // Runs on each update but goes on only after the selection has left the remembered object.
  if (!m_LastSelected.MovedAway()) return;
  m_DescriptionTextLoc.clear();
  UpdateLocalization();
}

void WorldSelectUIScreen::UpdateTextSize() {
  BaseUIScreen::UpdateTextSize();
  TextUtils::ScaleText(TextScaleOptions(TextLevel::Text), m_DescriptionText.Get());
}

void WorldSelectUIScreen::UpdateLocalization() {
  BaseUIScreen::UpdateLocalization();
  TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(), m_DescriptionTextLoc, m_DescriptionText.Get(), false);
  // With no term the label is emptied by hand, so the last description does not linger.
  if (m_DescriptionTextLoc.empty())
    if (engine::UIText* t = m_DescriptionText.Get()) t->SetText("");
}

void WorldSelectUIScreen::OnOpenScreen() {
  BaseUIScreen::OnOpenScreen();
  // The selection is made once the base class has opened the screen.
  SelectBaseCard();
}

void WorldSelectUIScreen::OnCloseScreen() {
  BaseUIScreen::OnCloseScreen();
  // The term is dropped so that the next opening does not bring back the old description.
  m_DescriptionTextLoc.clear();
}

void WorldSelectUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  // A change to the pad while the screen is open needs a selection too; for other devices
  // SelectBaseCard returns early.
  SelectBaseCard();
}
