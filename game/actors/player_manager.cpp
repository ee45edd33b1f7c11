#include "game/actors/player_manager.h"

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(PlayerCamera, "Project.PlayerCamera", engine::Component)
PF_REGISTER_TYPE(PlayerManager, "Project.PlayerManager", GlobalManagers::Manager)

void PlayerCamera::BeginCameraAnimation(float animationScale) {
  m_AnimationScale = animationScale;
  m_AnimationStartTime = engine::Time::time();
}

void PlayerCamera::UpdatePanningState() {
  engine::Vector3 p = transform().position();
  engine::Vector2 position(p.x, p.y);
  m_PanningDelta = position - m_LastPosition;
  if (m_PanningDelta.Magnitude() > 0.01f) m_IsPanning = true;
  m_LastPosition = position;
}

engine::Camera* PlayerManager::camera() const {
  PlayerCamera* c = m_PlayerCamera.Get();
  return c ? c->GetComponent<engine::Camera>() : nullptr;
}

void PlayerManager::SetSpawnPosition(engine::Vector2Int nodePosition, float rotation, int priority) {
  if (priority < m_SpawnPriority) return;
  m_SpawnPosition = nodePosition;
  m_SpawnRotation = rotation;
  m_SpawnPriority = priority;
}

void PlayerManager::CaptureLevelSaveState(SaveRecords::LevelStateData& state) const {
  state.playerData.xNodePosition = m_SpawnPosition.x;
  state.playerData.yNodePosition = m_SpawnPosition.y;
  state.playerData.rotation = m_SpawnRotation;
}

void PlayerManager::RestoreLevelSaveState(const SaveRecords::LevelStateData& state) {
  if (!state.valid || m_SpawnPriority > 1000) return;
  SetSpawnPosition(engine::Vector2Int(state.playerData.xNodePosition, state.playerData.yNodePosition),
                   state.playerData.rotation, 1000);
}
