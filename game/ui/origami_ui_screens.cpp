/*
 * Shows origami in three ways: a grid of cards for one world at a time, a screen for a single
 * find, and a popup that slides in and out. The world switcher holds the shown level and raises
 * onFeedLevelInfo when it is fed one; the collection screen answers by rebuilding its cards, and a
 * selected card hands its identity back so the screen can fill in the name and description. The
 * collection screen must be subscribed before the switcher is enabled, since enabling raises the
 * first event. Terms and picture names come from the menu manager's table, which may be absent.
 */
#include "game/ui/origami_ui_screens.h"

#include <algorithm>
#include <functional>

#include "engine/base/time.h"
#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/list_pool.h"
#include "game/core/routine_starter.h"
#include "game/host/game_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_reference.h"
#include "game/save/save_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/origami_table.h"
#include "game/ui/progress_screens_look.h"

PF_REGISTER_TYPE(OrigamiUICard, "Project.OrigamiUICard", MenuButton)
PF_REGISTER_TYPE(LevelSelectionUIController, "Project.LevelSelectionUIController", engine::Component)
PF_REGISTER_TYPE(OrigamiUIScreen, "Project.OrigamiUIScreen", BaseUIScreen)
PF_REGISTER_TYPE(OrigamiFoundUIScreen, "Project.OrigamiFoundUIScreen", BaseUIScreen)
PF_REGISTER_TYPE(OrigamiUIPopup, "Project.OrigamiUIPopup", engine::Component)

namespace {
// The pointer leads into the menu manager, so callers fetch it for each use and do not keep it.
// Null means there is no menu manager.
const OrigamiTable* Table() {
  const MenuManager* menu = GlobalManagers::menuManager();
  return menu ? &menu->origamiTable() : nullptr;
}
// Moves the selection only when the joystick was the last cursor mode, so opening a screen with
// the mouse leaves the selection as it is.
void SelectIfJoystick(engine::GameObject* object) {
  const InputManager* input = GlobalManagers::inputManager();
  MenuManager* menu = GlobalManagers::menuManager();
  if (menu && object && input && input->isLastCursorModeJoystick()) menu->SelectMenuObject(object);
}
// The selectable colours of an active element or of an inactive one, from a source block.
engine::ColorBlock ActiveColors(const engine::ColorBlock& custom, bool active, float multiplier, float fade) {
  engine::ColorBlock block;
  block.normalColor = active ? engine::Color::white() : custom.disabledColor;
  block.highlightedColor = active ? engine::Color::white() : custom.disabledColor;
  // An inactive element rests in the disabled colour but takes the highlighted one when pressed or
  // selected, so it still shows where the selection is.
  block.pressedColor = active ? custom.pressedColor : custom.highlightedColor;
  block.selectedColor = active ? custom.selectedColor : custom.highlightedColor;
  block.disabledColor = custom.disabledColor;
  block.colorMultiplier = multiplier;
  block.fadeDuration = fade;
  return block;
}
}  // namespace

// Stands in for the picture with a flat tone picked by the sprite name. The same name gives the
// same tone throughout a run, but std::hash promises nothing across runs or standard libraries, so
// the result must not be saved.
engine::Color OrigamiTileColor(const std::string& spriteName) {
  if (spriteName.empty()) return MenuLook::kPaperShade;
  const size_t hash = std::hash<std::string>{}(spriteName);
  constexpr engine::Color kTones[] = {
      {0.78f, 0.33f, 0.29f, 1}, {0.25f, 0.48f, 0.66f, 1}, {0.36f, 0.58f, 0.35f, 1},
      {0.85f, 0.62f, 0.24f, 1}, {0.55f, 0.38f, 0.62f, 1}, {0.22f, 0.55f, 0.55f, 1},
  };
  // A hash of 20 gives 20 % 6 = 2, the third tone. Different names can share a tone.
  return kTones[hash % std::size(kTones)];
}

// --- Card ---

void OrigamiUICard::DeclareFields(engine::Fields<OrigamiUICard>& f) {
  f.Add("m_HeaderText", &OrigamiUICard::m_HeaderText).Add("m_Image", &OrigamiUICard::m_Image);
}

// An empty identity makes the card of an origami not yet found: paper shade, no title term and the
// inactive colours. The colours are replaced before any state change, so that the change draws
// from the new block.
void OrigamiUICard::Setup(const std::string& guid) {
  m_Guid = guid;
  const OrigamiTable* table = Table();
  if (!guid.empty()) {
    UpdateColors(true);
    if (engine::Image* image = m_Image.Get())
      image->color = OrigamiTileColor(table ? table->GetSpriteBig(guid) : std::string());
    m_TitleLocTerm = table ? table->GetNameLocTerm(guid) : std::string();
    SetInteractable(true);
  } else {
    UpdateColors(false);
    if (engine::Image* image = m_Image.Get()) image->color = OrigamiTileColor(std::string());
    m_TitleLocTerm.clear();
    // Only the disabled look is applied here; the interactable flag is not touched.
    DoStateTransition(SelectionState::Disabled, true);
  }
  // The text is redone last because both branches have just changed the title term.
  UpdateLocalization();
  OnTextScaleChange();
}

void OrigamiUICard::UpdateColors(bool active) {
  // The colours are derived from m_CustomBlock, which stays unchanged, so switching back and forth
  // never builds on an earlier result. The multiplier and fade are carried over from the current
  // block.
  colors = ActiveColors(m_CustomBlock, active, colors.colorMultiplier, colors.fadeDuration);
}

void OrigamiUICard::UpdateLocalization() {
  if (engine::UIText* header = m_HeaderText.Get())
    TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(), m_TitleLocTerm, header, true);
  // The question mark is written after LocalizeText, which would otherwise have the last word on
  // the header.
  if (m_TitleLocTerm.empty())
    if (engine::UIText* header = m_HeaderText.Get()) header->SetText("?");
}

void OrigamiUICard::OnSelect(engine::BaseEventData& eventData) {
  MenuButton::OnSelect(eventData);
  // The identity is empty for a card set up as not found, so listeners must accept an empty
  // string.
  onSelected.Raise(m_Guid);
}

void OrigamiUICard::OnDeselect(engine::BaseEventData& eventData) {
  MenuButton::OnDeselect(eventData);
  onDeselect.Raise(m_Guid);
}

// --- World switcher ---

void LevelSelectionUIController::DeclareFields(engine::Fields<LevelSelectionUIController>& f) {
  f.Add("m_LocalizationLevelNameFontTerm", &LevelSelectionUIController::m_LocalizationLevelNameFontTerm)
      .Add("m_LevelNameText", &LevelSelectionUIController::m_LevelNameText)
      .Add("m_CollectableText", &LevelSelectionUIController::m_CollectableText)
      .Add("m_PrevButton", &LevelSelectionUIController::m_PrevButton)
      .Add("m_NextButton", &LevelSelectionUIController::m_NextButton);
}

void LevelSelectionUIController::Awake() {
  if (MenuButton* b = m_PrevButton.Get()) m_Subscriptions.Add(b->onClick, [this] { OnPrevLevelCommand(); });
  if (MenuButton* b = m_NextButton.Get()) m_Subscriptions.Add(b->onClick, [this] { OnNextLevelCommand(); });
  // The subscriptions last from Awake to OnDestroy, so a language change is handled while the
  // switcher is disabled too. Before a level has been fed, UpdateLocalization simply returns.
  m_Subscriptions.Add(engine::LocalizationService::onLanguageChanged, [this] { UpdateLocalization(); });
}

void LevelSelectionUIController::OnDestroy() { m_Subscriptions.Clear(); }

void LevelSelectionUIController::OnEnable() {
  // Each opening starts on the world of the last save.
  const SaveManager* save = GlobalManagers::saveManager();
  const LevelManager* levels = GlobalManagers::levelManager();
  SaveRecords::SaveSlot slot;
  LevelReference* reference = nullptr;
  // With no manager, no readable slot or no level of that name, the reference stays null and
  // FeedLevelInfo picks the world.
  if (save && levels && save->GetSaveSlot(save->slotIndex(), slot))
    reference = levels->GetLevelReferenceByName(slot.gameData.lastPlayedLevel);
  FeedLevelInfo(reference);
}

LevelReference* LevelSelectionUIController::shownLevel() const { return m_LastLevelReference.Get(); }

// Gives the neighbouring world, or Other past either end: Village with -1 and City with 1 both
// give Other. It relies on the worlds having consecutive enum values from Village to City.
LevelEnum LevelSelectionUIController::Step(LevelEnum level, int direction) {
  const int next = int(level) + direction;
  return next >= int(LevelEnum::Village) && next <= int(LevelEnum::City) ? LevelEnum(next) : LevelEnum::Other;
}

// Chooses the world to show, refreshes the switcher's own texts and then tells the listeners. The
// event is raised even when the same world is fed again, which is how each opening gets a new
// grid.
void LevelSelectionUIController::FeedLevelInfo(LevelReference* reference) {
  const LevelManager* levels = GlobalManagers::levelManager();
  // Endgame and Other are not worlds the switcher can show, so they count as no reference and City
  // is used in their place.
  if (!reference || reference->level() == LevelEnum::Endgame || reference->level() == LevelEnum::Other)
    reference = levels ? levels->GetLevelReferenceByLevel(LevelEnum::City) : nullptr;
  // Village is the last resort, used only when nothing has been shown yet and City has no
  // reference either.
  if (!m_LastLevelReference.Get()) {
    m_LastLevelReference =
        reference ? reference : (levels ? levels->GetLevelReferenceByLevel(LevelEnum::Village) : nullptr);
  } else if (reference) {
    m_LastLevelReference = reference;
  } else {
    // With nothing to replace it, the world already shown stays and no event is raised.
    return;
  }
  UpdateLocalization();
  onFeedLevelInfo.Raise(m_LastLevelReference.Get());
}

void LevelSelectionUIController::OnPrevLevelCommand() {
  const LevelReference* shown = m_LastLevelReference.Get();
  const LevelManager* levels = GlobalManagers::levelManager();
  const LevelEnum to = shown ? Step(shown->level(), -1) : LevelEnum::Other;
  // At the first world Step gives Other and the click does nothing; the button is merely coloured
  // as inactive.
  if (levels && to != LevelEnum::Other)
    if (LevelReference* r = levels->GetLevelReferenceByLevel(to)) FeedLevelInfo(r);
}

void LevelSelectionUIController::OnNextLevelCommand() {
  const LevelReference* shown = m_LastLevelReference.Get();
  const LevelManager* levels = GlobalManagers::levelManager();
  const LevelEnum to = shown ? Step(shown->level(), 1) : LevelEnum::Other;
  if (levels && to != LevelEnum::Other)
    if (LevelReference* r = levels->GetLevelReferenceByLevel(to)) FeedLevelInfo(r);
}

void LevelSelectionUIController::SetButtonColors(MenuButton* button, bool active) {
  // A fade of 0 makes the arrow take its new colour at once.
  if (button) button->colors = ActiveColors(m_CustomBlock, active, 1, 0);
  if (button) button->UpdateLocalization();
}

void LevelSelectionUIController::UpdateLocalization() {
  const LevelReference* shown = m_LastLevelReference.Get();
  if (!shown) return;
  // Each arrow is coloured by the same Step test that its click uses, so the look and the
  // behaviour at the ends agree.
  SetButtonColors(m_PrevButton.Get(), Step(shown->level(), -1) != LevelEnum::Other);
  SetButtonColors(m_NextButton.Get(), Step(shown->level(), 1) != LevelEnum::Other);
  TextUtils::ScaleText(TextScaleOptions(TextLevel::H2), m_LevelNameText.Get());
  // The text form of the level enum serves as the localization term, so renaming a level in
  // ToString also changes which term is looked up.
  TextUtils::LocalizeText(m_LocalizationLevelNameFontTerm, ToString(shown->level()), m_LevelNameText.Get(), false);
  if (engine::UIText* count = m_CollectableText.Get()) {
    const OrigamiTable* table = Table();
    // Found over existing, such as 3/8 for a world with eight table entries of which three are
    // collected. Without a table the text is blank.
    count->SetText(table ? engine::Format("{0}/{1}", table->GetOrigamiCollectedCount(shown->level()),
                                          table->GetOrigamiCount(shown->level()))
                         : std::string());
  }
}

// --- Collection screen ---

void OrigamiUIScreen::DeclareFields(engine::Fields<OrigamiUIScreen>& f) {
  f.Add("m_GridContainer", &OrigamiUIScreen::m_GridContainer)
      .Add("m_DescriptionFontTerm", &OrigamiUIScreen::m_DescriptionFontTerm)
      .Add("m_NameFontTerm", &OrigamiUIScreen::m_NameFontTerm)
      .Add("m_OrigamiNameText", &OrigamiUIScreen::m_OrigamiNameText)
      .Add("m_DescriptionText", &OrigamiUIScreen::m_DescriptionText)
      .Add("m_LevelSelectionUI", &OrigamiUIScreen::m_LevelSelectionUI);
}

void OrigamiUIScreen::Awake() {
  BaseUIScreen::Awake();
  // Subscribed here and not on opening, so that the handler is in place when OnOpenScreen enables
  // the switcher.
  if (LevelSelectionUIController* s = m_LevelSelectionUI.Get())
    m_FeedSubscription.Add(s->onFeedLevelInfo, [this](LevelReference* r) { FeedCollectableInfo(r); });
}

void OrigamiUIScreen::OnDestroy() {
  m_FeedSubscription.Clear();
  BaseUIScreen::OnDestroy();
}

void OrigamiUIScreen::OnOpenScreen() {
  BaseUIScreen::OnOpenScreen();
  // Enabling the switcher picks its world and so rebuilds the grid.
  if (LevelSelectionUIController* s = m_LevelSelectionUI.Get()) s->SetEnabled(true);
  if (MenuButton* back = m_BackButton.Get()) SelectIfJoystick(back->gameObject());
}

void OrigamiUIScreen::OnCloseScreen() {
  BaseUIScreen::OnCloseScreen();
  // Turning the switcher off lets the next opening enable it afresh, which picks the world again.
  if (LevelSelectionUIController* s = m_LevelSelectionUI.Get()) s->SetEnabled(false);
  m_DescriptionTextLoc.clear();
  m_NameTextLoc.clear();
}

void OrigamiUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  if (MenuButton* back = m_BackButton.Get()) SelectIfJoystick(back->gameObject());
}

void OrigamiUIScreen::UpdateTextSize() {
  BaseUIScreen::UpdateTextSize();
  TextUtils::ScaleText(TextScaleOptions(TextLevel::Text), m_OrigamiNameText.Get());
  TextUtils::ScaleText(TextScaleOptions(TextLevel::Subtext), m_DescriptionText.Get());
}

void OrigamiUIScreen::UpdateLocalization() {
  BaseUIScreen::UpdateLocalization();
  TextUtils::LocalizeText(m_NameFontTerm, m_NameTextLoc, m_OrigamiNameText.Get(), false);
  TextUtils::LocalizeText(m_DescriptionFontTerm, m_DescriptionTextLoc, m_DescriptionText.Get(), false);
  // An empty term means no found card is selected, so the text is blanked explicitly to remove the
  // previous card's words.
  if (m_NameTextLoc.empty())
    if (engine::UIText* t = m_OrigamiNameText.Get()) t->SetText("");
  if (m_DescriptionTextLoc.empty())
    if (engine::UIText* t = m_DescriptionText.Get()) t->SetText("");
}

// Replaces the whole grid with one card for each origami of the level, in table order. A null
// reference or a missing table leaves the grid empty.
void OrigamiUIScreen::FeedCollectableInfo(LevelReference* reference) {
  const OrigamiTable* table = Table();
  // The list is borrowed from a pool and goes back at the end, so guids must not be used after the
  // release and every path has to reach it.
  ListPool<std::string>::List list = ListPool<std::string>::Get();
  std::vector<std::string>& guids = *list;
  if (table && reference) table->GetOrigamiGuidsForLevel(reference->level(), guids);
  for (const auto& o : m_OrigamiList)
    if (engine::GameObject* object = o.Get()) {
      // The old card is hidden first, so it leaves the view no matter when the destruction takes
      // effect.
      object->SetActive(false);
      engine::Destroy(object);
    }
  m_OrigamiList.clear();
  engine::GameObject* grid = m_GridContainer.Get();
  for (const std::string& guid : guids) {
    // Leaves the loop and not the function, so that the list is still released.
    if (!grid) break;
    OrigamiUICard* card = ProgressScreensLook::BuildOrigamiCard(grid->transform());
    // An origami not yet found gets an empty identity, so its card shows a question mark and
    // reveals nothing when selected.
    card->Setup(OrigamiTable::IsCollected(guid) ? guid : std::string());
    card->onSelected.Add([this](const std::string& g) { OnSelectCard(g); }, this);
    m_OrigamiList.push_back(card->gameObject());
  }
  ListPool<std::string>::Release(list);
}

// Called by a card with its identity. The selection is remembered first, because Update compares
// against it to decide when the texts should go.
void OrigamiUIScreen::OnSelectCard(const std::string& guid) {
  m_LastSelected.Remember();
  const OrigamiTable* table = Table();
  if (table && OrigamiTable::IsCollected(guid)) {
    m_DescriptionTextLoc = table->GetDescriptionLocTerm(guid);
    m_NameTextLoc = table->GetNameLocTerm(guid);
  } else {
    m_DescriptionTextLoc.clear();
    m_NameTextLoc.clear();
  }
  UpdateLocalization();
}

// The texts are cleared by polling the selection each frame; the cards' onDeselect event is not
// used for it.
void OrigamiUIScreen::Update() {
  if (!m_LastSelected.MovedAway()) return;
  m_DescriptionTextLoc.clear();
  m_NameTextLoc.clear();
  UpdateLocalization();
}

// --- Found screen ---

void OrigamiFoundUIScreen::DeclareFields(engine::Fields<OrigamiFoundUIScreen>& f) {
  f.Add("m_DescriptionFontTerm", &OrigamiFoundUIScreen::m_DescriptionFontTerm)
      .Add("m_NameFontTerm", &OrigamiFoundUIScreen::m_NameFontTerm)
      .Add("m_NameText", &OrigamiFoundUIScreen::m_NameText)
      .Add("m_DescriptionText", &OrigamiFoundUIScreen::m_DescriptionText)
      .Add("m_SeeCollectionButton", &OrigamiFoundUIScreen::m_SeeCollectionButton)
      .Add("m_Origami", &OrigamiFoundUIScreen::m_Origami);
}

void OrigamiFoundUIScreen::Awake() {
  BaseUIScreen::Awake();
  if (MenuButton* b = m_SeeCollectionButton.Get())
    m_ClickSubscription.Add(b->onClick, [this] { OpenOrigamiUIScreen(); });
}

void OrigamiFoundUIScreen::OnDestroy() {
  m_ClickSubscription.Clear();
  BaseUIScreen::OnDestroy();
}

// Fills the screen without opening it. An identity missing from the table shows the default
// entry's terms and colour, and without a table the earlier content stays.
void OrigamiFoundUIScreen::Setup(const std::string& guid) {
  const OrigamiTable* table = Table();
  if (!table) return;
  TextUtils::ScaleText(TextScaleOptions(TextLevel::H2), m_NameText.Get());
  TextUtils::ScaleText(TextScaleOptions(TextLevel::Text), m_DescriptionText.Get());
  TextUtils::LocalizeText(m_NameFontTerm, table->GetNameLocTerm(guid), m_NameText.Get(), false);
  TextUtils::LocalizeText(m_DescriptionFontTerm, table->GetDescriptionLocTerm(guid), m_DescriptionText.Get(), false);
  if (engine::Image* image = m_Origami.Get()) image->color = OrigamiTileColor(table->GetSpriteBig(guid));
}

void OrigamiFoundUIScreen::OnOpenScreen() {
  BaseUIScreen::OnOpenScreen();
  if (MenuButton* b = m_SeeCollectionButton.Get()) SelectIfJoystick(b->gameObject());
}

void OrigamiFoundUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  if (MenuButton* b = m_SeeCollectionButton.Get()) SelectIfJoystick(b->gameObject());
}

void OrigamiFoundUIScreen::OpenOrigamiUIScreen() {
  // This screen closes first and does so even when there is no collection screen to open.
  CloseScreen();
  if (MenuManager* menu = GlobalManagers::menuManager())
    if (OrigamiUIScreen* collection = menu->origamiScreen()) collection->OpenScreen();
}

// --- Popup ---

void OrigamiUIPopup::DeclareFields(engine::Fields<OrigamiUIPopup>& f) {
  f.Add("m_TitleLocalizationTerm", &OrigamiUIPopup::m_TitleLocalizationTerm)
      .Add("m_LocalizationFontTerm", &OrigamiUIPopup::m_LocalizationFontTerm)
      .Add("m_Position", &OrigamiUIPopup::m_Position)
      .Add("m_TitleText", &OrigamiUIPopup::m_TitleText)
      .Add("m_Origami", &OrigamiUIPopup::m_Origami)
      .Add("m_Button", &OrigamiUIPopup::m_Button)
      .Add("m_PauseTime", &OrigamiUIPopup::m_PauseTime);
}

void OrigamiUIPopup::Awake() {
  m_StateValue = 0;
  if (MenuButton* b = m_Button.Get()) m_Subscriptions.Add(b->onClick, [this] { OnClick(); });
  m_Subscriptions.Add(engine::LocalizationService::onLanguageChanged, [this] { UpdateLocalization(); });
}

void OrigamiUIPopup::OnDestroy() { m_Subscriptions.Clear(); }

void OrigamiUIPopup::OnEnable() { UpdateLocalization(); }

void OrigamiUIPopup::UpdateLocalization() {
  TextUtils::ScaleText(TextScaleOptions(TextLevel::H1), m_TitleText.Get());
  TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(), m_TitleLocalizationTerm.GetValue(), m_TitleText.Get(),
                          false);
}

engine::RectTransform* OrigamiUIPopup::rectTransform() const {
  return gameObject()->GetComponent<engine::RectTransform>();
}

// The identity only picks the colour and is not stored, so a click later opens the collection as a
// whole and not at this origami.
void OrigamiUIPopup::Open(const std::string& guid) {
  const OrigamiTable* table = Table();
  if (engine::Image* image = m_Origami.Get())
    image->color = OrigamiTileColor(table ? table->GetSpriteSmall(guid) : std::string());
  Show();
}

void OrigamiUIPopup::Show() {
  // Two routines moving the same popup would fight over m_StateValue and the position, so the
  // running one is stopped before another starts.
  StopRoutine(m_Routine);
  gameObject()->SetActive(true);
  m_Routine = StartRoutine(Appear(), this);
}

void OrigamiUIPopup::Hide() {
  StopRoutine(m_Routine);
  // The routine starts only on an active object. Show meets the same need by activating the object
  // first; Hide has nothing to do for a popup that is already off.
  if (gameObject()->activeInHierarchy()) m_Routine = StartRoutine(Disappear(), this);
}

void OrigamiUIPopup::OnClick() {
  MenuManager* menu = GlobalManagers::menuManager();
  const GameManager* game = GlobalManagers::gameManager();
  // CloseAll has to come before OpenScreen, or it would close the collection that the click asked
  // for.
  if (menu && game && game->paused()) menu->CloseAll();
  if (menu)
    if (OrigamiUIScreen* collection = menu->origamiScreen()) collection->OpenScreen();
  Hide();
}

// The hidden position as an offset from the resting place at {0, 0}: one popup height up for the
// top positions, one down for the bottom ones. Without a rect the height is 0 and the popup does
// not move.
engine::Vector2 OrigamiUIPopup::GetOutsidePos() const {
  const engine::RectTransform* rect = rectTransform();
  const float height = rect ? rect->rect().height : 0;
  switch (m_Position) {
    case NotificationPopupPosition::TopLeft:
    case NotificationPopupPosition::TopRight:
    case NotificationPopupPosition::TopCenter: return {0, height};
    case NotificationPopupPosition::BottomLeft:
    case NotificationPopupPosition::BottomRight:
    case NotificationPopupPosition::BottomCenter: return {0, -height};
  }
  return {0, 0};
}

void OrigamiUIPopup::Place(const engine::AnimationCurve& curve, engine::Vector2 outside) {
  // The curve's result is clamped, so neither an overshooting curve nor a state slightly outside 0
  // to 1 carries the popup past its two ends. With outside at {0, 120} and t at 0.25, the popup
  // sits at 120 - 120 * 0.25 = 90.
  const float t = std::clamp(curve.Evaluate(m_StateValue), 0.0f, 1.0f);
  if (engine::RectTransform* rect = rectTransform())
    rect->anchoredPosition = outside + (engine::Vector2{0, 0} - outside) * t;
}

namespace {
// The length is the time of the last key. A curve without keys gives 0, which both routines treat
// as no animation.
float CurveLength(const engine::AnimationCurve& curve) { return curve.keys().empty() ? 0 : curve.keys().back().time; }
}  // namespace

// Slides the popup in, holds it for m_PauseTime and then hides it, all in one routine, so stopping
// m_Routine also cancels the pending hide.
engine::Routine OrigamiUIPopup::Appear() {
  const engine::Vector2 outside = GetOutsidePos();
  m_Appearing = true;
  const float duration = CurveLength(m_AppearAnimation);
  float t = 0;
  // The loop below never runs for a zero length, so the state is set to its end here and the popup
  // is placed directly.
  if (duration <= 0) m_StateValue = 1;
  Place(m_AppearAnimation, outside);
  while (t < duration) {
    // Unscaled time keeps the slide moving while the game is paused.
    t += engine::Time::unscaledDeltaTime();
    m_StateValue = t / duration;
    Place(m_AppearAnimation, outside);
    co_await engine::NextFrame{};
  }
  // The rest counts game time: a paused game holds the popup up.
  co_await engine::WaitForSeconds{m_PauseTime};
  co_await Disappear();
}

engine::Routine OrigamiUIPopup::Disappear() {
  const engine::Vector2 outside = GetOutsidePos();
  m_Appearing = false;
  const float duration = CurveLength(m_HideAnimation);
  // Starts from the state reached so far, so a popup interrupted halfway does not first jump to
  // fully shown: with a duration of 0.4 and a state of 0.5, t begins at 0.2.
  float t = duration * m_StateValue;
  while (t > 0) {
    t -= engine::Time::unscaledDeltaTime();
    // The loop is entered only with t above 0, which needs a duration above 0, so this never
    // divides by zero.
    m_StateValue = t / duration;
    Place(m_HideAnimation, outside);
    co_await engine::NextFrame{};
  }
  // The last step can take the state below 0. It is reset before the object goes off because the
  // next Appear uses it for its first placement.
  m_StateValue = 0;
  gameObject()->SetActive(false);
}
