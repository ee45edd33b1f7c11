/*
 * Opens the settings hub and the save slots from the start menu, handing this screen over as the
 * one they were opened from. Each step looks up the menu manager when it runs and does nothing
 * without one. Opening the screen also asks for the slots to be read, and the title is sized apart
 * from the other texts.
 */
#include "game/ui/start_menu_ui_screen.h"

#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "game/ui/menu_manager.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/settings_ui_screens.h"

PF_REGISTER_TYPE(StartMenuUIScreen, "Project.StartMenuUIScreen", BaseUIScreen)

void StartMenuUIScreen::DeclareFields(engine::Fields<StartMenuUIScreen>& f) {
  f.Method("OpenSettings", &StartMenuUIScreen::OpenSettings).Method("OpenSaveSlots", &StartMenuUIScreen::OpenSaveSlots);
}

void StartMenuUIScreen::OpenSettings() {
  MenuManager* menu = GlobalManagers::menuManager();
  if (menu && menu->settingsScreen()) menu->OpenScreen(menu->settingsScreen(), this);
}

void StartMenuUIScreen::OpenSaveSlots() {
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenSaveSlotScreen(this);
}

void StartMenuUIScreen::OnOpenScreen() {
  BaseUIScreen::OnOpenScreen();
  if (MenuManager* menu = GlobalManagers::menuManager())
    if (LoadGameUIScreen* slots = menu->loadGameScreen()) slots->ReadSlotsIfUnknown();
}

// Works without a menu manager too, from the default H1 size. An H1 size of 40 gives 40 x 1.75 =
// 70, set as both size and maximum.
void StartMenuUIScreen::UpdateTextSize() {
  engine::UIText* title = m_TitleText.Get();
  if (!title) return;
  const MenuManager* menu = GlobalManagers::menuManager();
  const int size = menu ? menu->GetFontSize(TextLevel::H1) : MenuManager::DefaultFontSize(TextLevel::H1);
  title->fontSize = title->fontSizeMax = float(size) * kTitleScale;
}
