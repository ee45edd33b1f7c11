/*
 * Turns saved games into slot panels and runs the load, new-game and delete actions started from
 * them. The text helpers are pure formatting over a slot's data, apart from level and month names,
 * which go through localization. A panel's Setup derives its whole state afresh from the save
 * manager, so it runs again whenever the panel is enabled, the language changes or the slots have
 * been read. The screen owns the reading flag the panels look at, and it wraps every action in a
 * confirmation dialogue. The actions finish in coroutines that look their objects up again after
 * waiting.
 */
#include "game/ui/save_slot_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/async/wait.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_reference.h"
#include "game/save/save_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"

PF_REGISTER_TYPE(SaveSlotUI, "Project.SaveSlotUI", engine::Component)
PF_REGISTER_TYPE(LoadGameUIScreen, "Project.LoadGameUIScreen", BaseUIScreen)

// --- Texts ---

SaveSlotText::DateTime SaveSlotText::FromTicks(int64_t ticks) {
  // A tick is 100 nanoseconds: 10,000,000 a second times 60.
  constexpr int64_t kTicksPerMinute = 600'000'000;
  // Negative ticks count as 0, which comes out as 1 January of the year 1, 00:00. The clamp also
  // keeps the divisions below on non-negative numbers, where truncation equals rounding down.
  const int64_t minutes = std::max<int64_t>(0, ticks) / kTicksPerMinute;
  int64_t days = minutes / 1440;
  DateTime out;
  out.hour = int(minutes % 1440 / 60);
  out.minute = int(minutes % 60);
  // Days since 1 January of the year 1 to the civil date (proleptic Gregorian), counted from
  // 1 March of the year 0 so a leap day ends its year.
  days += 306;
  // The calendar repeats every 400 years, which is 146097 days. Tick 0 gives day 306, so era 0 and
  // day 306 of it.
  const int64_t era = days / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365: one per 1460 days, put back per 36524, taken
  // out again on the era's last day. That day, 146096, gives (146096 - 100 + 4 - 1) / 365 = 399;
  // without the last term it would spill into year 400.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months run from March as 0, and each five of them from there span 153 days. Day 306 gives 1532
  // / 153 = 10, which is January, and the day below becomes 306 - 306 + 1 = 1.
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  out.day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  out.month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  // January and February belong to the year that began the March before, so they need one more:
  // tick 0 ends as year 0 + 1 = 1.
  out.year = int(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
  return out;
}

// Rounds to whole minutes, so the seconds are always a literal 00. 90 s is 1.5 minutes and gives
// "0:02:00"; 150 s is 2.5 and gives "0:02:00" too. From 1440 minutes on, a day count goes in
// front: 90000 s gives "1:1:00:00", with the hour unpadded.
std::string SaveSlotText::PlayTime(float seconds) {
  const double minutes = std::nearbyint(double(std::max(0.0f, seconds)) / 60.0);  // ties to even
  const int64_t total = int64_t(minutes);
  const int64_t days = total / 1440, hours = total % 1440 / 60, mins = total % 60;
  if (days > 0) return engine::Format("{0}:{1}:{2:02}:00", days, hours, mins);
  return engine::Format("{0}:{1:02}:00", hours, mins);
}

// Unlike PlayTime this drops the fraction, keeps the seconds and lets the hours run past 24:
// 3725.9 s gives "001:02:05".
std::string SaveSlotText::ConflictPlayTime(float seconds) {
  const int64_t total = int64_t(std::max(0.0f, seconds));
  return engine::Format("{0:03}:{1:02}:{2:02}", total / 3600, total % 3600 / 60, total % 60);
}

std::string SaveSlotText::SaveDate(int64_t ticks, const std::string& languageCode) {
  const DateTime d = FromTicks(ticks);
  // A prefix test, so "en" and any longer code starting with it take the month-first, 12-hour
  // form.
  if (languageCode.rfind("en", 0) == 0) {
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 shows as 1 PM.
    const int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    return engine::Format("{0}/{1}/{2} {3}:{4:02} {5}", d.month, d.day, d.year, hour12, d.minute,
                          d.hour < 12 ? "AM" : "PM");
  }
  // Elsewhere the day comes first and the clock runs to 24.
  return engine::Format("{0:02}/{1:02}/{2} {3:02}:{4:02}", d.day, d.month, d.year, d.hour, d.minute);
}

std::string SaveSlotText::ConflictDate(int64_t ticks) {
  const DateTime d = FromTicks(ticks);
  // The month is looked up under a two-digit term, so March asks for "Month03".
  const std::string month = engine::LocalizationService::GetTranslation(engine::Format("Month{0:02}", d.month));
  return engine::Format("{0:02} {1} {2} {3:02}:{4:02}", d.day, month, d.year, d.hour, d.minute);
}

// Cuts every "LevelReference" out of the name, wherever it stands, so "ForestLevelReference"
// becomes "Forest". After a cut the search resumes at the same position, because the rest of the
// text has moved up to it.
std::string SaveSlotText::LevelTerm(const std::string& lastPlayedLevel) {
  std::string term = lastPlayedLevel;
  constexpr std::string_view kSuffix = "LevelReference";
  for (size_t at = term.find(kSuffix); at != std::string::npos; at = term.find(kSuffix, at))
    term.erase(at, kSuffix.size());
  return term;
}

// A slot with no last level gives an empty string before any lookup. Setup takes an empty result
// as having no checkpoint to show.
std::string SaveSlotText::LastCheckpoint(const SaveRecords::SaveSlot& slot) {
  SaveRecords::LevelReferenceData record;
  if (slot.gameData.lastPlayedLevel.empty()) return {};
  slot.levelsData.TryGetLevelReference(slot.gameData.lastPlayedLevel, record);
  return record.lastCheckpoint;
}

// Tries the stripped name as a term first, then the enum name of the level it refers to, and falls
// back to "Unknown Level". LevelEnum::Other is passed over because it identifies no particular
// level.
std::string SaveSlotText::LevelName(const std::string& lastPlayedLevel) {
  std::string name;
  const std::string term = LevelTerm(lastPlayedLevel);
  if (!term.empty() && engine::LocalizationService::TryGetTranslation(term, name)) return name;
  const LevelManager* levels = GlobalManagers::levelManager();
  const LevelReference* level = levels && !term.empty() ? levels->GetLevelReferenceByName(term) : nullptr;
  if (level && level->level() != LevelEnum::Other &&
      engine::LocalizationService::TryGetTranslation(ToString(level->level()), name))
    return name;
  return engine::LocalizationService::GetTranslation("Unknown Level");
}

// Counts each guid once and only if the table knows it as an origami. With A, A and B saved, B not
// in the table and a total of 10, the result is "1/10".
std::string SaveSlotText::Collectables(const SaveRecords::SaveSlot& slot, const OrigamiTable& table) {
  int found = 0;
  std::vector<std::string> counted;
  for (const std::string& guid : slot.levelsData.collectables)
    if (table.isOrigami(guid) && std::find(counted.begin(), counted.end(), guid) == counted.end()) {
      counted.push_back(guid);
      ++found;
    }
  return engine::Format("{0}/{1}", found, table.GetTotalOrigamiCount());
}

// --- Slot panel ---

void SaveSlotUI::DeclareFields(engine::Fields<SaveSlotUI>& f) {
  f.Add("m_Index", &SaveSlotUI::m_Index)
      .Add("m_LocalizationFontTerm", &SaveSlotUI::m_LocalizationFontTerm)
      .Add("m_FiledSlotUI", &SaveSlotUI::m_FiledSlotUI)
      .Add("m_EmptySlotUI", &SaveSlotUI::m_EmptySlotUI)
      .Add("m_SlotTitle", &SaveSlotUI::m_SlotTitle)
      .Add("m_EmptyText", &SaveSlotUI::m_EmptyText)
      .Add("m_SaveTime", &SaveSlotUI::m_SaveTime)
      .Add("m_SaveDate", &SaveSlotUI::m_SaveDate)
      .Add("m_SaveLevelName", &SaveSlotUI::m_SaveLevelName)
      .Add("m_SaveLevelSection", &SaveSlotUI::m_SaveLevelSection)
      .Add("m_SaveCollectables", &SaveSlotUI::m_SaveCollectables)
      .Add("m_LoadButton", &SaveSlotUI::m_LoadButton)
      .Add("m_NewSaveButton", &SaveSlotUI::m_NewSaveButton)
      .Add("m_DeleteButton", &SaveSlotUI::m_DeleteButton)
      .Add("m_Screen", &SaveSlotUI::m_Screen);
}

// The handlers capture this panel, so they are held in m_Subscriptions and cleared in OnDestroy.
// Buttons that are not assigned are skipped.
void SaveSlotUI::Awake() {
  if (MenuButton* b = m_LoadButton.Get()) m_Subscriptions.Add(b->onClick, [this] { LoadSaveSlot(); });
  if (MenuButton* b = m_NewSaveButton.Get()) m_Subscriptions.Add(b->onClick, [this] { NewSlot(); });
  if (MenuButton* b = m_DeleteButton.Get()) m_Subscriptions.Add(b->onClick, [this] { DeleteSaveSlot(); });
  m_Subscriptions.Add(engine::LocalizationService::onLanguageChanged, [this] { Setup(); });
}

void SaveSlotUI::OnDestroy() { m_Subscriptions.Clear(); }

void SaveSlotUI::OnEnable() { Setup(); }

void SaveSlotUI::Localize(engine::UIText* text, const std::string& term) const {
  TextUtils::ScaleText(TextScaleOptions(TextLevel::Subtext), text);
  TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(), term, text, false);
}

// The empty term goes in before the value is set, so the value is what the text ends up holding.
void SaveSlotUI::Show(engine::UIText* text, const std::string& value) const {
  // Numbers and dates are no terms: only the font is the language's.
  TextUtils::ScaleText(TextScaleOptions(TextLevel::Subtext), text);
  TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(), "", text, false);
  if (text) text->SetText(value);
}

void SaveSlotUI::Setup() {
  const SaveManager* save = GlobalManagers::saveManager();
  const LoadGameUIScreen* screen = m_Screen.Get();
  SaveRecords::SaveSlot slot;
  // A slot counts as filled only if it was fetched, is marked valid and carries the current save
  // version. The slot state is consulted only when one of these fails.
  m_HasSave = save && save->GetSaveSlot(m_Index, slot) && slot.valid && slot.version == SaveManager::k_Version;
  const SaveManager::SlotState state = save ? save->GetSlotState(m_Index) : SaveManager::SlotState::Unknown;
  if (m_HasSave)
    m_Display = Display::Filled;
  else if (state == SaveManager::SlotState::Unreadable)
    m_Display = Display::Unreadable;
  else if (state == SaveManager::SlotState::Unknown)
    m_Display = screen && screen->isReading() ? Display::Reading : Display::NotRead;
  else
    m_Display = Display::Empty;

  if (engine::UIText* title = m_SlotTitle.Get()) {
    TextUtils::ScaleText(TextScaleOptions(TextLevel::H3), title);
    TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(), "Save Slot", title, false);
    // The number is appended to the freshly localized title, so repeated calls do not pile numbers
    // up. Index 0 shows as 1.
    title->SetText(engine::Format("{0} {1}", title->text(), m_Index + 1));
  }
  if (engine::GameObject* o = m_FiledSlotUI.Get()) o->SetActive(m_HasSave);
  if (engine::GameObject* o = m_EmptySlotUI.Get()) o->SetActive(!m_HasSave);
  // The slot being played can be neither loaded nor deleted from here, while its new-game button
  // stays usable.
  const bool inPlay = LoadGameUIScreen::IsSlotInPlay(m_Index);
  // A slot that could not be read may hold a game: it is never offered for deletion or loading,
  // and a new game replaces it only once its bytes are kept aside (the save manager sees to it).
  if (MenuButton* b = m_LoadButton.Get()) b->SetInteractable(m_HasSave && !inPlay);
  if (MenuButton* b = m_DeleteButton.Get()) b->SetInteractable(m_HasSave && !inPlay);
  if (MenuButton* b = m_NewSaveButton.Get()) b->SetInteractable(true);
  if (!m_HasSave) {
    const char* term = m_Display == Display::Unreadable ? "Slot Unreadable"
                       : m_Display == Display::NotRead  ? "Slot Not Read"
                       : m_Display == Display::Reading  ? "Slot Reading"
                                                        : "Empty Slot";
    Localize(m_EmptyText.Get(), term);
    // Everything below reads the fetched slot, which holds no usable save on this path.
    return;
  }
  Show(m_SaveLevelName.Get(), SaveSlotText::LevelName(slot.gameData.lastPlayedLevel));
  // Without a record of the level the checkpoint line keeps what it showed.
  if (const std::string checkpoint = SaveSlotText::LastCheckpoint(slot); !checkpoint.empty())
    Localize(m_SaveLevelSection.Get(), checkpoint);
  else
    TextUtils::ScaleText(TextScaleOptions(TextLevel::Subtext), m_SaveLevelSection.Get());
  Localize(m_SaveTime.Get(), SaveSlotText::PlayTime(slot.gameData.timeSpent));
  Localize(m_SaveDate.Get(), SaveSlotText::SaveDate(slot.lastSave, engine::LocalizationService::currentLanguageCode()));
  if (const MenuManager* menu = GlobalManagers::menuManager())
    Show(m_SaveCollectables.Get(), SaveSlotText::Collectables(slot, menu->origamiTable()));
}

// Falls back to the new-game button when there is no save or loading is disabled, as it is for the
// slot in play. The choice rests on the last Setup, so that has to run first.
void SaveSlotUI::SelectLoadButton() {
  MenuManager* menu = GlobalManagers::menuManager();
  MenuButton* button = m_HasSave && m_LoadButton.Get() && m_LoadButton.Get()->IsInteractable() ? m_LoadButton.Get()
                                                                                               : m_NewSaveButton.Get();
  if (menu && button) menu->SelectMenuObject(button->gameObject());
}

namespace {

// The steps that outlive a click are plain functions over values (a lambda made inside a
// coroutine keeps its captures in the coroutine's frame).
engine::Task<> NewGameInSlot(int index, engine::Ref<LoadGameUIScreen> screen) {
  // The manager is fetched again after each wait, since it may have gone while this coroutine was
  // suspended. The screen is held as a Ref for the same reason; if it goes, the wait for reading
  // simply ends.
  SaveManager* save = GlobalManagers::saveManager();
  if (!save) co_return;
  // A slot still being read is read to the end first: what it holds decides.
  while (screen.Get() && screen.Get()->isReading()) co_await engine::NextFrame{};
  if (!(save = GlobalManagers::saveManager())) co_return;
  const bool created = co_await save->CreateNewSaveSlot(index);
  if (!(save = GlobalManagers::saveManager())) co_return;
  if (!created) {
    // Refused (the slot could not be read, or the disk was busy): the old game is not loaded in
    // its place; the player is back on the slots.
    engine::Log::Warning("Save slot {0}: no new game was started in it", index + 1);
    if (LoadGameUIScreen* s = screen.Get()) s->OpenScreen();
    co_return;
  }
  co_await save->LoadLastSaveInSlotAndRunGameflow(index);
}

engine::Task<> DeleteSlot(int index, engine::Ref<LoadGameUIScreen> screen) {
  SaveManager* save = GlobalManagers::saveManager();
  if (!save) co_return;
  // Reopening waits for the deletion to finish, so the screen does not come back while the slot is
  // still being removed.
  co_await save->DeleteSaveSlotData(index);
  if (LoadGameUIScreen* s = screen.Get()) s->OpenScreen();
}

}  // namespace

void SaveSlotUI::LoadSaveSlot() {
  LoadGameUIScreen* screen = m_Screen.Get();
  if (!screen) return;
  const int index = m_Index;
  // Captures only the index and finds the manager when the player accepts, so the callback does
  // not depend on this panel.
  screen->Ask("Load Slot Title", "Load Slot Warning", "Load", [index] {
    if (SaveManager* save = GlobalManagers::saveManager()) save->LoadLastSaveInSlotAndRunGameflow(index);
  });
}

void SaveSlotUI::NewSlot() {
  LoadGameUIScreen* screen = m_Screen.Get();
  if (!screen) return;
  const int index = m_Index;
  engine::Ref<LoadGameUIScreen> self = screen;
  screen->Ask("New Slot Title", "New Slot Warning", "Accept", [index, self] { NewGameInSlot(index, self); });
}

void SaveSlotUI::DeleteSaveSlot() {
  LoadGameUIScreen* screen = m_Screen.Get();
  if (!screen || !m_HasSave) return;
  const int index = m_Index;
  engine::Ref<LoadGameUIScreen> self = screen;
  screen->Ask("Delete Slot Title", "Delete Slot Warning", "Delete", [this, index, self] {
    // Cleared before the deletion ends: until the next Setup, SelectLoadButton already prefers the
    // new-game button and another DeleteSaveSlot returns early.
    m_HasSave = false;
    DeleteSlot(index, self);
  });
}

// --- Screen ---

void LoadGameUIScreen::DeclareFields(engine::Fields<LoadGameUIScreen>& f) {
  f.Add("m_SaveSlotUI", &LoadGameUIScreen::m_SaveSlotUI);
}

// Both conditions matter: outside a gameplay level the manager's current slot can still be loaded
// or deleted.
bool LoadGameUIScreen::IsSlotInPlay(int index) {
  const SaveManager* save = GlobalManagers::saveManager();
  const LevelManager* levels = GlobalManagers::levelManager();
  return save && levels && save->slotIndex() == index && levels->isInGameplayLevel();
}

void LoadGameUIScreen::RefreshSlots() {
  for (const auto& panel : m_SaveSlotUI)
    if (SaveSlotUI* p = panel.Get()) p->Setup();
}

// Static and working through a Ref, because the screen may be destroyed while the slots are read.
engine::Task<> LoadGameUIScreen::ReadSlots(engine::Ref<LoadGameUIScreen> screen) {
  SaveManager* save = GlobalManagers::saveManager();
  if (!save || !screen.Get()) co_return;
  // Set before the refresh, so panels with an unknown state show "Slot Reading" instead of "Slot
  // Not Read".
  screen.Get()->m_Reading = true;
  screen.Get()->RefreshSlots();
  co_await save->RetrieveAllSaveSlots();
  if (LoadGameUIScreen* s = screen.Get()) {
    s->m_Reading = false;
    s->RefreshSlots();
    // Selection is redone after the refresh because the first slot may now have a save to load. A
    // closed screen is left out, so it does not take the selection from whatever is shown instead,
    // such as a dialogue.
    if (s->isOpen()) s->OnChangeInputDevice();
  }
}

void LoadGameUIScreen::OnOpenScreen() {
  BaseUIScreen::OnOpenScreen();
  ReadSlotsIfUnknown();
}

void LoadGameUIScreen::ReadSlotsIfUnknown() {
  // Slots are read once (and again after a storage error): a slot with changes still unsaved is
  // never read over.
  const SaveManager* save = GlobalManagers::saveManager();
  // The m_Reading check keeps a reopened screen from starting a second read while one is running.
  if (save && !m_Reading && save->SlotsWantReading()) ReadSlots(this);
}

void LoadGameUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  const InputManager* input = GlobalManagers::inputManager();
  // The first slot's main action is chosen for a pad and for keys (a finger has no selection).
  if (!input || input->lastCursorMode() == InputManager::CursorMode::Touch) return;
  if (!m_SaveSlotUI.empty())
    if (SaveSlotUI* first = m_SaveSlotUI.front().Get()) first->SelectLoadButton();
}

// Closes this screen while the question is up. Only declining reopens it here; onAccept must
// decide what comes next, as DeleteSlot does by opening the screen itself.
void LoadGameUIScreen::Ask(const char* title, const char* text, const char* accept, std::function<void()> onAccept) {
  CloseScreen();
  MenuManager* menu = GlobalManagers::menuManager();
  if (!menu) return;
  engine::Ref<LoadGameUIScreen> self = this;
  menu->DisplayDialogueWindow(title, text, accept, "Return", std::move(onAccept), [self] {
    if (LoadGameUIScreen* screen = self.Get()) screen->OpenScreen();
  });
}
