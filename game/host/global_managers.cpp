#include "game/host/global_managers.h"

#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"

PF_REGISTER_TYPE(GlobalManagers, "Project.GlobalManagers", engine::Component)
using GlobalManagersManager = GlobalManagers::Manager;
PF_DEFINE_TYPE(GlobalManagersManager, "Project.GlobalManagers.Manager", engine::Asset)

void GlobalManagers::Manager::BeginPlay() {
  engine::Log::Info("Begin play: {0}", GetType().shortName);
  m_IsPlaying = true;
  OnBeginPlay();
}

void GlobalManagers::Manager::EndPlay() {
  engine::Log::Info("End play: {0}", GetType().shortName);
  OnEndPlay();
  m_IsPlaying = false;
}

engine::RoutineHandle GlobalManagers::DoRoutine(engine::Routine routine) {
  return StartRoutine(std::move(routine), this);
}
