/*
 * Copies the component's serialized style into the transition controller reached through the level
 * manager. OnEnable and outside callers share the one path, ChangeType, so its playing check
 * covers both.
 */
#include "game/levels/change_transition_type.h"

#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/transition_controller.h"

PF_REGISTER_TYPE(ChangeTransitionType, "Project.ChangeTransitionType", engine::Component)

void ChangeTransitionType::DeclareFields(engine::Fields<ChangeTransitionType>& f) {
  f.Add("m_ScreenTransitionType", &ChangeTransitionType::m_ScreenTransitionType)
      .Add("autoWhenEnabled", &ChangeTransitionType::autoWhenEnabled)
      .Add("ignoreIsPlaying", &ChangeTransitionType::ignoreIsPlaying)
      .Method("ChangeType", &ChangeTransitionType::ChangeType);
}

void ChangeTransitionType::ChangeType() {
  // A call turned away here is not remembered: the style stays unapplied until ChangeType runs
  // again.
  if (!GlobalManagers::isPlaying() && !ignoreIsPlaying) return;
  LevelManager* levels = GlobalManagers::levelManager();
  // Without a level manager or a controller the call does nothing.
  if (TransitionController* transition = levels ? levels->transitionController() : nullptr)
    transition->screenTransitionType = m_ScreenTransitionType;
}

void ChangeTransitionType::OnEnable() {
  if (autoWhenEnabled) ChangeType();
}
