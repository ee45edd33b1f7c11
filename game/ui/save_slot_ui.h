#pragma once
// The save slot screens. LoadGameUIScreen shows the three slots side by side; each SaveSlotUI panel
// shows its slot's summary (last level and checkpoint, play time, date of the last save, origami
// found) or that it is empty, or that it could not be read, with the actions that fit: load the
// slot, start a new game in it, delete it. Every action asks first in the confirmation window and
// the cancel comes back here. Choosing a slot is what selects the save slot the game saves into.
// SaveSlotText formats what both the panels and the conflict window show of a slot.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"
#include "game/core/platform_specific_value.h"
#include "game/core/save_records.h"
#include "game/ui/base_ui_screen.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine
class MenuButton;
class LoadGameUIScreen;
class OrigamiTable;

class SaveSlotText {
 public:
  struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0;
  };
  // The local date and time of 100-nanosecond ticks since 1 January of the year 1.
  static DateTime FromTicks(int64_t ticks);
  // Play time on a slot panel: the seconds brought to whole minutes (a half minute to the even
  // one), then "H:MM:SS" with "D:" in front when there are days (65 minutes give "1:05:00").
  static std::string PlayTime(float seconds);
  // Play time in the conflict window: "HHH:MM:SS", whole units, hours at least three digits.
  static std::string ConflictPlayTime(float seconds);
  // A slot panel's date: the language's short date, a space and its short time.
  static std::string SaveDate(int64_t ticks, const std::string& languageCode);
  // The conflict window's date: "DD <month term's translation> YYYY HH:MM".
  static std::string ConflictDate(int64_t ticks);
  // The term of the slot's last level: its name without "LevelReference".
  static std::string LevelTerm(const std::string& lastPlayedLevel);
  // The player's name of the slot's last level: the translation of its own term, else of its
  // world's (the level manager knows which), else "Unknown Level"'s; never the level's asset name.
  static std::string LevelName(const std::string& lastPlayedLevel);
  // The slot's last checkpoint in its last level, empty when the slot has no record of it.
  static std::string LastCheckpoint(const SaveRecords::SaveSlot& slot);
  // The origami of the catalogue the slot has found, of all the catalogue holds: "3/10".
  static std::string Collectables(const SaveRecords::SaveSlot& slot, const OrigamiTable& table);
};

class SaveSlotUI : public engine::Component {
  PF_OBJECT(SaveSlotUI, engine::Component)

 public:
  // What the panel shows.
  // Reading: not read yet; NotRead: the last read met a storage error; Unreadable: its bytes are no
  // save of this game (kept aside by the save manager).
  enum class Display { Empty, Filled, Reading, NotRead, Unreadable };

  int m_Index = 0;
  PlatformSpecificValue<std::string> m_LocalizationFontTerm{std::string("Font-Regular")};
  engine::Ref<engine::GameObject> m_FiledSlotUI, m_EmptySlotUI;
  engine::Ref<engine::UIText> m_SlotTitle, m_EmptyText;
  engine::Ref<engine::UIText> m_SaveTime, m_SaveDate, m_SaveLevelName, m_SaveLevelSection, m_SaveCollectables;
  engine::Ref<MenuButton> m_LoadButton, m_NewSaveButton, m_DeleteButton;
  engine::Ref<LoadGameUIScreen> m_Screen;

  bool hasSave() const { return m_HasSave; }
  Display display() const { return m_Display; }
  // Reads the slot from the save manager and shows it.
  void Setup();
  void SelectLoadButton();
  void LoadSaveSlot();
  void NewSlot();
  void DeleteSaveSlot();

  static void DeclareFields(engine::Fields<SaveSlotUI>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Localize(engine::UIText* text, const std::string& term) const;
  void Show(engine::UIText* text, const std::string& value) const;

  bool m_HasSave = false;
  Display m_Display = Display::Empty;
  engine::Subscriptions m_Subscriptions{this};  // the buttons and the language
};

class LoadGameUIScreen : public BaseUIScreen {
  PF_OBJECT(LoadGameUIScreen, BaseUIScreen)

 public:
  std::vector<engine::Ref<SaveSlotUI>> m_SaveSlotUI;

  // The slots are being read from the cloud (the screen asked when it opened).
  bool isReading() const { return m_Reading; }
  void RefreshSlots();
  // Reads the slots not known yet (never over a slot with unsaved changes, nor while the disk is
  // in use), so they are there when the screen opens; the screen asks too as it opens.
  void ReadSlotsIfUnknown();
  // Closes the screen and asks; the cancel reopens it.
  void Ask(const char* title, const char* text, const char* accept, std::function<void()> onAccept);
  // A slot is being played in a level: its panel offers neither load nor delete.
  static bool IsSlotInPlay(int index);

  void OnOpenScreen() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<LoadGameUIScreen>& f);

 private:
  // Reads the slots not known yet, then shows them.
  static engine::Task<> ReadSlots(engine::Ref<LoadGameUIScreen> screen);
  bool m_Reading = false;
};
