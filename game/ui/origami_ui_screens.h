#pragma once
// The origami screens. OrigamiUIScreen, the collection, shows one world's origami at a time as a
// grid of OrigamiUICards (a found one with its picture and name, a missing one as a blank in the
// disabled colours) under LevelSelectionUIController, the world switcher, which starts on the world
// of the current slot's last save. OrigamiFoundUIScreen is the modal notice of one origami (its
// picture, name and description) with the way to the collection. OrigamiUIPopup slides in from a
// screen edge with a found origami's small picture, rests a moment in game time and slides out;
// clicking it opens the collection. The pictures are tiles in the origami's colour: the toolkit
// draws panels, not sprites, so the table's sprite names wait for a picture graphic.

#include <functional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/animation_curve.h"
#include "engine/scene/component.h"
#include "game/core/platform_specific_value.h"
#include "game/levels/game_flow.h"
#include "game/levels/level_enum.h"
#include "game/levels/level_reference.h"
#include "game/ui/base_ui_screen.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/selection_watch.h"

namespace engine {
class Image;
class ObjectTemplate;
class RectTransform;
class UIText;
}  // namespace engine

class OrigamiUICard : public MenuButton {
  PF_OBJECT(OrigamiUICard, MenuButton)

 public:
  engine::Ref<engine::UIText> m_HeaderText;
  engine::Ref<engine::Image> m_Image;
  engine::ColorBlock m_CustomBlock;
  std::string m_Guid;
  std::string m_TitleLocTerm;
  engine::Event<const std::string&> onSelected, onDeselect;

  // Shows a found origami (a non-empty identity) or the blank of a missing one.
  void Setup(const std::string& guid);
  void UpdateColors(bool active);
  void UpdateLocalization() override;

  void OnSelect(engine::BaseEventData& eventData) override;
  void OnDeselect(engine::BaseEventData& eventData) override;

  static void DeclareFields(engine::Fields<OrigamiUICard>& f);
};

class LevelSelectionUIController : public engine::Component {
  PF_OBJECT(LevelSelectionUIController, engine::Component)

 public:
  std::string m_LocalizationLevelNameFontTerm = "Font-Regular";
  engine::Ref<engine::UIText> m_LevelNameText, m_CollectableText;
  engine::Ref<MenuButton> m_PrevButton, m_NextButton;
  engine::ColorBlock m_CustomBlock;
  engine::Event<LevelReference*> onFeedLevelInfo;

  LevelReference* shownLevel() const;
  // Shows the world of the reference (City for none, Endgame or Other) and raises onFeedLevelInfo.
  void FeedLevelInfo(LevelReference* reference);
  void OnPrevLevelCommand();
  void OnNextLevelCommand();
  void UpdateLocalization();
  // The colours of an arrow: active, or the inactive look at an end of the range.
  void SetButtonColors(MenuButton* button, bool active);
  // Which world a step from `level` reaches, Other at an end (Village 1 to City 9).
  static LevelEnum Step(LevelEnum level, int direction);

  static void DeclareFields(engine::Fields<LevelSelectionUIController>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Ref<LevelReference> m_LastLevelReference;
  engine::Subscriptions m_Subscriptions{this};  // the arrows and the language
};

class OrigamiUIScreen : public BaseUIScreen {
  PF_OBJECT(OrigamiUIScreen, BaseUIScreen)

 public:
  engine::Ref<engine::GameObject> m_GridContainer;
  std::string m_DescriptionFontTerm = "Font-Regular", m_NameFontTerm = "Font-H1";
  engine::Ref<engine::UIText> m_OrigamiNameText, m_DescriptionText;
  engine::Ref<LevelSelectionUIController> m_LevelSelectionUI;

  const std::vector<engine::Ref<engine::GameObject>>& origamiList() const { return m_OrigamiList; }
  const std::string& nameTerm() const { return m_NameTextLoc; }
  const std::string& descriptionTerm() const { return m_DescriptionTextLoc; }
  void FeedCollectableInfo(LevelReference* reference);
  void OnSelectCard(const std::string& guid);

  void UpdateTextSize() override;
  void UpdateLocalization() override;
  void OnOpenScreen() override;
  void OnCloseScreen() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<OrigamiUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> m_OrigamiList;
  std::string m_NameTextLoc, m_DescriptionTextLoc;
  SelectionWatch m_LastSelected;
  engine::Subscriptions m_FeedSubscription{this};
};

class OrigamiFoundUIScreen : public BaseUIScreen {
  PF_OBJECT(OrigamiFoundUIScreen, BaseUIScreen)

 public:
  std::string m_DescriptionFontTerm = "Font-Regular", m_NameFontTerm = "Font-H1";
  engine::Ref<engine::UIText> m_NameText, m_DescriptionText;
  engine::Ref<MenuButton> m_SeeCollectionButton;
  engine::Ref<engine::Image> m_Origami;

  void Setup(const std::string& guid);
  void OpenOrigamiUIScreen();

  void OnOpenScreen() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<OrigamiFoundUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_ClickSubscription{this};
};

enum class NotificationPopupPosition {
  TopLeft = 0,
  TopRight = 1,
  TopCenter = 2,
  BottomLeft = 3,
  BottomRight = 4,
  BottomCenter = 5
};

class OrigamiUIPopup : public engine::Component {
  PF_OBJECT(OrigamiUIPopup, engine::Component)

 public:
  PlatformSpecificValue<std::string> m_TitleLocalizationTerm{std::string()};
  PlatformSpecificValue<std::string> m_LocalizationFontTerm{std::string("Font-H1")};
  NotificationPopupPosition m_Position = NotificationPopupPosition::TopCenter;
  engine::Ref<engine::UIText> m_TitleText;
  engine::Ref<engine::Image> m_Origami;
  engine::AnimationCurve m_AppearAnimation, m_HideAnimation;
  engine::Ref<MenuButton> m_Button;
  float m_PauseTime = 2.5f;

  bool appearing() const { return m_Appearing; }
  float stateValue() const { return m_StateValue; }
  void Open(const std::string& guid);
  void Show();
  void Hide();
  void OnClick();
  engine::Vector2 GetOutsidePos() const;
  void UpdateLocalization();

  static void DeclareFields(engine::Fields<OrigamiUIPopup>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Routine Appear();
  engine::Routine Disappear();
  void Place(const engine::AnimationCurve& curve, engine::Vector2 outside);
  engine::RectTransform* rectTransform() const;

  bool m_Appearing = false;
  float m_StateValue = 0;
  engine::RoutineHandle m_Routine;
  engine::Subscriptions m_Subscriptions{this};  // the button and the language
};

// The colour an origami's picture tile is drawn in, from its sprite name (the same name always
// gives the same colour); the blank of a missing one is paper.
engine::Color OrigamiTileColor(const std::string& spriteName);
