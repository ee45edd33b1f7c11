#pragma once
// SelectionWatch: what a screen that describes the element a player selects keeps: the selection
// an element reported itself with, and whether the selection has since moved away from it (the
// screen then clears its description).

#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"
#include "game/host/global_managers.h"
#include "game/ui/menu_manager.h"

class SelectionWatch {
 public:
  // Takes the event system's current selection.
  void Remember() {
    engine::EventSystem* system = System();
    m_Last = system ? system->currentSelectedGameObject() : nullptr;
  }
  // True once, when a remembered selection is no longer the current one (it is forgotten then).
  bool MovedAway() {
    engine::GameObject* last = m_Last.Get();
    if (!last) return false;
    engine::EventSystem* system = System();
    if (system && system->currentSelectedGameObject() == last) return false;
    m_Last = nullptr;
    return true;
  }

 private:
  static engine::EventSystem* System() {
    const MenuManager* menu = GlobalManagers::menuManager();
    return menu ? menu->eventSystem() : nullptr;
  }
  engine::Ref<engine::GameObject> m_Last;
};
