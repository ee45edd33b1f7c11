#pragma once
// LevelManager: the manager that loads menu scenes and levels behind the screen transition and
// keeps the busy flags other parts test. Interim: the flags, the game-flow controller and the
// loaded level's dialogue runner are here; the loading itself comes with the level manager.

#include "engine/dialogue/dialogue_runner.h"
#include "game/core/global_managers.h"
#include "game/levels/game_flow_controller.h"

class LevelManager : public GlobalManagers::Manager {
  PF_OBJECT(LevelManager, GlobalManagers::Manager)

 public:
  GameFlowController* gameFlowController() const { return m_GameFlowController.Get(); }
  bool isInMenuScene() const { return m_IsInMenuScene; }
  bool isLoadingScene() const { return m_IsLoadingScene; }
  bool isPreparingLevelScene() const { return m_IsPreparingLevelScene; }
  // The dialogue runner of the loaded level instance, null outside levels.
  engine::DialogueRunner* levelDialogueRunner() const { return m_LevelDialogueRunner.Get(); }

  // Interim: written by the scene loading and the level instance once they exist.
  bool m_IsInMenuScene = false;
  bool m_IsLoadingScene = false;
  bool m_IsPreparingLevelScene = false;
  engine::Ref<engine::DialogueRunner> m_LevelDialogueRunner;

  static void DeclareFields(engine::Fields<LevelManager>& f);

 private:
  engine::Ref<GameFlowController> m_GameFlowController;
};
