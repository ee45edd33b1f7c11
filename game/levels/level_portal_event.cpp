#include "game/levels/level_portal_event.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"

PF_REGISTER_TYPE(LevelPortalEvent, "Project.LevelPortalEvent", engine::Component)

void LevelPortalEvent::DeclareFields(engine::Fields<LevelPortalEvent>& f) {
  f.Add("m_ForcedGameFlow", &LevelPortalEvent::m_ForcedGameFlow)
      .Add("m_TriggerLevelComplete", &LevelPortalEvent::m_TriggerLevelComplete)
      .Add("m_LevelReference", &LevelPortalEvent::m_LevelReference)
      .Add("m_SpawnNodePosition", &LevelPortalEvent::m_SpawnNodePosition)
      .Add("m_UseDefaultSpawn", &LevelPortalEvent::m_UseDefaultSpawn)
      .Add("onPortal", &LevelPortalEvent::onPortal)
      .Method("TriggerPortal", &LevelPortalEvent::TriggerPortal);
}

bool LevelPortalEvent::LeaveLevel(const engine::Component& exit, GameFlow* forced, bool completeLevel) {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // An exit reached while the level is changing would be ignored by the level manager; latched
  // then, it could never be taken again and the player would stand on a dead exit. Nothing is
  // completed or flagged either, so the next level does not start from a reset record.
  if (levels && !levels->CanSaveAndAdvance()) {
    engine::Log::Warning("The exit '{0}' was reached while the level is changing: ignored", exit.gameObject()->Name());
    return false;
  }
  if (!levels) return true;
  if (completeLevel)
    if (LevelInstance* instance = levels->levelInstance()) instance->SetComplete();
  levels->LoadNextGameplayLevelWithoutSave();
  if (forced)
    levels->SaveAndStartGameFlow(forced);
  else
    levels->SaveAndNextGameFlow();
  return true;
}

void LevelPortalEvent::TriggerPortal() {
  // Latched: a signal repeated, or two bindings firing in one frame, must move the flow on once.
  if (m_Triggered) return;
  if (!LeaveLevel(*this, m_ForcedGameFlow.Get(), m_TriggerLevelComplete)) return;
  m_Triggered = true;
  onPortal.Raise();
}
