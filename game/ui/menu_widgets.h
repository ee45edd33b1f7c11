#pragma once
// The menu widgets: MenuButton, MenuToggle, MenuSlider, MenuDropdown on the toolkit's controls and
// the static MenuLabel. Each localises its label from a term and a font term, follows the menu
// text-size step, takes explicit neighbours from its DirectedNavigation, plays the menu manager's
// UI sounds and keeps the event system's selection in step with the pointer (hovering selects,
// leaving clears unless the pad selects menu elements by itself). MenuWidgetLink is the part they
// share: the two subscriptions and the state colours.
//
// SideMenuGroup slides its selector to the selected SideMenuSelectable entry.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/vector3.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/platform_specific_value.h"
#include "game/ui/menu_look.h"
#include "game/ui/text_utils.h"

namespace engine {
class DirectedNavigation;
class Graphic;
class Image;
class RectTransform;
class UIText;
}  // namespace engine

// The shared half of a menu widget.
class MenuWidgetLink {
 public:
  // The handlers are bound to `owner`, the widget.
  explicit MenuWidgetLink(const engine::Object* owner) : m_Subscriptions(owner) {}
  // Subscribes `localize` to the language change and `scale` to the menu text-scale change, once.
  void Subscribe(std::function<void()> localize, std::function<void()> scale);
  void Unsubscribe();
  // The colour of a state from a colour block (white for any other).
  static engine::Color StateColor(const engine::ColorBlock& block, engine::Selectable::SelectionState state);
  // Tints the graphics and the label for a state.
  static void Tint(engine::Selectable::SelectionState state, const engine::ColorBlock& colors,
                   const std::vector<engine::Ref<engine::Graphic>>& extra, engine::Graphic* image,
                   engine::UIText* label, const engine::ColorBlock* labelColors);
  static void PostSound(const std::string& sound);
  // The menu manager's select and submit sounds.
  static void PostSelectSound();
  static void PostSubmitSound();
  // Selects through the menu manager (which moves the UI cursor too), else the event system.
  static void SelectThroughMenu(engine::GameObject* object);
  // Leaving with the pointer clears the selection while the cursor is up; unless `always`, not
  // while the pad selects menu elements by itself.
  static void ClearOnExit(engine::GameObject* widget, bool always);
  // The input manager's cursor is held down (a hover then selects nothing).
  static bool CursorHeld();
  // A pointer coming over a control selects it when it moved there, or when nothing is selected: a
  // screen opening under a pointer at rest keeps its own first selection for the keys and pads.
  static bool HoverSelects(const engine::PointerEventData& eventData);
  static bool AutoSelect();
  // Clears the selection when `widget` holds it.
  static void ClearSelectionOf(engine::GameObject* widget);
  // Found on the widget's object at wake-up.
  static engine::DirectedNavigation* FindNavigation(engine::Component& widget);
  static void UpdateNavigation(engine::DirectedNavigation* navigation, engine::Selectable& widget);

  // One control shows the mark at a time: the selected one, or the one under the pointer while
  // nothing else is selected. A hover mark goes when the widget loses the selection (the keys took
  // it elsewhere) and comes back only when the pointer enters it again.
  engine::Selectable::SelectionState Shown(const engine::Selectable& widget,
                                           engine::Selectable::SelectionState state) const;
  void PointerEntered() { m_HoverShown = true; }
  void Deselected() { m_HoverShown = false; }

 private:
  engine::Subscriptions m_Subscriptions;
  bool m_Subscribed = false;
  bool m_HoverShown = true;
};

class MenuButton : public engine::Button {
  PF_OBJECT(MenuButton, engine::Button)

 public:
  bool m_LocalizeText = true;
  PlatformSpecificValue<std::string> m_LocalizationTerm{std::string()};
  PlatformSpecificValue<std::string> m_LocalizationFontTerm{std::string("Font-Regular")};
  std::vector<engine::Ref<engine::Graphic>> m_ExtraTargetGraphics;
  TextScaleOptions m_TextScaleOptions;
  engine::Ref<engine::UIText> textMesh;
  engine::ColorBlock textColor;
  bool deselectOnPointerExit = false;

  const std::vector<engine::Ref<engine::Graphic>>& GetExtraTargetGraphics() const { return m_ExtraTargetGraphics; }
  // The label's term, for a label that changes per request (the windows' buttons).
  void SetLocalizationTerm(const std::string& term) { m_LocalizationTerm = PlatformSpecificValue<std::string>(term); }
  virtual void OnTextScaleChange();
  virtual void UpdateLocalization();
  virtual void UpdateNavigation();

  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void OnSelect(engine::BaseEventData& eventData) override;
  void OnDeselect(engine::BaseEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnSubmit(engine::BaseEventData& eventData) override;

  static void DeclareFields(engine::Fields<MenuButton>& f);
  MenuButton();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DoStateTransition(SelectionState state, bool instant) override;

 private:
  engine::DirectedNavigation* m_DirectedNavigation = nullptr;
  MenuWidgetLink m_Link{this};
};

// The shared body of the toggle, the slider and the dropdown: a label from a term and a font term
// sized as the Text level, explicit neighbours, hover selection, the select sound and the state
// colours on the extra graphics and the label.
template <class Base>
class MenuTextControl : public Base {
 public:
  using SelectionState = engine::Selectable::SelectionState;

  bool m_LocalizeText = true;
  std::string m_LocalizationTerm;
  std::string m_LocalizationFontTerm = "Font-Regular";
  engine::Ref<engine::UIText> textMesh;
  engine::ColorBlock textColor = MenuLook::LabelColors();
  std::vector<engine::Ref<engine::Graphic>> m_ExtraTargetGraphics;

  virtual void UpdateLocalization() {
    if (!m_LocalizeText) return;
    TextUtils::LocalizeText(m_LocalizationFontTerm, m_LocalizationTerm, textMesh.Get(), false);
    this->DoStateTransition(this->currentSelectionState(), true);
  }
  virtual void UpdateNavigation() { MenuWidgetLink::UpdateNavigation(m_DirectedNavigation, *this); }
  virtual void UpdateTextScale() { TextUtils::ScaleText(TextScaleOptions(TextLevel::Text), textMesh.Get()); }

  void OnPointerEnter(engine::PointerEventData& eventData) override {
    m_Link.PointerEntered();
    Base::OnPointerEnter(eventData);
    if (this->IsInteractable() && !MenuWidgetLink::CursorHeld() && MenuWidgetLink::HoverSelects(eventData))
      MenuWidgetLink::SelectThroughMenu(this->gameObject());
  }
  void OnPointerExit(engine::PointerEventData& eventData) override {
    Base::OnPointerExit(eventData);
    MenuWidgetLink::ClearOnExit(this->gameObject(), true);
  }
  void OnSelect(engine::BaseEventData& eventData) override {
    Base::OnSelect(eventData);
    MenuWidgetLink::PostSelectSound();
  }
  void OnDeselect(engine::BaseEventData& eventData) override {
    m_Link.Deselected();
    Base::OnDeselect(eventData);
  }

 protected:
  MenuTextControl() { this->colors = MenuLook::ControlColors(); }
  void Awake() override {
    m_DirectedNavigation = MenuWidgetLink::FindNavigation(*this);
    Base::Awake();
  }
  void Start() override {
    m_Link.Subscribe([this] { UpdateLocalization(); }, [this] { UpdateTextScale(); });
    UpdateTextScale();
    UpdateLocalization();
  }
  void OnEnable() override {
    Base::OnEnable();
    UpdateNavigation();
  }
  void OnDestroy() override { m_Link.Unsubscribe(); }
  void DoStateTransition(SelectionState state, bool) override {
    state = m_Link.Shown(*this, state);
    MenuWidgetLink::Tint(state, this->colors, m_ExtraTargetGraphics, nullptr, textMesh.Get(), &textColor);
    Base::DoStateTransition(state, true);
  }

  engine::DirectedNavigation* m_DirectedNavigation = nullptr;
  MenuWidgetLink m_Link{this};
};

class MenuToggle : public MenuTextControl<engine::Toggle> {
  PF_OBJECT(MenuToggle, engine::Toggle)

 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnSubmit(engine::BaseEventData& eventData) override;

  static void DeclareFields(engine::Fields<MenuToggle>& f);
};

class MenuSlider : public MenuTextControl<engine::Slider> {
  PF_OBJECT(MenuSlider, engine::Slider)

 public:
  // The player let go of the slider (the audio settings are written then).
  engine::Event<> onFinishedInteracting;

  void OnPointerUp(engine::PointerEventData& eventData) override;

  static void DeclareFields(engine::Fields<MenuSlider>& f);

 protected:
  void OnDisable() override;
};

class MenuDropdown : public MenuTextControl<engine::Dropdown> {
  PF_OBJECT(MenuDropdown, engine::Dropdown)

 public:
  engine::Ref<engine::RectTransform> m_PropertyBox;
  // One font per option row; rows past the list take the caption's font.
  std::vector<std::string> optionsFonts;

  int ItemCreatedIndex() const { return m_ItemCreatedIndex; }
  void UpdateLocalization() override;
  void UpdateTextScale() override;

  void OnSubmit(engine::BaseEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

  static void DeclareFields(engine::Fields<MenuDropdown>& f);

 protected:
  void CreateItem(int index, engine::GameObject& row, engine::UIText& label) override;
  void OnDisable() override;
  // The state colour on the extra graphics and the box; the label keeps its own.
  void DoStateTransition(SelectionState state, bool instant) override;

 private:
  int m_ItemCreatedIndex = 0;
};

class MenuLabel : public engine::Component {
  PF_OBJECT(MenuLabel, engine::Component)

 public:
  std::string localizationTerm;
  std::string m_LocFontTerm = "Font-Regular";
  PlatformSpecificValue<std::string> m_LocalizationTerm{std::string()};
  PlatformSpecificValue<std::string> m_LocalizationFontTerm{std::string("Font-Regular")};
  engine::Ref<engine::UIText> textMesh;

  // The older single terms fill the platform terms that are empty.
  void OnBeforeSerialize();
  virtual void UpdateLocalization();

  static void DeclareFields(engine::Fields<MenuLabel>& f);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  MenuWidgetLink m_Link{this};
};

class SideMenuGroup : public engine::Component {
  PF_OBJECT(SideMenuGroup, engine::Component)

 public:
  engine::Ref<engine::RectTransform> selectorTransform;
  engine::Ref<engine::Image> selectorImage;

  void Select(engine::RectTransform* entry);
  void SelectElement(engine::RectTransform* entry);
  void SnapToElement(engine::RectTransform* entry);
  void Deselect();
  void ResetLastSelection() { m_LastElement = nullptr; }
  void UpdateTextScale();
  bool selected() const { return m_Selected; }
  engine::Vector3 currentPosition() const { return m_CurrentPosition; }
  engine::Vector3 targetPosition() const { return m_TargetPosition; }

  static void DeclareFields(engine::Fields<SideMenuGroup>& f);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool m_Selected = false;
  bool m_SnapTopPos = false;
  engine::Vector3 m_CurrentPosition, m_TargetPosition;
  bool m_AutoSelect = false;
  engine::Ref<engine::RectTransform> m_LastElement;
  engine::Subscriptions m_TextScaleSubscription{this};  // while enabled
};

class SideMenuSelectable : public engine::Component, public engine::ISelectHandler, public engine::IDeselectHandler {
  PF_OBJECT(SideMenuSelectable, engine::Component)

 public:
  void OnSelect(engine::BaseEventData& eventData) override;
  void OnDeselect(engine::BaseEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<SideMenuGroup> m_SideSelector;
};

// MenuDefaultSelection: the control selected when a menu scene shows, and again whenever nothing
// usable is selected and no window is up (after a window closes), so keys and a pad always have a
// place to start.
class MenuDefaultSelection : public engine::Component {
  PF_OBJECT(MenuDefaultSelection, engine::Component)

 protected:
  void Update() override;
};
