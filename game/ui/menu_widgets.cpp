/*
 * Gives the menus' buttons, toggles, sliders, dropdowns and labels their shared behaviour, and
 * moves a selector mark beside the chosen side menu entry. The controls extend the engine's own
 * and pass colours, sounds and selection through MenuWidgetLink, which also holds a widget's
 * subscriptions to language and text scale changes. Selection changes go through the menu manager
 * where there is one. In a side menu, SideMenuSelectable turns selection events into calls on its
 * SideMenuGroup, whose Update then moves the mark. Button and label subscribe in Start and must
 * unsubscribe in OnDestroy, since their callbacks hold a raw pointer to the widget.
 */
#include "game/ui/menu_widgets.h"

#include <cmath>

#include "engine/audio/audio_middleware.h"
#include "engine/base/time.h"
#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/directed_navigation.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/scene_object_utils.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/input/input_manager.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_look.h"
#include "game/ui/menu_manager.h"

// The types under PF_REGISTER_TYPE each have a DeclareFields below; the two under PF_DEFINE_TYPE
// have none.
PF_REGISTER_TYPE(MenuButton, "Project.MenuButton", engine::Button)
PF_REGISTER_TYPE(MenuToggle, "Project.MenuToggle", engine::Toggle)
PF_REGISTER_TYPE(MenuSlider, "Project.MenuSlider", engine::Slider)
PF_REGISTER_TYPE(MenuDropdown, "Project.MenuDropdown", engine::Dropdown)
PF_REGISTER_TYPE(MenuLabel, "Project.MenuLabel", engine::Component)
PF_REGISTER_TYPE(SideMenuGroup, "Project.SideMenuGroup", engine::Component)
PF_DEFINE_TYPE(SideMenuSelectable, "Project.SideMenuSelectable", engine::Component)
PF_DEFINE_TYPE(MenuDefaultSelection, "Project.MenuDefaultSelection", engine::Component)

using engine::Selectable;

// The list leaves out textColor, which the constructor fills from the menus' look.
void MenuButton::DeclareFields(engine::Fields<MenuButton>& f) {
  f.Add("m_LocalizeText", &MenuButton::m_LocalizeText)
      .Add("m_LocalizationTerm", &MenuButton::m_LocalizationTerm)
      .Add("m_LocalizationFontTerm", &MenuButton::m_LocalizationFontTerm)
      .Add("m_ExtraTargetGraphics", &MenuButton::m_ExtraTargetGraphics)
      .Add("m_TextScaleOptions", &MenuButton::m_TextScaleOptions)
      .Add("textMesh", &MenuButton::textMesh)
      .Add("deselectOnPointerExit", &MenuButton::deselectOnPointerExit);
}

void MenuToggle::DeclareFields(engine::Fields<MenuToggle>& f) {
  f.Add("m_LocalizeText", &MenuToggle::m_LocalizeText)
      .Add("m_LocalizationTerm", &MenuToggle::m_LocalizationTerm)
      .Add("m_LocalizationFontTerm", &MenuToggle::m_LocalizationFontTerm)
      .Add("textMesh", &MenuToggle::textMesh)
      .Add("m_ExtraTargetGraphics", &MenuToggle::m_ExtraTargetGraphics);
}

void MenuSlider::DeclareFields(engine::Fields<MenuSlider>& f) {
  f.Add("m_LocalizeText", &MenuSlider::m_LocalizeText)
      .Add("m_LocalizationTerm", &MenuSlider::m_LocalizationTerm)
      .Add("m_LocalizationFontTerm", &MenuSlider::m_LocalizationFontTerm)
      .Add("textMesh", &MenuSlider::textMesh)
      .Add("m_ExtraTargetGraphics", &MenuSlider::m_ExtraTargetGraphics);
}

void MenuDropdown::DeclareFields(engine::Fields<MenuDropdown>& f) {
  f.Add("m_LocalizationTerm", &MenuDropdown::m_LocalizationTerm)
      .Add("m_LocalizationFontTerm", &MenuDropdown::m_LocalizationFontTerm)
      .Add("m_LocalizeText", &MenuDropdown::m_LocalizeText)
      .Add("m_PropertyBox", &MenuDropdown::m_PropertyBox)
      .Add("optionsFonts", &MenuDropdown::optionsFonts)
      .Add("textMesh", &MenuDropdown::textMesh);
}

void MenuLabel::DeclareFields(engine::Fields<MenuLabel>& f) {
  f.Add("localizationTerm", &MenuLabel::localizationTerm)
      .Add("m_LocFontTerm", &MenuLabel::m_LocFontTerm)
      .Add("m_LocalizationTerm", &MenuLabel::m_LocalizationTerm)
      .Add("m_LocalizationFontTerm", &MenuLabel::m_LocalizationFontTerm)
      .Add("textMesh", &MenuLabel::textMesh);
}

void SideMenuGroup::DeclareFields(engine::Fields<SideMenuGroup>& f) {
  f.Add("selectorTransform", &SideMenuGroup::selectorTransform).Add("selectorImage", &SideMenuGroup::selectorImage);
}

// --- The shared half ---

void MenuWidgetLink::Subscribe(std::function<void()> localize, std::function<void()> scale) {
  // A second call is ignored, so a widget never reacts twice to one change. Subscribing again with
  // other callbacks needs Unsubscribe first.
  if (m_Subscribed) return;
  m_Subscribed = true;
  m_Subscriptions.Add(engine::LocalizationService::onLanguageChanged, std::move(localize));
  m_Subscriptions.Add(GlobalManagers::menuManager(), &MenuManager::onTextScaleChange, std::move(scale));
}

// Drops both subscriptions at once and lets Subscribe work again; calling it without a
// subscription does nothing.
void MenuWidgetLink::Unsubscribe() {
  if (!m_Subscribed) return;
  m_Subscribed = false;
  m_Subscriptions.Clear();
}

engine::Color MenuWidgetLink::StateColor(const engine::ColorBlock& block, Selectable::SelectionState state) {
  switch (state) {
    case Selectable::SelectionState::Normal: return block.normalColor;
    case Selectable::SelectionState::Highlighted: return block.highlightedColor;
    case Selectable::SelectionState::Pressed: return block.pressedColor;
    case Selectable::SelectionState::Selected: return block.selectedColor;
    case Selectable::SelectionState::Disabled: return block.disabledColor;
  }
  // Reached only for a value outside the five states; white leaves a graphic's own colours as they
  // are when multiplied in.
  return engine::Color::white();
}

// Sets the colours directly, with no fade. The extra graphics and the image share one colour; the
// label has its own block and is left alone unless both label and labelColors are given.
void MenuWidgetLink::Tint(Selectable::SelectionState state, const engine::ColorBlock& colors,
                          const std::vector<engine::Ref<engine::Graphic>>& extra, engine::Graphic* image,
                          engine::UIText* label, const engine::ColorBlock* labelColors) {
  const engine::Color c = StateColor(colors, state);
  for (const auto& g : extra)
    if (engine::Graphic* graphic = g.Get()) graphic->tint = c;
  if (image) image->tint = c;
  if (label && labelColors) label->tint = StateColor(*labelColors, state);
}

void MenuWidgetLink::PostSound(const std::string& sound) {
  // An empty event name means silence, as does running without audio middleware.
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance(); audio && !sound.empty())
    audio->PostEvent(sound);
}

bool MenuWidgetLink::CursorHeld() {
  const InputManager* input = GlobalManagers::inputManager();
  return input && input->cursorDown();
}

bool MenuWidgetLink::AutoSelect() {
  const InputManager* input = GlobalManagers::inputManager();
  return input && input->autoSelectMenuElements();
}

// Clears the selection only if this widget holds it, so a widget being hidden or left cannot take
// the selection from another.
void MenuWidgetLink::ClearSelectionOf(engine::GameObject* widget) {
  MenuManager* menu = GlobalManagers::menuManager();
  engine::EventSystem* system = engine::EventSystem::current();
  if (menu && system && system->currentSelectedGameObject() == widget) menu->SelectMenuObject(nullptr);
}

engine::DirectedNavigation* MenuWidgetLink::FindNavigation(engine::Component& widget) {
  return widget.GetComponent<engine::DirectedNavigation>();
}

void MenuWidgetLink::UpdateNavigation(engine::DirectedNavigation* navigation, Selectable& widget) {
  if (navigation) navigation->Apply(widget);
}

// Decides which state is drawn, which may differ from the control's real one. Only Highlighted is
// ever changed; it falls back to Normal so that two widgets do not look chosen at once.
Selectable::SelectionState MenuWidgetLink::Shown(const Selectable& widget, Selectable::SelectionState state) const {
  if (state != Selectable::SelectionState::Highlighted) return state;
  if (!m_HoverShown) return Selectable::SelectionState::Normal;
  const engine::EventSystem* system = engine::EventSystem::current();
  const engine::GameObject* selected = system ? system->currentSelectedGameObject() : nullptr;
  // Hover shows when nothing is selected or this widget is. With button A selected and the pointer
  // over B, B is drawn as Normal.
  return selected && selected != widget.gameObject() ? Selectable::SelectionState::Normal : state;
}

void MenuWidgetLink::PostSelectSound() {
  if (const MenuManager* menu = GlobalManagers::menuManager()) PostSound(menu->sfxUISelect());
}

void MenuWidgetLink::PostSubmitSound() {
  if (const MenuManager* menu = GlobalManagers::menuManager()) PostSound(menu->sfxUISubmit());
}

// A moving pointer may always take the selection. One at rest, such as when a screen opens beneath
// it, may do so only if nothing is selected, so it does not override a choice made by keys or
// gamepad.
bool MenuWidgetLink::HoverSelects(const engine::PointerEventData& eventData) {
  if (eventData.IsPointerMoving()) return true;
  const MenuManager* menu = GlobalManagers::menuManager();
  const engine::EventSystem* system = menu ? menu->eventSystem() : engine::EventSystem::current();
  return !system || !system->currentSelectedGameObject();
}

// Prefers the menu manager and falls back to the event system, so selection still works where no
// manager exists.
void MenuWidgetLink::SelectThroughMenu(engine::GameObject* object) {
  if (MenuManager* menu = GlobalManagers::menuManager())
    menu->SelectMenuObject(object);
  else if (engine::EventSystem* system = engine::EventSystem::current())
    system->SetSelectedGameObject(object);
}

// Keeps the selection while the cursor is held, even when `always` is set. Otherwise it is also
// kept when the input wants an element selected at all times, unless `always` overrides that.
void MenuWidgetLink::ClearOnExit(engine::GameObject* widget, bool always) {
  if (CursorHeld()) return;
  if (!always && AutoSelect()) return;
  ClearSelectionOf(widget);
}

// --- MenuButton ---

// The menus' look unless a screen sets its own.
MenuButton::MenuButton() {
  colors = MenuLook::ControlColors();
  textColor = MenuLook::LabelColors();
}

void MenuButton::Awake() {
  // Found once and kept, since OnEnable applies it each time; a button without the component keeps
  // null, which UpdateNavigation accepts.
  m_DirectedNavigation = MenuWidgetLink::FindNavigation(*this);
  engine::Button::Awake();
}

void MenuButton::Start() {
  // The subscriptions last until OnDestroy, not OnDisable, so they stay in place while the button
  // is hidden.
  m_Link.Subscribe([this] { UpdateLocalization(); }, [this] { OnTextScaleChange(); });
}

void MenuButton::OnEnable() {
  engine::Button::OnEnable();
  // Text size, wording and navigation are applied again on each enabling, so the button is right
  // even before Start has subscribed.
  OnTextScaleChange();
  UpdateLocalization();
  UpdateNavigation();
}

void MenuButton::OnDisable() {
  engine::Button::OnDisable();
  // Outside play the selection is left alone.
  if (GlobalManagers::isPlaying()) MenuWidgetLink::ClearSelectionOf(gameObject());
}

void MenuButton::OnDestroy() { m_Link.Unsubscribe(); }

void MenuButton::OnTextScaleChange() { TextUtils::ScaleText(m_TextScaleOptions, textMesh.Get()); }

void MenuButton::UpdateLocalization() {
  if (m_LocalizeText)
    TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(), m_LocalizationTerm.GetValue(), textMesh.Get(), false);
  // Runs even when the button does not localize its text, so each enabling and each language
  // change also redraws the state colours.
  DoStateTransition(currentSelectionState(), true);
}

void MenuButton::UpdateNavigation() { MenuWidgetLink::UpdateNavigation(m_DirectedNavigation, *this); }

void MenuButton::DoStateTransition(SelectionState state, bool instant) {
  // The state is filtered before tinting, and the base transition is not called: the button's look
  // comes wholly from Tint.
  state = m_Link.Shown(*this, state);
  MenuWidgetLink::Tint(state, colors, m_ExtraTargetGraphics, targetGraphic.Get(), textMesh.Get(), &textColor);
  (void)instant;
}

void MenuButton::OnPointerEnter(engine::PointerEventData& eventData) {
  // The link is told before the base call, so a transition started there already goes through
  // Shown with the hover known.
  m_Link.PointerEntered();
  engine::Button::OnPointerEnter(eventData);
  if (IsInteractable() && !MenuWidgetLink::CursorHeld() && MenuWidgetLink::HoverSelects(eventData))
    MenuWidgetLink::SelectThroughMenu(gameObject());
}

void MenuButton::OnPointerExit(engine::PointerEventData& eventData) {
  engine::Button::OnPointerExit(eventData);
  MenuWidgetLink::ClearOnExit(gameObject(), deselectOnPointerExit);
  // Leaving may have cleared the selection after the base call, so the colours are worked out once
  // more from the state as it now is.
  DoStateTransition(currentSelectionState(), false);
}

void MenuButton::OnSelect(engine::BaseEventData& eventData) {
  engine::Button::OnSelect(eventData);
  MenuWidgetLink::PostSelectSound();
}

void MenuButton::OnDeselect(engine::BaseEventData& eventData) {
  // Told first for the same reason as on entering: the base call may draw a new state through
  // Shown.
  m_Link.Deselected();
  engine::Button::OnDeselect(eventData);
}

void MenuButton::OnPointerClick(engine::PointerEventData& eventData) {
  engine::Button::OnPointerClick(eventData);
  MenuWidgetLink::PostSubmitSound();
}

void MenuButton::OnSubmit(engine::BaseEventData& eventData) {
  engine::Button::OnSubmit(eventData);
  MenuWidgetLink::PostSubmitSound();
}

// --- MenuToggle ---

void MenuToggle::OnPointerClick(engine::PointerEventData& eventData) {
  engine::Toggle::OnPointerClick(eventData);
  MenuWidgetLink::PostSubmitSound();
}

void MenuToggle::OnSubmit(engine::BaseEventData& eventData) {
  engine::Toggle::OnSubmit(eventData);
  MenuWidgetLink::PostSubmitSound();
}

// --- MenuSlider ---

void MenuSlider::OnDisable() {
  engine::Slider::OnDisable();
  if (GlobalManagers::menuManager()) MenuWidgetLink::ClearSelectionOf(gameObject());
}

void MenuSlider::OnPointerUp(engine::PointerEventData& eventData) {
  engine::Slider::OnPointerUp(eventData);
  engine::EventSystem* system = engine::EventSystem::current();
  // Raised on release rather than at each change of value, and only if the slider can be used and
  // still holds the selection. A listener can thus do costly work once per drag.
  if (IsInteractable() && system && system->currentSelectedGameObject() == gameObject()) onFinishedInteracting.Raise();
}

// --- MenuDropdown ---

void MenuDropdown::OnDisable() {
  engine::Dropdown::OnDisable();
  if (GlobalManagers::menuManager()) MenuWidgetLink::ClearSelectionOf(gameObject());
}

void MenuDropdown::DoStateTransition(SelectionState state, bool) {
  state = m_Link.Shown(*this, state);
  // The base gets the filtered state and always changes at once, whatever the caller asked. The
  // label arguments to Tint are null, so text colours are not touched here.
  engine::Dropdown::DoStateTransition(state, true);
  MenuWidgetLink::Tint(state, colors, m_ExtraTargetGraphics, targetGraphic.Get(), nullptr, nullptr);
}

void MenuDropdown::UpdateLocalization() {
  if (!m_LocalizeText) return;
  TextUtils::LocalizeText(m_LocalizationFontTerm, m_LocalizationTerm, textMesh.Get(), false);
  TextUtils::LocalizeText(m_LocalizationFontTerm, {}, captionText.Get(), false);
  // The state colours again on the next frame, when the dropdown is still there.
  engine::Ref<MenuDropdown> self = this;
  // Captures a Ref rather than `this`, which would dangle if the dropdown were destroyed before
  // the queue runs.
  MainThreadDispatcher::Enqueue([self] {
    if (MenuDropdown* d = self.Get()) d->DoStateTransition(d->currentSelectionState(), true);
  });
}

void MenuDropdown::UpdateTextScale() {
  TextUtils::ScaleText(TextScaleOptions(TextLevel::Text), textMesh.Get());
  MenuManager* menu = GlobalManagers::menuManager();
  const float size = menu ? menu->textFontSize() : float(MenuManager::DefaultFontSize(TextLevel::Text));
  // The caption and rows use the size cut to a whole number, while the box keeps the fraction. A
  // size of 36.8 gives a caption of 36, rows of 41 and a box 41.8 high.
  const int whole = static_cast<int>(size);
  if (engine::UIText* caption = captionText.Get()) caption->fontSize = caption->fontSizeMax = float(whole);
  rowHeight = float(whole) + 5;
  if (engine::RectTransform* box = m_PropertyBox.Get()) {
    box->anchoredPosition = {0, 0};
    box->SetSizeWithCurrentAnchors(1, size + 5);
  }
}

void MenuDropdown::CreateItem(int, engine::GameObject&, engine::UIText& label) {
  // Rows are made in option order each time the list opens: option i gets font i.
  if (!optionsFonts.empty() && m_ItemCreatedIndex < static_cast<int>(optionsFonts.size())) {
    // With three fonts and five options, rows 0 to 2 take fonts 0 to 2 and rows 3 and 4 take the
    // caption's font.
    TextUtils::SetFont(&label, optionsFonts[size_t(m_ItemCreatedIndex)]);
    ++m_ItemCreatedIndex;
  } else if (engine::UIText* caption = captionText.Get()) {
    TextUtils::SetFont(&label, caption->font);
  }
}

void MenuDropdown::OnSubmit(engine::BaseEventData& eventData) {
  // Must come before the base call, which may open the list and make its rows. Without it, a
  // second opening would carry on from the old index and give rows the wrong fonts.
  m_ItemCreatedIndex = 0;
  engine::Dropdown::OnSubmit(eventData);
  MenuWidgetLink::PostSubmitSound();
}

void MenuDropdown::OnPointerClick(engine::PointerEventData& eventData) {
  // The pointer path needs the same reset before the list can open.
  m_ItemCreatedIndex = 0;
  engine::Dropdown::OnPointerClick(eventData);
  MenuWidgetLink::PostSubmitSound();
}

// --- MenuLabel ---

void MenuLabel::OnBeforeSerialize() {
  // Fills a missing per-platform term from the plain string field. A term already set is kept, so
  // running this repeatedly changes nothing more.
  if (m_LocalizationTerm.elementCount() == 0 || m_LocalizationTerm.GetValue().empty())
    m_LocalizationTerm = PlatformSpecificValue<std::string>(localizationTerm);
  if (m_LocalizationFontTerm.elementCount() == 0 || m_LocalizationFontTerm.GetValue().empty())
    m_LocalizationFontTerm = PlatformSpecificValue<std::string>(m_LocFontTerm);
}

void MenuLabel::Start() {
  // UpdateLocalization reads only the per-platform terms, so they must be filled first, also for
  // labels built in code. The scale callback is empty because a label does not resize itself here.
  OnBeforeSerialize();
  m_Link.Subscribe([this] { UpdateLocalization(); }, [] {});
  UpdateLocalization();
}

void MenuLabel::OnEnable() {
  // Before Start the terms may still be unfilled; Start does the first update itself.
  if (IsStarted()) UpdateLocalization();
}

void MenuLabel::OnDestroy() { m_Link.Unsubscribe(); }

void MenuLabel::UpdateLocalization() {
  TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(), m_LocalizationTerm.GetValue(), textMesh.Get(), false);
}

// --- Side menu ---

void SideMenuGroup::Select(engine::RectTransform* entry) {
  engine::RectTransform* selector = selectorTransform.Get();
  // Without an entry or a selector nothing changes, not even the remembered entry.
  if (!entry || !selector) return;
  if (engine::Image* image = selectorImage.Get()) image->SetEnabled(true);
  const engine::Rect world = SceneObjectUtils::GetWorldRect(*entry);
  m_TargetPosition.y = entry->worldPosition().y;
  // Puts the mark's target one selector width left of the entry, in world units. An entry starting
  // at x 200 with a selector 40 wide at scale 0.5 gives 180.
  m_TargetPosition.x = world.xMin() - selector->size().x * selector->worldScale().x;
  // When the mark was hidden it appears straight at the entry instead of gliding in from its old
  // place.
  if (m_SnapTopPos) m_CurrentPosition = m_TargetPosition;
  m_LastElement = entry;
  m_Selected = true;
}

void SideMenuGroup::SnapToElement(engine::RectTransform* entry) {
  // Forces the jump even if the mark is visible; the flag lasts until the next Update works it out
  // again.
  m_SnapTopPos = true;
  Select(entry);
}

void SideMenuGroup::SelectElement(engine::RectTransform* entry) {
  if (!entry) return;
  MenuWidgetLink::SelectThroughMenu(entry->gameObject());
  // Selecting the entry can call back into Select and set a new target, so the position is copied
  // afterwards to skip the glide.
  m_CurrentPosition = m_TargetPosition;
}

void SideMenuGroup::Deselect() {
  // Hides the mark but keeps the last entry, so automatic selection can return to it.
  if (engine::Image* image = selectorImage.Get()) image->SetEnabled(false);
  m_Selected = false;
}

void SideMenuGroup::UpdateTextScale() {
  MenuManager* menu = GlobalManagers::menuManager();
  const float s = menu ? menu->menuTextScale() : 1;
  if (engine::RectTransform* selector = selectorTransform.Get()) selector->transform().localScale = {s, s, s};
}

void SideMenuGroup::Start() { Deselect(); }

void SideMenuGroup::OnEnable() {
  Deselect();
  m_TextScaleSubscription.Add(GlobalManagers::menuManager(), &MenuManager::onTextScaleChange,
                              [this] { UpdateTextScale(); });
  // Starts with nothing selected, which lets Update pick an entry itself when the input asks for
  // automatic selection.
  if (engine::EventSystem* system = engine::EventSystem::current()) system->SetSelectedGameObject(nullptr);
  UpdateTextScale();
}

void SideMenuGroup::OnDisable() {
  // Ends any glide under way, so the mark does not finish an old movement when the menu opens
  // again.
  m_CurrentPosition = m_TargetPosition;
  m_TextScaleSubscription.Clear();
}

// Handles automatic selection first, then moves the mark, then decides whether the next selection
// jumps or glides.
void SideMenuGroup::Update() {
  engine::EventSystem* system = engine::EventSystem::current();
  if (system && !system->currentSelectedGameObject() && MenuWidgetLink::AutoSelect()) m_AutoSelect = true;
  if (m_AutoSelect) {
    engine::RectTransform* entry = m_LastElement.Get();
    // Prefers the entry used last; on a first opening, or if that entry is gone, it takes the
    // first selectable found among the children.
    if (!entry)
      if (auto* first = gameObject()->GetComponentInChildren<SideMenuSelectable>())
        entry = first->GetComponent<engine::RectTransform>();
    if (entry) {
      SnapToElement(entry);
      SelectElement(entry);
    }
    m_AutoSelect = false;
  }
  if (m_Selected) {
    // Exponential easing gives the same speed at any frame rate: about 1% of the gap is left after
    // a quarter of a second, and a frame of 1/60 s covers about 26%. Unscaled time keeps it moving
    // while the game is paused.
    const float k = std::clamp(1 - std::exp(-18.420685f * engine::Time::unscaledDeltaTime()), 0.0f, 1.0f);
    m_CurrentPosition = m_CurrentPosition + (m_TargetPosition - m_CurrentPosition) * k;
  } else {
    m_CurrentPosition = m_TargetPosition;
  }
  if (engine::RectTransform* selector = selectorTransform.Get())
    selector->SetWorldPosition({m_CurrentPosition.x, m_CurrentPosition.y});
  engine::Image* image = selectorImage.Get();
  // Checked at the end of the frame. Going from one entry to the next hides and shows the mark
  // between two updates, so it still counts as visible and glides; a mark left hidden will jump.
  m_SnapTopPos = !image || !image->enabled();
}

void SideMenuSelectable::Awake() {
  // The search starts at the parent, so a group on this same object is not considered. An entry
  // with no group ignores selection events.
  if (engine::Transform* parent = transform().parent())
    m_SideSelector = parent->gameObject()->GetComponentInParent<SideMenuGroup>();
}

void SideMenuSelectable::OnSelect(engine::BaseEventData&) {
  if (SideMenuGroup* group = m_SideSelector.Get()) group->Select(GetComponent<engine::RectTransform>());
}

void SideMenuSelectable::OnDeselect(engine::BaseEventData&) {
  if (SideMenuGroup* group = m_SideSelector.Get()) group->Deselect();
}

// Checks every frame and gives the selection to its own object whenever it is lost, so keys and
// gamepad always have a starting point.
void MenuDefaultSelection::Update() {
  MenuManager* menu = GlobalManagers::menuManager();
  engine::EventSystem* system = engine::EventSystem::current();
  if (!menu || !system) return;
  const engine::GameObject* selected = system->currentSelectedGameObject();
  // A selected object that is hidden counts as no selection, since the player could neither see
  // nor use it.
  if (selected && selected->activeInHierarchy()) return;
  const DialogueUIScreen* window = menu->dialogueWindow();
  const DialogueSlotConflictUIScreen* conflict = menu->dialogueSaveConflictWindow();
  // While a dialogue or save conflict window is open, the selection is left to it.
  if ((window && window->isOpen()) || (conflict && conflict->isOpen())) return;
  menu->SelectMenuObject(gameObject());
}
