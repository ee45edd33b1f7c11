/*
 * Turns the player's escape and interact input into scene events, and can start the default game
 * flow again. Escape arrives through a subscription held from enable to disable, while interact is
 * polled in Update. Managers are asked for at the moment of use and nothing happens without them,
 * so no manager pointer is kept here.
 */
#include "game/ui/key_scene_events.h"

#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_manager.h"
#include "game/ui/menu_manager.h"

PF_REGISTER_TYPE(KeySceneEvents, "Project.KeySceneEvents", engine::Component)

void KeySceneEvents::DeclareFields(engine::Fields<KeySceneEvents>& f) {
  f.Add("onEscape", &KeySceneEvents::onEscape)
      .Add("onSubmit", &KeySceneEvents::onSubmit)
      .Method("StartDefaultGameFlow", &KeySceneEvents::StartDefaultGameFlow);
}

void KeySceneEvents::OnEnable() {
  if (InputManager* input = GlobalManagers::inputManager())
    m_EscapeToken = input->onEscape.Add(
        [this] {
          // Tested at the press rather than when subscribing, as a level may come up while this
          // component stays enabled.
          if (!EscapeIsThePauseMenus()) onEscape.Raise();
        },
        this);
}

bool KeySceneEvents::EscapeIsThePauseMenus() {
  const MenuManager* menu = GlobalManagers::isPlaying() ? GlobalManagers::menuManager() : nullptr;
  const LevelManager* levels = GlobalManagers::isPlaying() ? GlobalManagers::levelManager() : nullptr;
  return menu && menu->pauseMenuScreen() && levels && levels->isInGameplayLevel();
}

void KeySceneEvents::OnDisable() {
  if (!GlobalManagers::isPlaying()) return;
  if (InputManager* input = GlobalManagers::inputManager()) input->onEscape.Remove(m_EscapeToken);
}

void KeySceneEvents::Update() {
  // The input manager's interact press of this frame (a mouse click is the cursor's, not this).
  InputManager* input = GlobalManagers::isPlaying() ? GlobalManagers::inputManager() : nullptr;
  if (input && input->interactPressed()) onSubmit.Raise();
}

void KeySceneEvents::StartDefaultGameFlow() {
  LevelManager* levels = GlobalManagers::isPlaying() ? GlobalManagers::levelManager() : nullptr;
  GameFlowController* flows = levels ? levels->gameFlowController() : nullptr;
  // flows is non-null only when levels is, so its test covers both pointers. Nothing starts while
  // the level manager can't save and advance.
  if (!flows || !levels->CanSaveAndAdvance()) return;
  levels->SaveAndStartGameFlow(flows->GetGameFlow(flows->GetDefaultGameFlowPath()));
}
