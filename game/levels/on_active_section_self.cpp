/*
 * Turns the level manager's section changes into enter and leave events for one section. Enabling
 * subscribes and evaluates the state at once; the section is looked up when first needed and then
 * kept. Entering spends an activation and starts a routine that raises the enter event after the
 * delay, while leaving raises its event immediately.
 */
#include "game/levels/on_active_section_self.h"

#include "engine/async/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/level_section_side.h"

PF_REGISTER_TYPE(OnActiveSectionSelf, "Project.OnActiveSectionSelf", engine::Component)

void OnActiveSectionSelf::DeclareFields(engine::Fields<OnActiveSectionSelf>& f) {
  f.Add("activationsRemaining", &OnActiveSectionSelf::activationsRemaining)
      .Add("delay", &OnActiveSectionSelf::delay, engine::kDurationRule)
      .Add("onActiveSectionSelf", &OnActiveSectionSelf::onActiveSectionSelf)
      .Add("onLeaveActiveSectionSelf", &OnActiveSectionSelf::onLeaveActiveSectionSelf);
}

void OnActiveSectionSelf::OnEnable() {
  m_Subscriptions.Clear();
  m_Subscriptions.Add(GlobalManagers::WhilePlaying<LevelManager>(), &LevelManager::onActiveSectionChange,
                      [this] { OnActiveSectionChange(); });
  // The section may have become active before this subscription existed, so the current state is
  // evaluated without waiting for an event.
  OnActiveSectionChange();
}

void OnActiveSectionSelf::OnDisable() { m_Subscriptions.Clear(); }

void OnActiveSectionSelf::LocateLevelSection() {
  if (LevelSection* own = gameObject()->GetComponentInParent<LevelSection>()) {
    m_LevelSection = own;
    return;
  }
  if (LevelSectionSide* side = gameObject()->GetComponentInParent<LevelSectionSide>()) {
    m_LevelSection = side->levelSection();
    // A side that has no section yet does not end the search; the lookup by scene name still
    // follows.
    if (m_LevelSection) return;
  }
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  engine::Scene* scene = gameObject()->scene();
  if (!levels || !scene) return;
  if (LevelSectionReference* handle = levels->GetLevelSectionReferenceByName(scene->Name()))
    m_LevelSection = handle->linkedSection();
}

void OnActiveSectionSelf::OnActiveSectionChange() {
  if (!m_LevelSection) LocateLevelSection();
  if (m_Active) {
    m_Active = false;
    onLeaveActiveSectionSelf.Raise();
    return;
  }
  // Starting from 2, the count falls to 1 and then 0, and a third activation stops here. The value
  // -1 skips both this test and the countdown.
  if (activationsRemaining != -1 && activationsRemaining <= 0) return;
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  LevelSection* section = m_LevelSection.Get();
  LevelSectionReference* handle = section ? section->levelSectionReference() : nullptr;
  // Passing false leaves neighbours out.
  if (!levels || !handle || !levels->IsSectionActive(handle, false)) return;
  if (activationsRemaining != -1) --activationsRemaining;
  m_Active = true;
  StartRoutine(RaiseAfterDelay(), this);
}

engine::Routine OnActiveSectionSelf::RaiseAfterDelay() {
  co_await engine::WaitForSeconds{delay};
  onActiveSectionSelf.Raise();
}
