#pragma once
// KeySceneEvents: raises its scene events on the player's escape (the input manager's escape:
// Escape, the pad's Start) and submit (Interact pressed: Return, Space, the pad's South), and
// can start the default game flow again.
// Interim: stands for the pause menu's way out of a level and the start menu's buttons; goes
// when the level's exit and the title screen land (with the doors and the pause menu).

#include "engine/event/event_token.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"

class KeySceneEvents : public engine::Component {
  PF_OBJECT(KeySceneEvents, engine::Component)

 public:
  engine::SceneEvent onEscape, onSubmit;

  // Starts the game flow the run began with (saving first), as the start menu's play button will.
  void StartDefaultGameFlow();

  static void DeclareFields(engine::Fields<KeySceneEvents>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::EventToken m_EscapeToken;
};
