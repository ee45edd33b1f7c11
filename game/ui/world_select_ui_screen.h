#pragma once
// The world select: one WorldSelectUICard per world of the game. A card is unlocked once the
// current save slot holds a record of one of its world's levels with a checkpoint reached; it then
// shows the world's name, its levels and how many of its origami are found, and choosing it asks
// whether to load the world at its last checkpoint or restart it from its first, then starts the
// world's game flow ("GameFlow_" and the world's name) there. A world the game has no levels and no
// game flow for yet shows as not yet available.

#include <array>
#include <string>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "game/core/save_records.h"
#include "game/levels/level_enum.h"
#include "game/ui/base_ui_screen.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/selection_watch.h"

namespace engine {
class Image;
class UIText;
}  // namespace engine
class GameFlow;

class WorldSelectUICard : public MenuButton {
  PF_OBJECT(WorldSelectUICard, MenuButton)

 public:
  enum class CardState { Unavailable, Locked, Unlocked };

  LevelEnum m_Level = LevelEnum::Other;
  std::string m_TitleLocTerm;
  engine::Ref<engine::UIText> m_HeaderText, m_InfoText, m_LevelsText, m_MissingIcon;
  engine::Ref<engine::Image> m_Image, m_Background, m_Outline;

  CardState state() const { return m_State; }
  // The world's game flow; null while the game has none for it.
  GameFlow* gameFlow() const;
  static std::string GameFlowPath(LevelEnum level) { return std::string("GameFlow_") + ToString(level); }
  // The slot's record that unlocks the world: the first valid record of one of the world's levels
  // with a checkpoint. False for none.
  static bool FindRecord(const SaveRecords::SaveSlot& slot, LevelEnum level, SaveRecords::LevelReferenceData& out);
  void Setup();
  void OpenLevel();
  // Starts the world's flow at the record's last checkpoint (load) or its first (restart).
  void StartWorld(bool restart) const;
  void UpdateLocalization() override;

  static void DeclareFields(engine::Fields<WorldSelectUICard>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  CardState m_State = CardState::Unavailable;
  engine::Subscriptions m_ClickSubscription{this};
};

class WorldSelectUIScreen : public BaseUIScreen {
  PF_OBJECT(WorldSelectUIScreen, BaseUIScreen)

 public:
  static constexpr int kWorldCount = 10;

  engine::Ref<engine::UIText> m_DescriptionText;
  // The cards of Village (1) to Endgame (10), in that order.
  std::array<engine::Ref<WorldSelectUICard>, kWorldCount> m_Cards;
  engine::Event<const std::string&> onCardSelected;

  // The card of a world; null for Other and values out of range.
  WorldSelectUICard* GetCard(LevelEnum level) const;
  // The card of the world being played; null outside a level or in one of no world.
  WorldSelectUICard* GetCurrentWorldCard() const;
  void SelectBaseCard();
  void OnSelectCard(const std::string& guid);

  void UpdateTextSize() override;
  void UpdateLocalization() override;
  void OnOpenScreen() override;
  void OnCloseScreen() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<WorldSelectUIScreen>& f);

 protected:
  void Update() override;

 private:
  std::string m_DescriptionTextLoc;
  SelectionWatch m_LastSelected;
};
