#include "game/levels/game_flow_controller.h"

#include "engine/base/log.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(GameFlowController, "Project.GameFlowController", engine::Asset)

void GameFlowController::DeclareFields(engine::Fields<GameFlowController>& f) {
  f.Add("m_DefaultGameFlow", &GameFlowController::m_DefaultGameFlow);
}

void GameFlowController::StartGameFlow(const std::string& path) {
  engine::Log::Info("Game flow '{0}' asked to start; game flows are not built yet", path);
}
