/*
 * Runs a carousel whose whole position is one number, m_Offset, added to the x each card had in
 * Awake. A dragged card raises events; the screen turns them into a clamped offset and chooses the
 * nearest card. With no drag on, Update eases the offset until the chosen card sits at zero, and
 * PlaceCards derives position, rotation and scale from it. Click, focus and drag all choose
 * through SelectCard. The level selection classes at the end do not touch the offset: they start
 * game flows and read a save slot's record.
 */
#include "game/ui/scrapbook_ui_screen.h"

#include <cmath>

#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/input/input_manager.h"
#include "game/levels/game_flow.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_reference.h"
#include "game/ui/menu_manager.h"

PF_REGISTER_TYPE(ScrapbookElement, "Project.ScrapbookElement", MenuButton)
PF_REGISTER_TYPE(ScrapbookUIScreen, "Project.ScrapbookUIScreen", BaseUIScreen)
PF_REGISTER_TYPE(LevelSelectButton, "Project.LevelSelectButton", MenuButton)
PF_REGISTER_TYPE(LevelSelectionContainer, "Project.LevelSelectionContainer", engine::Component)

namespace {
GameFlowController* Flows() {
  LevelManager* levels = GlobalManagers::levelManager();
  return levels ? levels->gameFlowController() : nullptr;
}
ScrapbookUIScreen* Scrapbook() {
  MenuManager* menu = GlobalManagers::menuManager();
  return menu ? menu->scrapbookScreen() : nullptr;
}
// Blends the components and normalizes the result. A quaternion and its negative are the same
// rotation, so b is negated when the dot product is below zero; otherwise the blend would turn the
// long way round. t is not clamped here, so the caller keeps it within 0 to 1.
engine::Quaternion Nlerp(const engine::Quaternion& a, const engine::Quaternion& b, float t) {
  const float sign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0 ? -1.0f : 1.0f;
  return engine::Quaternion{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                            a.w + (sign * b.w - a.w) * t}
      .Normalized();
}
}  // namespace

// --- Card ---

void ScrapbookElement::DeclareFields(engine::Fields<ScrapbookElement>& f) {
  f.Add("m_DescrptionLoc", &ScrapbookElement::m_DescrptionLoc).Add("m_GameFlow", &ScrapbookElement::m_GameFlow);
}

void ScrapbookElement::Awake() {
  MenuButton::Awake();
  // The start position and rotation are the fixed layout everything is computed from. PlaceCards
  // overwrites the live values, so reading them later would give a card that has already moved.
  if (auto* rect = gameObject()->GetComponent<engine::RectTransform>()) m_StartXValue = rect->anchoredPosition.x;
  m_StartRotation = transform().localRotation;
  m_ClickSubscription.Add(onClick, [this] {
    // A click during a drag is dropped, as it would compete with the nearest-card choice the drag
    // is making.
    if (m_IsDragging) return;
    if (ScrapbookUIScreen* screen = Scrapbook()) screen->SelectCard(this);
  });
}

void ScrapbookElement::OnDestroy() {
  m_ClickSubscription.Clear();
  MenuButton::OnDestroy();
}

// Looks only at the flow's first state: if its object is not a LevelReference the cast gives null
// and the card is not playable. A missing flow or level manager also gives false.
bool ScrapbookElement::IsPlayable() const {
  const GameFlow* flow = m_GameFlow.Get();
  const LevelManager* levels = GlobalManagers::levelManager();
  if (!flow || !levels) return false;
  const auto* level = dynamic_cast<const LevelReference*>(flow->GetFlowState(0).stateObject());
  return level && levels->IsCutscenePlayedBefore(level);
}

void ScrapbookElement::OnEnable() {
  MenuButton::OnEnable();
  // Worked out again at each enable, so a cutscene seen in the meantime unlocks its card then.
  // CalculateMaxOffset reads this flag.
  SetInteractable(IsPlayable());
}

void ScrapbookElement::OnSelect(engine::BaseEventData& eventData) {
  MenuButton::OnSelect(eventData);
  const InputManager* input = GlobalManagers::inputManager();
  // Focus alone chooses a card only for input other than mouse and touch; with those two the click
  // handler from Awake does it.
  if (IsInteractable() && !m_IsDragging && input && input->lastCursorMode() != InputManager::CursorMode::Touch &&
      input->lastCursorMode() != InputManager::CursorMode::Mouse)
    if (ScrapbookUIScreen* screen = Scrapbook()) screen->SelectCard(this);
}

void ScrapbookElement::BeginDrag() {
  m_IsDragging = true;
  onBeginDrag.Raise();
}

// The card does not move itself. The screen listens and shifts all cards together.
void ScrapbookElement::Drag(engine::Vector2 movement) { onDrag.Raise(movement); }

void ScrapbookElement::EndDrag() {
  m_IsDragging = false;
  onEndDrag.Raise();
}

// --- Screen ---

void ScrapbookUIScreen::DeclareFields(engine::Fields<ScrapbookUIScreen>& f) {
  f.Add("m_DescriptionText", &ScrapbookUIScreen::m_DescriptionText)
      .Add("m_DescriptionFontTerm", &ScrapbookUIScreen::m_DescriptionFontTerm)
      .Add("m_Cutscenes", &ScrapbookUIScreen::m_Cutscenes)
      .Add("m_PlayButton", &ScrapbookUIScreen::m_PlayButton);
}

void ScrapbookUIScreen::Awake() {
  BaseUIScreen::Awake();
  if (MenuButton* play = m_PlayButton.Get()) m_ControlEvents.Add(play->onClick, [this] { PlayCutscene(); });
  for (const auto& c : m_Cutscenes)
    if (ScrapbookElement* card = c.Get()) {
      m_ControlEvents.Add(card->onDrag, [this](engine::Vector2 m) { OnDrag(m); });
      m_ControlEvents.Add(card->onBeginDrag, [this] { OnBeginDrag(); });
      m_ControlEvents.Add(card->onEndDrag, [this] { OnEndDrag(); });
    }
}

void ScrapbookUIScreen::OnDestroy() {
  m_ControlEvents.Clear();
  BaseUIScreen::OnDestroy();
}

void ScrapbookUIScreen::OnEnable() {
  BaseUIScreen::OnEnable();
  // Next frame, once every card has set whether it is playable.
  engine::Ref<ScrapbookUIScreen> self = this;
  // The job tests its Ref when it runs, because the screen may be gone by then.
  MainThreadDispatcher::Enqueue([self] {
    if (ScrapbookUIScreen* s = self.Get()) s->CalculateMaxOffset();
  });
}

void ScrapbookUIScreen::OnOpenScreen() {
  BaseUIScreen::OnOpenScreen();
  m_Offset = 0;
  m_SelectedElement = nullptr;
  if (!m_Cutscenes.empty()) SelectCard(m_Cutscenes.front().Get());
  if (engine::UIText* empty = m_EmptyText.Get()) {
    empty->gameObject()->SetActive(m_Cutscenes.empty());
    TextUtils::LocalizeText(m_DescriptionFontTerm, "Scrapbook Empty", empty, false);
  }
  // SelectCard has already done this when there is a first card; with an empty list this call is
  // what disables the play button.
  UpdatePlayButton();
  PlaceCards();
}

void ScrapbookUIScreen::OnCloseScreen() {
  BaseUIScreen::OnCloseScreen();
  // With the term emptied, the next UpdateLocalization blanks the description.
  m_DescriptionTextLoc.clear();
}

void ScrapbookUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  const InputManager* input = GlobalManagers::inputManager();
  if (input && input->isLastCursorModeJoystick() && !m_Cutscenes.empty()) SelectCard(m_Cutscenes.front().Get());
}

void ScrapbookUIScreen::UpdateTextSize() {
  BaseUIScreen::UpdateTextSize();
  TextUtils::ScaleText(TextScaleOptions(TextLevel::Text), m_DescriptionText.Get());
}

void ScrapbookUIScreen::UpdateLocalization() {
  BaseUIScreen::UpdateLocalization();
  TextUtils::LocalizeText(m_DescriptionFontTerm, m_DescriptionTextLoc, m_DescriptionText.Get(), false);
  if (m_DescriptionTextLoc.empty())
    if (engine::UIText* t = m_DescriptionText.Get()) t->SetText("");
}

void ScrapbookUIScreen::SelectCard(ScrapbookElement* card) {
  if (!card) return;
  // The old card gets its base colours before the new one is marked, so choosing the same card
  // again still ends with the selected colours.
  if (ScrapbookElement* before = m_SelectedElement.Get()) before->colors = m_BaseBlock;
  m_SelectedElement = card;
  card->colors = m_SelectedBlock;
  card->UpdateLocalization();
  m_DescriptionTextLoc = card->m_DescrptionLoc;
  // Moves the card to the last place among the cards, index 4 when there are five.
  card->transform().SetSiblingIndex(int(m_Cutscenes.size()) - 1);
  // A drag passes over many cards, so the menu focus stays put meanwhile; OnEndDrag calls
  // SelectCard once more to set it.
  if (!m_Dragging)
    if (MenuManager* menu = GlobalManagers::menuManager()) {
      menu->SelectMenuObject(nullptr);
      menu->SelectMenuObject(card->gameObject());
    }
  UpdatePlayButton();
  UpdateLocalization();
}

void ScrapbookUIScreen::UpdatePlayButton() {
  // Only a cutscene already seen plays again: a drag may stop on one not seen yet.
  const ScrapbookElement* chosen = m_SelectedElement.Get();
  if (MenuButton* play = m_PlayButton.Get()) play->SetInteractable(chosen && chosen->IsPlayable());
}

void ScrapbookUIScreen::CalculateMaxOffset() {
  // With no playable card the carousel stays where it starts (a drag range of nothing).
  bool any = false;
  // An offset of -x centres a card that starts at x, so the smallest -x belongs to the rightmost
  // playable card. With cards at 0, 300 and 600 and only the first two playable, m_MaxOffset
  // becomes -300 and a drag stops there.
  float most = 0;
  for (const auto& c : m_Cutscenes)
    if (const ScrapbookElement* card = c.Get(); card && card->IsInteractable()) {
      most = any ? std::min(most, -card->startPositionX()) : -card->startPositionX();
      any = true;
    }
  // If the only playable card starts at -100, most is 100; the cap at 0 keeps the lower bound
  // OnDrag gives to Clamp from passing its upper bound of 0.
  m_MaxOffset = any ? std::min(most, 0.0f) : 0;
}

void ScrapbookUIScreen::OnDrag(engine::Vector2 movement) {
  const int width = std::max(1, engine::Screen::width());
  // Pixels become layout units by their share of the screen width: 192 pixels on a 1920 pixel
  // screen are 0.1 * 800 = 80 units. The width is at least 1, so the division is never by zero.
  m_Offset = engine::Mathf::Clamp(m_Offset + movement.x / float(width) * kDragWidth, m_MaxOffset, 0.0f);
  float nearest = std::numeric_limits<float>::max();
  // At offset -180, cards starting at 0 and 300 are 180 and 120 away, so the second wins. Each
  // closer card met on the way goes through SelectCard too, and the last one stays chosen; on
  // equal distances the earlier card is kept.
  for (const auto& c : m_Cutscenes)
    if (ScrapbookElement* card = c.Get()) {
      const float d = std::fabs(card->startPositionX() + m_Offset);
      if (d < nearest) {
        nearest = d;
        SelectCard(card);
      }
    }
}

void ScrapbookUIScreen::OnEndDrag() {
  // Must be cleared before SelectCard, which moves the focus only outside a drag. It also lets
  // Update glide again.
  m_Dragging = false;
  SelectCard(m_SelectedElement.Get());
}

void ScrapbookUIScreen::PlayCutscene() {
  ScrapbookElement* chosen = m_SelectedElement.Get();
  if (!chosen || !chosen->IsPlayable()) return;
  CloseScreen();
  MenuManager* menu = GlobalManagers::menuManager();
  if (!menu) return;
  // The accept handler keeps its own reference to the flow, so it does not depend on which card is
  // chosen when the player answers.
  engine::Ref<GameFlow> flow = chosen->m_GameFlow;
  engine::Ref<ScrapbookUIScreen> self = this;
  menu->DisplayDialogueWindow(
      "Play Scrapbook Title", "Play Scrapbook Warning", "Play", "Cancel",
      [flow] {
        if (GameFlowController* flows = Flows()) flows->StartGameFlow(flow.Get());
      },
      [self] {
        if (ScrapbookUIScreen* s = self.Get()) s->OpenScreen();
      });
}

void ScrapbookUIScreen::Update() {
  // Each frame covers a share of the remaining distance, about 26% at 60 frames per second. Two
  // frames of half the length cover as much as one, so the speed does not depend on the frame
  // rate. Unscaled time keeps the glide going while game time is slowed or stopped.
  if (const ScrapbookElement* chosen = m_SelectedElement.Get(); chosen && !m_Dragging)
    m_Offset += (-chosen->startPositionX() - m_Offset) * (1 - std::exp(-kGlide * engine::Time::unscaledDeltaTime()));
  PlaceCards();
}

void ScrapbookUIScreen::PlaceCards() {
  for (const auto& c : m_Cutscenes) {
    ScrapbookElement* card = c.Get();
    auto* rect = card ? card->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) continue;
    // Always computed from the start values, so nothing accumulates over frames. A card 100 units
    // from the centre is turned halfway to its start rotation and scaled 1.15 - 0.15 * 0.5 =
    // 1.075; from 200 units on it has its start rotation and scale 1.
    const float d = std::fabs(card->startPositionX() + m_Offset);
    rect->anchoredPosition.x = card->startPositionX() + m_Offset;
    card->transform().localRotation =
        Nlerp(engine::Quaternion::identity(), card->startRotation(), std::min(d / kFalloff, 1.0f));
    const float s = kCentreScale + (1 - kCentreScale) * engine::Mathf::Clamp01(d / kFalloff);
    card->transform().localScale = {s, s, s};
  }
}

// --- Level select button ---

void LevelSelectButton::DeclareFields(engine::Fields<LevelSelectButton>& f) {
  f.Add("m_Gameflow", &LevelSelectButton::m_Gameflow).Add("m_Checkpoint", &LevelSelectButton::m_Checkpoint);
}

void LevelSelectButton::Awake() {
  MenuButton::Awake();
  m_ClickSubscription.Add(onClick, [this] { OnClick(); });
}

void LevelSelectButton::OnDestroy() {
  m_ClickSubscription.Clear();
  MenuButton::OnDestroy();
}

void LevelSelectButton::OnClick() {
  GameFlowController* flows = Flows();
  if (!flows) return;
  // The button stands for its checkpoint: the flow starts there (at its first state's own when none).
  if (m_Checkpoint.empty())
    flows->StartGameFlow(m_Gameflow.Get());
  else
    flows->StartGameFlow(m_Gameflow.Get(), m_Checkpoint);
}

// --- Level selection container ---

void LevelSelectionContainer::DeclareFields(engine::Fields<LevelSelectionContainer>& f) {
  f.Add("m_LevelReference", &LevelSelectionContainer::m_LevelReference);
}

void LevelSelectionContainer::FindButtons() {
  std::vector<LevelSelectButton*> found;
  gameObject()->GetComponentsInChildren(found);
  // Replaces the whole list, so repeated calls add no duplicates.
  m_Buttons.assign(found.begin(), found.end());
}

void LevelSelectionContainer::OnEnable() {
  FindButtons();
  const LevelReference* level = m_LevelReference.Get();
  m_LevelNameString = level ? ToString(level->level()) : "";
}

void LevelSelectionContainer::UpdateSaveInfo(const SaveRecords::SaveSlot& slot, bool hasSave) {
  // The container may still be inactive, with OnEnable not yet run, so the buttons are looked up
  // here when there are none.
  if (m_Buttons.empty()) FindButtons();
  m_Known = hasSave && slot.valid;
  const LevelReference* level = m_LevelReference.Get();
  SaveRecords::LevelReferenceData record;
  // The record is filled by this lookup and read below only when it succeeded.
  if (m_Known) m_Known = level && slot.levelsData.TryGetLevelReference(level->Name(), record);
  if (m_Known)
    for (const auto& b : m_Buttons) {
      LevelSelectButton* button = b.Get();
      // A button that names no checkpoint keeps the state it has, since there is nothing in the
      // record to compare.
      if (!button || button->checkpoint().empty()) continue;
      bool reached = false;
      for (const SaveRecords::LevelStateData& state : record.levelCheckpointsData)
        reached = reached || (state.valid && state.name == button->checkpoint());
      button->SetInteractable(reached);
    }
  m_CollectablesString =
      engine::Format("{0} / {1}", hasSave && slot.valid ? slot.levelsData.collectables.size() : size_t(0), 0);
  gameObject()->SetActive(m_Known);
}
