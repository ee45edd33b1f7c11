#include "game/ui/menu_manager.h"

#include "engine/serialize/reflect.h"
#include "game/host/game_manager.h"

PF_REGISTER_TYPE(MenuManager, "Project.MenuManager", GlobalManagers::Manager)

void MenuManager::OnBeginPlay() {
  if (GameManager* game = GlobalManagers::gameManager())
    m_TextSizeToken = game->onTextSizeChange.Add([this] { NotifyTextSizeChanged(); }, this);
}

void MenuManager::OnEndPlay() {
  if (GameManager* game = GlobalManagers::gameManager()) game->onTextSizeChange.Remove(m_TextSizeToken);
  m_TextSizeToken = {};
}
