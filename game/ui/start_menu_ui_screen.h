#pragma once
// StartMenuUIScreen: the start menu's card as a screen, so keys and a pad drive it (a screen switches
// the menu controls on). Its title shows at display size. Escape and back are not its own: the start
// menu's escape quits (PressEscToQuit).
// Interim: stands for the title screen of the menus, which comes with the pause menu.

#include "game/ui/base_ui_screen.h"

class StartMenuUIScreen : public BaseUIScreen {
  PF_OBJECT(StartMenuUIScreen, BaseUIScreen)

 public:
  // The title's size over the H1 level's.
  static constexpr float kTitleScale = 1.75f;

  // Opens the settings hub over the start menu; the hub's back returns here.
  void OpenSettings();
  // Play: the save slots over the start menu (a slot chosen there starts the game in it).
  void OpenSaveSlots();
  static void DeclareFields(engine::Fields<StartMenuUIScreen>& f);

  void Back() override {}
  void Escape() override {}
  void UpdateTextSize() override;
  // The save slots are read while the start menu shows, so Play finds them ready.
  void OnOpenScreen() override;
};
