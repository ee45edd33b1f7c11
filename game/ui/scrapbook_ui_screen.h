#pragma once
// The scrapbook: a carousel of the game's cutscenes, one ScrapbookElement card per cutscene's game
// flow, playable once that cutscene was seen. Dragging scrolls it (the nearest card becomes the
// chosen one), the carousel glides to the chosen card, which is drawn larger and upright, and the
// play button plays it after a confirmation. LevelSelectButton starts a game flow (at its
// checkpoint when it names one); LevelSelectionContainer groups the buttons of one world and
// enables those whose checkpoint a save slot has reached.

#include <limits>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/quaternion.h"
#include "engine/scene/component.h"
#include "game/core/save_records.h"
#include "game/levels/game_flow.h"
#include "game/levels/level_reference.h"
#include "game/ui/base_ui_screen.h"
#include "game/ui/menu_widgets.h"

namespace engine {
class UIText;
}

class ScrapbookElement : public MenuButton {
  PF_OBJECT(ScrapbookElement, MenuButton)

 public:
  std::string m_DescrptionLoc;
  engine::Ref<GameFlow> m_GameFlow;
  engine::Event<engine::Vector2> onDrag;
  engine::Event<> onBeginDrag, onEndDrag;

  GameFlow* gameFlow() const { return m_GameFlow.Get(); }
  float startPositionX() const { return m_StartXValue; }
  const engine::Quaternion& startRotation() const { return m_StartRotation; }
  bool isDragging() const { return m_IsDragging; }
  // Whether the cutscene the card's flow begins with was played before.
  bool IsPlayable() const;

  void BeginDrag();
  void Drag(engine::Vector2 movement);
  void EndDrag();
  void OnSelect(engine::BaseEventData& eventData) override;

  static void DeclareFields(engine::Fields<ScrapbookElement>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  float m_StartXValue = 0;
  engine::Quaternion m_StartRotation = engine::Quaternion::identity();
  bool m_IsDragging = false;
  engine::Subscriptions m_ClickSubscription{this};
};

class ScrapbookUIScreen : public BaseUIScreen {
  PF_OBJECT(ScrapbookUIScreen, BaseUIScreen)

 public:
  // Layout units a drag across the whole screen moves the carousel.
  static constexpr float kDragWidth = 800;
  // The chosen card's size, and the distance at which a card keeps its own size and rotation.
  static constexpr float kCentreScale = 1.15f;
  static constexpr float kFalloff = 200;
  static constexpr float kGlide = 18.420685f;

  engine::Ref<engine::UIText> m_DescriptionText, m_EmptyText;
  std::string m_DescriptionFontTerm = "Font-Regular";
  std::vector<engine::Ref<ScrapbookElement>> m_Cutscenes;
  engine::Ref<MenuButton> m_PlayButton;
  engine::ColorBlock m_BaseBlock, m_SelectedBlock;

  float offset() const { return m_Offset; }
  float maxOffset() const { return m_MaxOffset; }
  ScrapbookElement* selectedElement() const { return m_SelectedElement.Get(); }
  void SelectCard(ScrapbookElement* card);
  void CalculateMaxOffset();
  void OnDrag(engine::Vector2 movement);
  void OnBeginDrag() { m_Dragging = true; }
  void OnEndDrag();
  void PlayCutscene();
  // Moves, turns and sizes the cards for the current offset.
  void PlaceCards();

  void UpdateTextSize() override;
  void UpdateLocalization() override;
  void OnOpenScreen() override;
  void OnCloseScreen() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<ScrapbookUIScreen>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void UpdatePlayButton();

  float m_Offset = 0;
  float m_MaxOffset = 0;
  bool m_Dragging = false;
  engine::Ref<ScrapbookElement> m_SelectedElement;
  std::string m_DescriptionTextLoc;
  // The play button's click and the cards' drags.
  engine::Subscriptions m_ControlEvents{this};
};

class LevelSelectButton : public MenuButton {
  PF_OBJECT(LevelSelectButton, MenuButton)

 public:
  engine::Ref<GameFlow> m_Gameflow;
  std::string m_Checkpoint;

  GameFlow* gameFlow() const { return m_Gameflow.Get(); }
  const std::string& checkpoint() const { return m_Checkpoint; }
  void OnClick();

  static void DeclareFields(engine::Fields<LevelSelectButton>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_ClickSubscription{this};
};

class LevelSelectionContainer : public engine::Component {
  PF_OBJECT(LevelSelectionContainer, engine::Component)

 public:
  engine::Ref<LevelReference> m_LevelReference;

  LevelReference* levelReference() const { return m_LevelReference.Get(); }
  const std::string& GetLevelNameTerm() const { return m_LevelNameString; }
  const std::string& GetCollectablesString() const { return m_CollectablesString; }
  bool known() const { return m_Known; }
  const std::vector<engine::Ref<LevelSelectButton>>& buttons() const { return m_Buttons; }
  // Shows the container only when the slot knows its world, and enables the buttons whose
  // checkpoint the slot's record of the world has reached.
  void UpdateSaveInfo(const SaveRecords::SaveSlot& slot, bool hasSave);

  static void DeclareFields(engine::Fields<LevelSelectionContainer>& f);

 protected:
  void OnEnable() override;

 private:
  void FindButtons();

  std::string m_CollectablesString, m_LevelNameString;
  bool m_Known = false;
  std::vector<engine::Ref<LevelSelectButton>> m_Buttons;
};
