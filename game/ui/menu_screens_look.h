#pragma once
// MenuScreensLook: builds in code, in the menus' own look, the screens the menu manager holds over
// every level: the pause menu and the settings hub with its screens. Each is built closed
// (inactive), so its wake-up finds its fields set.

#include <string>

namespace engine {
class Scene;
class Transform;
}  // namespace engine
class PauseMenuUIScreen;
class SettingsUIScreen;
class AudioSettingsUIScreen;
class TextSettingsUIScreen;
class VideoSettingsUIScreen;
class InterfaceSettingsUIScreen;
class AccessibilitySettingsUIScreen;
class ControlsSettingsUIScreen;
class GlobalUIElementsController;
class HintUIScreen;
class MenuToggle;
class MenuSlider;
class MenuDropdown;

class MenuScreensLook {
 public:
  static PauseMenuUIScreen* BuildPauseMenu(engine::Transform& parent);
  static SettingsUIScreen* BuildSettingsHub(engine::Transform& parent);
  static AudioSettingsUIScreen* BuildAudioSettings(engine::Transform& parent);
  // The language buttons come when the screen first wakes (the languages are read then).
  static TextSettingsUIScreen* BuildTextSettings(engine::Transform& parent);
  // One button per language the game ships, named in its own language, over reset and back.
  static void AddLanguageButtons(TextSettingsUIScreen& screen);
  static VideoSettingsUIScreen* BuildVideoSettings(engine::Transform& parent);
  static InterfaceSettingsUIScreen* BuildInterfaceSettings(engine::Transform& parent);
  static AccessibilitySettingsUIScreen* BuildAccessibilitySettings(engine::Transform& parent);
  static ControlsSettingsUIScreen* BuildControlsSettings(engine::Transform& parent);
  // The hint: the drawing of the folds over the bar of its steps, the explanation and back.
  static HintUIScreen* BuildHintScreen(engine::Transform& parent);
  // The HUD on its own canvas at the root of `scene`, under the screens' canvas (sorting order 90):
  // the pause button (top right), the save-failure sign (bottom left), the subtitle line (top
  // centre), the loading indicator and the version (bottom right), the skip button (over them,
  // in a cutscene only).
  static GlobalUIElementsController* BuildHud(engine::Scene* scene);
  // The labelled rows the settings screens are made of, for other screens built in this look.
  static MenuToggle* CreateToggle(engine::Transform& parent, const std::string& name, const std::string& term);
  static MenuSlider* CreateSlider(engine::Transform& parent, const std::string& name, const std::string& term);
  static MenuDropdown* CreateDropdown(engine::Transform& parent, const std::string& name, const std::string& term);
};
