#pragma once
// KeySceneEvents: raises its scene events on the player's escape (the input manager's escape:
// Escape, the pad's Start) and submit (Interact pressed: Return, Space, the pad's South), and
// can start the default game flow again.
// In a level the pause menu's own escape wins: the scene's escape event is not raised there.
// Interim: stands for the start menu's buttons and a level's own way out; goes when the level's
// exit and the title screen land (with the doors).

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
  // A level is up and the menus hold a pause menu: escape pauses rather than leaving.
  static bool EscapeIsThePauseMenus();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::EventToken m_EscapeToken;
};
