#include "game/levels/level_manager.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(LevelManager, "Project.LevelManager", GlobalManagers::Manager)

void LevelManager::DeclareFields(engine::Fields<LevelManager>& f) {
  f.Add("m_GameFlowController", &LevelManager::m_GameFlowController);
}
