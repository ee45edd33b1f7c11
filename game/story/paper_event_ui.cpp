/*
 * Manages the icons that stand for a timeline's paper events. The controller registers with the
 * director when a level loads, and at the start of play it makes icons from a template and binds
 * them to their events, so that the base listener's forwarding reaches them. Each icon animates
 * its mask on activation and completion and follows the event's progress as a fill amount. Which
 * icons show depends on the active level section; that filter, like the hiding at the end of play,
 * waits until no icon is animating. Both waits share one routine slot, so starting one cancels the
 * other.
 */
#include "game/story/paper_event_ui.h"

#include "engine/async/wait.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/story/paper_event_director.h"

PF_REGISTER_TYPE(PaperEventUI, "Project.PaperEventUI", engine::Component)
PF_REGISTER_TYPE(PaperEventUIController, "Project.PaperEventUIController", PaperEventListener)

void PaperEventUI::DeclareFields(engine::Fields<PaperEventUI>& f) {
  f.Add("m_MaskTransform", &PaperEventUI::m_MaskTransform).Add("m_FadingComponent", &PaperEventUI::m_FadingComponent);
}

void PaperEventUI::Show() {
  if (RenderFading* fading = m_FadingComponent.Get()) fading->FadeIn();
}

void PaperEventUI::Hide() {
  if (RenderFading* fading = m_FadingComponent.Get()) fading->FadeOut();
}

void PaperEventUI::SnapHide() {
  if (RenderFading* fading = m_FadingComponent.Get()) fading->SnapOut();
}

void PaperEventUI::Start() { m_FillAmount = 0; }

void PaperEventUI::OnDisable() {
  // A paused game deactivates the icons: the animation ends where it was.
  StopRoutine(m_Animation);
  m_Animation = {};
  // The stopped routine can no longer clear this flag itself. Left set, it would keep the
  // controller's routines waiting in AnyIconAnimating.
  m_Animating = false;
}

void PaperEventUI::OnActivatedEvent(PaperEventBindings&) { StartAnimation(m_PaperEventActivateCurve); }

void PaperEventUI::OnCompletedEvent(PaperEventBindings&) {
  m_Completed = true;
  m_FillAmount = 1;
  StartAnimation(m_PaperEventCompleteCurve);
}

void PaperEventUI::OnUpdateEvent(PaperEventBindings& eventBindings) {
  if (const PaperEventTimeline::PaperEvent* event = eventBindings.paperEvent.Get())
    m_FillAmount = event->completionProgress();
}

// One animation runs at a time, so a completion cuts off an activation still in progress and the
// two never both write the scale.
void PaperEventUI::StartAnimation(const engine::AnimationCurve& curve) {
  StopRoutine(m_Animation);
  m_Animation = StartRoutine(Animate(curve), this);
}

// The curve is held by reference and read again after each frame, so the caller must pass one that
// outlives the routine.
engine::Routine PaperEventUI::Animate(const engine::AnimationCurve& curve) {
  m_Animating = true;
  const float end = curve.length() > 0 ? curve[curve.length() - 1].time : 0.0f;
  auto scale = [this](float s) {
    if (engine::GameObject* mask = m_MaskTransform.Get()) mask->transform().localScale = {s, s, s};
  };
  for (float t = 0; t < end; t += engine::Time::deltaTime()) {
    scale(curve.Evaluate(t));
    co_await engine::NextFrame{};
  }
  // Frame steps rarely land on the last key, so its value is set explicitly: with an end of 0.5
  // and frames of 0.2, the loop samples 0, 0.2 and 0.4 and then stops. An empty curve skips the
  // loop and leaves the scale at 1.
  scale(curve.length() > 0 ? curve[curve.length() - 1].value : 1.0f);
  m_Animating = false;
}

void PaperEventUIController::DeclareFields(engine::Fields<PaperEventUIController>& f) {
  f.Add("m_PaperEventTemplate", &PaperEventUIController::m_PaperEventTemplate);
}

void PaperEventUIController::Awake() {
  if (LevelManager* levels = GlobalManagers::levelManager()) {
    m_Subscriptions.Add(levels->onAfterLoadGameplayLevel, [this] { OnLoadLevel(); });
    m_Subscriptions.Add(levels->onAfterLoadCutsceneLevel, [this] { OnLoadLevel(); });
    m_Subscriptions.Add(levels->onBeforeUnloadLevel, [this] { OnUnloadLevel(); });
    m_Subscriptions.Add(levels->onActiveSectionChange, [this] { OnActiveSectionChange(); });
  }
  m_Subscriptions.Add(GlobalManagers::gameManager(), &GameManager::onPauseChange, [this] { OnPauseChange(); });
}

// The handlers capture this object, so they must go before it does.
void PaperEventUIController::OnDestroy() { m_Subscriptions.Clear(); }

PaperEventUI* PaperEventUIController::Icon(const PaperEventBindings& binding) {
  return dynamic_cast<PaperEventUI*>(binding.eventNotification.Get());
}

// The first binding of the event decides, even if its icon is gone and the result is null.
PaperEventUI* PaperEventUIController::IconOf(const PaperEvent* paperEvent) const {
  for (const PaperEventBindings& binding : m_Bindings)
    if (binding.paperEvent.Get() == paperEvent) return Icon(binding);
  return nullptr;
}

void PaperEventUIController::GetBindings(const PaperEvent* paperEvent, std::vector<PaperEventBindings*>& list) {
  BindingsOf(m_Bindings, paperEvent, list);
}

void PaperEventUIController::OnLoadLevel() { PaperEventTimeline::PaperEventDirector::RegisterListener(this); }

void PaperEventUIController::OnUnloadLevel() {
  PaperEventTimeline::PaperEventDirector::RemoveListener(this);
  DestroyIcons();
}

// The routine is stopped first because it walks m_Bindings when it resumes. The active list holds
// pointers into m_Bindings, so it is emptied before them.
void PaperEventUIController::DestroyIcons() {
  StopRoutine(m_Filter);
  m_Filter = {};
  m_ActivePaperBindings.clear();
  for (const PaperEventBindings& binding : m_Bindings)
    if (PaperEventUI* icon = Icon(binding)) engine::Destroy(icon->gameObject());
  m_Bindings.clear();
}

void PaperEventUIController::NotifyStartPlay(PaperEventTimelineAsset* timeline) {
  // Clears the previous timeline's icons and also cancels a hide still waiting from its end of
  // play.
  DestroyIcons();
  if (!timeline) return;
  const engine::ObjectTemplate* iconTemplate = m_PaperEventTemplate.Get();
  for (const auto& event : timeline->events()) {
    // An event listed twice in the timeline gets a single icon.
    if (!event || IconOf(event.Get())) continue;
    engine::GameObject* object = iconTemplate ? iconTemplate->Instantiate(&gameObject()->transform()) : nullptr;
    PaperEventUI* icon = object ? object->GetComponentInChildren<PaperEventUI>(true) : nullptr;
    if (!icon) {
      engine::Log::Error("Paper event icon template '{0}' of '{1}' holds no PaperEventUI; no icon for '{2}'",
                         iconTemplate ? iconTemplate->Name() : std::string("none"), gameObject()->Name(),
                         event->Name());
      if (object) engine::Destroy(object);
      continue;
    }
    // New icons start hidden; the section filter started below shows the ones that belong.
    icon->SnapHide();
    PaperEventBindings& binding = m_Bindings.emplace_back(event.Get());
    binding.eventNotification = icon;
  }
  // Runs only after the last binding is added, because growing m_Bindings can move its elements
  // and would leave the active list's pointers dangling.
  OnActiveSectionChange();
}

// The base call lets the event's own icon start its animation. Then all icons of the active
// section are shown, not just that one.
void PaperEventUIController::NotifyActivated(PaperEvent* paperEvent) {
  PaperEventListener::NotifyActivated(paperEvent);
  for (const PaperEventBindings* binding : m_ActivePaperBindings)
    if (PaperEventUI* icon = Icon(*binding)) icon->Show();
}

void PaperEventUIController::NotifyEndPlay(PaperEventTimelineAsset*) {
  StopRoutine(m_Filter);
  m_Filter = StartRoutine(HideAllAfterAnimations(), this);
}

bool PaperEventUIController::AnyIconAnimating() const {
  for (const PaperEventBindings& binding : m_Bindings)
    if (const PaperEventUI* icon = Icon(binding); icon && icon->isAnimating()) return true;
  return false;
}

// Follows each event to its sheet, the sheet's controller and that controller's section. Without
// an active section nothing matches, so the filter hides every icon.
void PaperEventUIController::OnActiveSectionChange() {
  m_ActivePaperBindings.clear();
  LevelManager* levels = GlobalManagers::levelManager();
  const LevelSectionReference* active = levels ? levels->GetActiveSection() : nullptr;
  for (PaperEventBindings& binding : m_Bindings) {
    const PaperEvent* event = binding.paperEvent.Get();
    const PaperSheet* sheet = event ? event->paperSheet() : nullptr;
    PaperSheetController* controller = sheet ? sheet->controller() : nullptr;
    if (active && controller && controller->levelSectionReference() == active)
      m_ActivePaperBindings.push_back(&binding);
  }
  StopRoutine(m_Filter);
  m_Filter = StartRoutine(FilterBySection(), this);
}

// The section's bindings are read only after the wait, and the loop then finishes without
// suspending.
engine::Routine PaperEventUIController::FilterBySection() {
  while (AnyIconAnimating()) co_await engine::NextFrame{};
  for (PaperEventBindings& binding : m_Bindings) {
    PaperEventUI* icon = Icon(binding);
    if (!icon) continue;
    bool shown = false;
    // Comparing addresses works because the active list points at the very elements of m_Bindings.
    for (const PaperEventBindings* active : m_ActivePaperBindings) shown = shown || active == &binding;
    if (shown)
      icon->Show();
    else
      icon->Hide();
  }
}

engine::Routine PaperEventUIController::HideAllAfterAnimations() {
  while (AnyIconAnimating()) co_await engine::NextFrame{};
  for (const PaperEventBindings& binding : m_Bindings)
    if (PaperEventUI* icon = Icon(binding)) icon->Hide();
}

// Deactivating an icon ends its animation through PaperEventUI::OnDisable, so a pause does not
// hold up a waiting filter or hide. Without a game manager the icons are kept active.
void PaperEventUIController::OnPauseChange() {
  GameManager* game = GlobalManagers::gameManager();
  const bool paused = game && game->paused();
  for (const PaperEventBindings& binding : m_Bindings)
    if (PaperEventUI* icon = Icon(binding)) icon->gameObject()->SetActive(!paused);
}
