#pragma once
// PressEscToQuit: while enabled, the input manager's escape quits the game: the level manager
// unloads everything first, then the application quits. AskToQuit asks first in the confirmation
// window; while a window is up, escape is the window's (it cancels).

#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"

namespace engine {
template <class T>
class Fields;
}

class PressEscToQuit : public engine::Component {
  PF_OBJECT(PressEscToQuit, engine::Component)

 public:
  void Quit();
  void AskToQuit();
  // Quits without a component (the unload takes the scene with it).
  static void QuitNow();

  static void DeclareFields(engine::Fields<PressEscToQuit>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscriptions m_EscapeSubscription{this};
};
