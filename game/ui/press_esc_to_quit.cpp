/*
 * Turns the escape event into leaving the game, unless a dialogue window or a settings screen is
 * open to take it. The event, the reflected methods and the confirmed question all end in QuitNow,
 * which unloads the levels first when there is a level manager. The component listens between
 * OnEnable and OnDisable.
 */
#include "game/ui/press_esc_to_quit.h"

#include "engine/runtime/application.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_manager.h"

PF_REGISTER_TYPE(PressEscToQuit, "Project.PressEscToQuit", engine::Component)

void PressEscToQuit::DeclareFields(engine::Fields<PressEscToQuit>& f) {
  f.Method("Quit", &PressEscToQuit::Quit).Method("AskToQuit", &PressEscToQuit::AskToQuit);
}

namespace {
bool WindowOpen() {
  const MenuManager* menu = GlobalManagers::menuManager();
  const DialogueUIScreen* window = menu ? menu->dialogueWindow() : nullptr;
  const DialogueSlotConflictUIScreen* conflict = menu ? menu->dialogueSaveConflictWindow() : nullptr;
  if ((window && window->isOpen()) || (conflict && conflict->isOpen())) return true;
  // A settings screen opened over the start menu takes escape back to it.
  return menu && menu->IsSettingsScreenOpen();
}
}  // namespace

void PressEscToQuit::AskToQuit() {
  MenuManager* menu = GlobalManagers::menuManager();
  // With no window to ask in, the question is skipped and the game quits at once.
  if (!menu || !menu->dialogueWindow()) {
    Quit();
    return;
  }
  // The callback captures nothing, so it still works if this component goes while the window is
  // open.
  menu->DisplayDialogueWindow(
      "Quit Game Title", "Quit Warning", "Quit", "Return", [] { PressEscToQuit::QuitNow(); }, nullptr);
}

void PressEscToQuit::OnEnable() {
  m_EscapeSubscription.Add(GlobalManagers::inputManager(), &InputManager::onEscape, [this] {
    if (!WindowOpen()) Quit();
  });
}

void PressEscToQuit::OnDisable() { m_EscapeSubscription.Clear(); }

void PressEscToQuit::Quit() { QuitNow(); }

void PressEscToQuit::QuitNow() {
  // Null here means there are no levels to unload.
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  if (!levels) {
    engine::Application::Quit();
    return;
  }
  // The unload takes this component's scene with it: the quit must not need the component.
  levels->UnloadAll([] { engine::Application::Quit(); });
}
