#pragma once
// MenuScreensLook: builds in code, in the menus' own look, the screens the menu manager holds over
// every level: the pause menu and the settings hub with its screens. Each is built closed
// (inactive), so its wake-up finds its fields set.

namespace engine {
class Transform;
}
class PauseMenuUIScreen;
class SettingsUIScreen;
class AudioSettingsUIScreen;
class TextSettingsUIScreen;

class MenuScreensLook {
 public:
  static PauseMenuUIScreen* BuildPauseMenu(engine::Transform& parent);
  static SettingsUIScreen* BuildSettingsHub(engine::Transform& parent);
  static AudioSettingsUIScreen* BuildAudioSettings(engine::Transform& parent);
  // The language buttons come when the screen first wakes (the languages are read then).
  static TextSettingsUIScreen* BuildTextSettings(engine::Transform& parent);
  // One button per language the game ships, named in its own language, over reset and back.
  static void AddLanguageButtons(TextSettingsUIScreen& screen);
};
