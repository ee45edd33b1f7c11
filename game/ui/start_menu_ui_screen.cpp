#include "game/ui/start_menu_ui_screen.h"

#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "game/ui/menu_manager.h"

PF_DEFINE_TYPE(StartMenuUIScreen, "Project.StartMenuUIScreen", BaseUIScreen)

void StartMenuUIScreen::UpdateTextSize() {
  engine::UIText* title = m_TitleText.Get();
  if (!title) return;
  const MenuManager* menu = GlobalManagers::menuManager();
  const int size = menu ? menu->GetFontSize(TextLevel::H1) : MenuManager::DefaultFontSize(TextLevel::H1);
  title->fontSize = title->fontSizeMax = float(size) * kTitleScale;
}
