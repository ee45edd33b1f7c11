#include "game/ui/menu_manager.h"

#include "engine/base/log.h"
#include "engine/serialize/reflect.h"
#include "game/host/game_manager.h"

PF_REGISTER_TYPE(MenuManager, "Project.MenuManager", GlobalManagers::Manager)

void MenuManager::DisplayDialogueSlotWindow(const SaveRecords::SaveSlot&, const SaveRecords::SaveSlot&,
                                            const std::string& labelA, const std::string&,
                                            std::function<void(int)> choose) {
  engine::Log::Warning("A save slot differs on this device and in the cloud: '{0}' is chosen", labelA);
  choose(0);
}

void MenuManager::OnBeginPlay() {
  SaveConflictWindow::Bind(this);
  if (GameManager* game = GlobalManagers::gameManager())
    m_TextSizeToken = game->onTextSizeChange.Add([this] { NotifyTextSizeChanged(); }, this);
}

void MenuManager::OnEndPlay() {
  SaveConflictWindow::Unbind(this);
  if (GameManager* game = GlobalManagers::gameManager()) game->onTextSizeChange.Remove(m_TextSizeToken);
  m_TextSizeToken = {};
}
