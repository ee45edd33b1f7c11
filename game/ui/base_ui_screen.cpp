/*
 * Ties a screen's work to the active state of its object: OpenScreen and CloseScreen only switch
 * the object, and OnEnable and OnDisable do the rest. On enabling, the title is localised and
 * sized, then OnOpenScreen starts the fade, pauses the game and turns on menu input, and the menu
 * manager is told last. Disabling runs the other way and asks the menu manager whether another
 * screen is still open before the game resumes. Input handlers live from enable to disable, the
 * other subscriptions until the object is destroyed.
 */
#include "game/ui/base_ui_screen.h"

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/routine_starter.h"
#include "game/host/game_manager.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/input/input_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"

PF_REGISTER_TYPE(BaseUIScreen, "Project.BaseUIScreen", engine::Component)

void BaseUIScreen::DeclareFields(engine::Fields<BaseUIScreen>& f) {
  f.Add("m_TitleLocalizationTerm", &BaseUIScreen::m_TitleLocalizationTerm)
      .Add("m_LocalizationFontTerm", &BaseUIScreen::m_LocalizationFontTerm)
      .Add("m_TitleText", &BaseUIScreen::m_TitleText)
      .Add("m_BackButton", &BaseUIScreen::m_BackButton);
}

engine::CanvasGroup* BaseUIScreen::canvasGroup() const { return m_CanvasGroup.Get(); }

bool BaseUIScreen::isOpen() const { return gameObject() && isActiveAndEnabled(); }

namespace {
// Takes null and answers null, so callers can pass a reference's target without testing it first.
// A control whose navigation mode is None is refused even when it can be clicked.
const engine::Selectable* Usable(const engine::GameObject* object) {
  if (!object || !object->activeInHierarchy()) return nullptr;
  const auto* control = object->GetComponent<engine::Selectable>();
  return control && control->isActiveAndEnabled() && control->IsInteractable() &&
                 control->navigation.mode != engine::Navigation::Mode::None
             ? control
             : nullptr;
}
}  // namespace

engine::GameObject* BaseUIScreen::KeySelection() const {
  if (engine::GameObject* last = m_LastSelected.Get(); Usable(last)) return last;
  // The first in the order the screen's objects stand (Selectable::all() is the order they
  // were enabled, which a screen reopening changes).
  std::vector<engine::Selectable*> controls;
  gameObject()->GetComponentsInChildren<engine::Selectable>(controls);
  for (engine::Selectable* control : controls)
    if (Usable(control->gameObject())) return control->gameObject();
  return nullptr;
}

// Null and objects outside this screen's hierarchy leave the earlier choice standing, so losing
// the selection doesn't wipe what KeySelection goes back to.
void BaseUIScreen::RememberSelection(engine::GameObject* selected) {
  if (selected && selected->transform().IsChildOf(&transform())) m_LastSelected = selected;
}

void BaseUIScreen::OpenScreen() {
  GameManager* game = GlobalManagers::gameManager();
  if (game && game->paused()) {
    engine::Log::Warning("Trying to open screen while game is paused already");
    return;
  }
  gameObject()->SetActive(true);
}

void BaseUIScreen::CloseScreen() { gameObject()->SetActive(false); }

// With no menu manager the screen counts as uncovered, so escape and back still reach it.
bool BaseUIScreen::Covered() const {
  const MenuManager* menu = GlobalManagers::menuManager();
  return menu && menu->IsCoveredByWindow(this);
}

void BaseUIScreen::Back() {
  // Back to the screen this one was opened from, where the menu manager opened it from one.
  if (MenuManager* menu = GlobalManagers::menuManager())
    menu->Back(this);
  else
    CloseScreen();
}
void BaseUIScreen::Escape() { CloseScreen(); }

void BaseUIScreen::UpdateTextSize() { TextUtils::ScaleText(TextScaleOptions(TextLevel::H1), m_TitleText.Get()); }

void BaseUIScreen::UpdateLocalization() {
  TextUtils::LocalizeText(m_LocalizationFontTerm.GetValue(), m_TitleLocalizationTerm.GetValue(), m_TitleText.Get(),
                          true);
}

// The group has to exist before FadeOpen reads it. It starts at kClosedAlpha, so the first opening
// fades in like later ones, which find the alpha OnCloseScreen left.
void BaseUIScreen::Awake() {
  if (MenuButton* back = m_BackButton.Get()) m_Subscriptions.Add(back->onClick, [this] { Back(); });
  auto* group = gameObject()->AddComponent<engine::CanvasGroup>();
  group->alpha = kClosedAlpha;
  group->blocksRaycasts = true;
  group->ignoreParentGroups = true;
  group->interactable = true;
  m_CanvasGroup = group;
}

void BaseUIScreen::Start() {
  m_Started = true;
  m_Subscriptions.Add(engine::LocalizationService::onLanguageChanged, [this] { OnLocalizeEvent(); });
  m_Subscriptions.Add(GlobalManagers::menuManager(), &MenuManager::onTextScaleChange, [this] { UpdateTextSize(); });
}

void BaseUIScreen::OnEnable() {
  // A selection from an earlier showing is dropped, so KeySelection starts from the first usable
  // control until something is selected.
  m_LastSelected = nullptr;
  if (InputManager* input = GlobalManagers::inputManager()) {
    m_InputSubscriptions.Add(input->onChangeInputDevice, [this] { OnChangeInputDevice(); });
    // A window over the screen takes escape and back for itself.
    m_InputSubscriptions.Add(input->onEscape, [this] {
      if (!Covered()) Escape();
    });
    m_InputSubscriptions.Add(input->onBack, [this] {
      if (!Covered()) Back();
    });
  }
  UpdateLocalization();
  UpdateTextSize();
  OnOpenScreen();
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->ScreenOpened(this);
}

void BaseUIScreen::OnDisable() {
  m_InputSubscriptions.Clear();
  // The order counts: the menu manager hears of the closing before OnCloseScreen runs, and
  // onScreenClosed is raised after it, when pause and input are settled. Outside play only the
  // subscriptions and the fade are dropped.
  if (GlobalManagers::isPlaying()) {
    MenuManager* menu = GlobalManagers::menuManager();
    if (menu) menu->ScreenClosing(this);
    OnCloseScreen();
    if (menu) menu->onScreenClosed.Raise(this);
  }
  // A screen closed in mid-fade must not have its alpha raised again after OnCloseScreen has put
  // it back to kClosedAlpha.
  if (m_FadeInCoroutine.IsValid()) {
    StopRoutine(m_FadeInCoroutine);
    m_FadeInCoroutine = {};
  }
}

void BaseUIScreen::OnDestroy() { m_Subscriptions.Clear(); }

void BaseUIScreen::OnOpenScreen() {
  m_FadeInCoroutine = StartRoutine(FadeOpen(), this);
  if (GameManager* game = GlobalManagers::gameManager()) game->PauseGame();
  if (InputManager* input = GlobalManagers::inputManager()) input->EnableMenuInput();
  // The call waits in the dispatcher's queue, and by then the screen may be closed or gone, so it
  // is held by reference and both cases are tested first.
  engine::Ref<BaseUIScreen> self = this;
  MainThreadDispatcher::Enqueue([self] {
    if (BaseUIScreen* screen = self.Get(); screen && screen->isOpen()) screen->OnChangeInputDevice();
  });
}

void BaseUIScreen::OnCloseScreen() {
  // A screen still open under this one (a window over a screen) keeps the pause and the menu
  // controls.
  const MenuManager* menu = GlobalManagers::menuManager();
  if (!menu || !menu->AnyOtherScreenOpen(this)) {
    if (GameManager* game = GlobalManagers::gameManager()) game->ResumeGame();
    if (InputManager* input = GlobalManagers::inputManager()) input->DisableMenuInput();
  }
  if (engine::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = kClosedAlpha;
}

engine::Routine BaseUIScreen::FadeOpen() {
  engine::Ref<engine::CanvasGroup> group = m_CanvasGroup;
  if (group.Get() && group.Get()->alpha < 1) co_await engine::NextFrame{};
  // The group is fetched anew after each wait, and the fade ends if it has gone. At 60 frames a
  // second a step adds 15 / 60 = 0.25, so from 0.0001 the alpha goes 0.25, 0.5, 0.75 and is then
  // capped at 1.
  while (engine::CanvasGroup* g = group.Get()) {
    g->alpha += engine::Time::unscaledDeltaTime() * kFadeSpeed;
    if (g->alpha >= 1) {
      g->alpha = 1;
      break;
    }
    co_await engine::NextFrame{};
  }
}
