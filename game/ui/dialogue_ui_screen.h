#pragma once
// The two modal windows the menu manager creates once and is the way to.
// DialogueUIScreen: the confirmation window: a title, a text and two or three buttons whose
// labels and actions the caller passes. An answer closes the window and then runs its action (so
// an action may open another screen); back and escape cancel; a window closed any other way counts
// as cancelled. A second request while one is open replaces it without running the first's cancel
// (the cancel of a request reopens the asking screen, which would then refuse the new window).
// DialogueSlotConflictUIScreen: the cloud-save conflict window: the two copies of a slot side by
// side (SaveSlotConflictUI panels); only a choice closes it, and it opens over any screen.

#include <functional>
#include <string>

#include "engine/base/subscriptions.h"
#include "game/core/save_records.h"
#include "game/ui/base_ui_screen.h"

class MenuButton;

class DialogueUIScreen : public BaseUIScreen {
  PF_OBJECT(DialogueUIScreen, BaseUIScreen)

 public:
  std::string m_DialogueFontLocTerm = "Font-Regular";
  std::string m_DialogueLocTerm;
  engine::Ref<engine::UIText> m_DescriptionText;
  engine::Ref<MenuButton> m_AcceptButton, m_CancelButton, m_OtherButton;

  void OpenDialogue(const std::string& title, const std::string& description, const std::string& accept,
                    const std::string& cancel, std::function<void()> onAccept, std::function<void()> onCancel);
  void OpenDialogue(const std::string& title, const std::string& description, const std::string& accept,
                    const std::string& cancel, const std::string& other, std::function<void()> onAccept,
                    std::function<void()> onCancel, std::function<void()> onOther);
  void OnAccept();
  void OnCancel();
  void OnOther();
  void AcceptDialogue() { OnAccept(); }
  void CancelDialogue() { OnCancel(); }
  bool hasPendingRequest() const { return m_OnAccept || m_OnCancel || m_OnOther; }

  void Back() override { OnCancel(); }
  void Escape() override { OnCancel(); }
  void UpdateTextSize() override;
  void UpdateLocalization() override;
  void OnOpenScreen() override;
  void OnCloseScreen() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<DialogueUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Request(const std::string& title, const std::string& description, const std::string& accept,
               const std::string& cancel, std::function<void()> onAccept, std::function<void()> onCancel);
  // Takes `action`, clears the request, closes, then runs what was taken.
  void Answer(std::function<void()>& action);

  std::function<void()> m_OnAccept, m_OnCancel, m_OnOther;
  engine::Subscriptions m_ButtonClicks{this};
};

// One copy of a slot in the conflict window: its last level and checkpoint, play time
// ("HHH:MM:SS"), date of the last save and origami found (or that it is empty), and the button that
// keeps it. The texts are filled when the window localises.
class SaveSlotConflictUI : public engine::Component {
  PF_OBJECT(SaveSlotConflictUI, engine::Component)

 public:
  engine::Ref<engine::GameObject> m_SlotInfo;
  engine::Ref<engine::UIText> m_SaveTime, m_SaveDate, m_SaveLevelName, m_SaveLevelSection, m_SaveCollectables;
  engine::Ref<engine::UIText> m_EmptyText;
  engine::Ref<MenuButton> m_SelectButton;
  std::function<void()> onSelect;

  bool hasSave() const { return m_HasSave; }
  void SetSaveData(const SaveRecords::SaveSlot& slot, const std::string& selectTerm);
  // Fills the panel from the slot it was given; an invalid slot hides the summary.
  void Setup();
  void UpdateLocalization();
  void SelectDefaultButton();

  static void DeclareFields(engine::Fields<SaveSlotConflictUI>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_Subscriptions{this};  // the select button and the language
  bool m_HasSave = false;
  SaveRecords::SaveSlot m_SaveSlot;
};

class DialogueSlotConflictUIScreen : public BaseUIScreen {
  PF_OBJECT(DialogueSlotConflictUIScreen, BaseUIScreen)

 public:
  std::string m_DialogueFontLocTerm = "Font-Regular";
  std::string m_DialogueLocTerm = "Cloud Conflict Warning";
  engine::Ref<engine::UIText> m_DescriptionText;
  engine::Ref<SaveSlotConflictUI> m_SlotA, m_SlotB;

  void OpenDialogue(const SaveRecords::SaveSlot& slotA, const SaveRecords::SaveSlot& slotB, const std::string& selectA,
                    const std::string& selectB, std::function<void(int)> onSelect);
  void OnSelectA() { Choose(0); }
  void OnSelectB() { Choose(1); }
  bool hasPendingChoice() const { return static_cast<bool>(m_OnSelect); }

  // The player must choose.
  void Back() override {}
  void Escape() override {}
  void UpdateLocalization() override;
  void OnOpenScreen() override;
  void OnCloseScreen() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<DialogueSlotConflictUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Choose(int index);
  std::function<void(int)> m_OnSelect;
};
