/*
 * Looks up managers through the one registered host and brackets a manager's play with a log line
 * and a flag. With no host, or with the manager's asset gone, a lookup gives null, so callers must
 * check. Managers put their own work in the OnBeginPlay and OnEndPlay hooks, which the two outer
 * methods call.
 */
#include "game/host/global_managers.h"

#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"

PF_REGISTER_TYPE(GlobalManagers, "Project.GlobalManagers", engine::Component)
using GlobalManagersManager = GlobalManagers::Manager;
PF_DEFINE_TYPE(GlobalManagersManager, "Project.GlobalManagers.Manager", engine::Asset)

void GlobalManagers::Manager::BeginPlay() {
  engine::Log::Info("Begin play: {0}", GetType().shortName);
  // Set before the hook, so code run from OnBeginPlay already sees isPlaying() as true.
  m_IsPlaying = true;
  OnBeginPlay();
}

void GlobalManagers::Manager::EndPlay() {
  engine::Log::Info("End play: {0}", GetType().shortName);
  OnEndPlay();
  // Cleared only after the hook, so OnEndPlay still counts as playing while it tears down.
  m_IsPlaying = false;
}

// --- the managers -----------------------------------------------------------------------------------

#define MANAGER_PROPERTY(Type, property, field) \
  Type* GlobalManagers::property() { return s_Instance ? s_Instance->field.Get() : nullptr; }
MANAGER_PROPERTY(BuildManager, buildManager, m_BuildManager)
MANAGER_PROPERTY(PlatformManager, platformManager, m_PlatformManager)
MANAGER_PROPERTY(GameManager, gameManager, m_GameManager)
MANAGER_PROPERTY(InputManager, inputManager, m_InputManager)
MANAGER_PROPERTY(PlayerManager, playerManager, m_PlayerManager)
MANAGER_PROPERTY(AudioManager, audioManager, m_AudioManager)
MANAGER_PROPERTY(MenuManager, menuManager, m_MenuManager)
MANAGER_PROPERTY(PaperManager, paperManager, m_PaperManager)
MANAGER_PROPERTY(SaveManager, saveManager, m_SaveManager)
MANAGER_PROPERTY(LevelManager, levelManager, m_LevelManager)
MANAGER_PROPERTY(ActorManager, actorManager, m_ActorManager)
MANAGER_PROPERTY(MapManager, mapManager, m_MapManager)
MANAGER_PROPERTY(AnalyticsManager, analyticsManager, m_AnalyticsManager)
#undef MANAGER_PROPERTY

engine::RoutineHandle GlobalManagers::DoRoutine(engine::Routine routine) {
  return StartRoutine(std::move(routine), this);
}
