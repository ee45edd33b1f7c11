#pragma once
// GlobalUIElementsController: the HUD, over every scene for the whole run (the menu manager builds
// it at begin play, under the screens): the pause button, the loading indicator with the version
// text, the skip button of a cutscene, the subtitle line and the sign that a save failed.
// - The pause button raises the input manager's escape, as the escape input does, so the pause menu
//   opens. It is there in a level on a touch device (a phone, or touch driving the cursor), and fades
//   out (and takes no touch) while a window is up (`fadePauseButton`, set by the windows) or the
//   game is paused.
// - The loading indicator fades in while the save manager reads or writes a slot; the version text
//   fades out as it comes, and shows in a menu scene and, in a level, only while paused.
// - The subtitle line is the one the audio manager speaks to (SubtitleLine): it shows a caption only
//   while the player's subtitles switch is on, and hides while paused.
// - The save-failure sign shows from a failed save (the save manager's onSaveFailed) for
//   kSaveFailedSeconds, and for as long as the current slot's changes wait to be tried again. A
//   failure that is a slot found unreadable says that instead ("Save Unreadable"): nothing is
//   being tried again then.

#include <string>

#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"
#include "game/story/subtitle_line.h"

namespace engine {
template <class C>
class Fields;
class CanvasGroup;
class GameObject;
class Image;
class UIText;
}  // namespace engine
class MenuButton;
class MenuLabel;
class SubtitlesDisplay;

class GlobalUIElementsController : public engine::Component, public SubtitleLine {
  PF_OBJECT(GlobalUIElementsController, engine::Component)

 public:
  // How long the save-failure sign stays after the last failure (unscaled seconds).
  static constexpr float kSaveFailedSeconds = 6;
  // Alpha per second of the fades (unscaled time: they run while paused).
  static constexpr float kFadeSpeed = 4;

  engine::Ref<MenuButton> m_PauseButton, m_SkipCinematicButton;
  engine::Ref<engine::CanvasGroup> m_PauseGroup;
  engine::Ref<engine::Image> m_LoadingImage;
  engine::Ref<engine::UIText> m_VersionText;
  engine::Ref<SubtitlesDisplay> m_SubtitlesDisplay;
  engine::Ref<engine::CanvasGroup> m_SaveFailedSign;
  engine::Ref<MenuLabel> m_SaveFailedLabel;
  // Set by the two windows while they are open: the pause button fades.
  bool fadePauseButton = false;

  // SubtitleLine: shows the caption while the subtitles are on.
  void DisplaySubtitle(const std::string& captionTerm, float timeStamp, float duration) override;
  // Switches the subtitle line on or off (it follows the game manager's subtitles switch).
  void EnableSubtitles(bool enabled);
  bool subtitlesEnabled() const { return m_SubtitlesOn; }
  // The pause button's click: the escape of the pause menu.
  void SwitchPause();
  // The skip button's click: asks first; accepted, the cutscene ends and the game flow goes on.
  void SkipCinematic();

  // What the HUD shows now (read by tests and the frame step alike).
  bool pauseButtonAvailable() const { return m_PauseAvailable; }
  bool loading() const { return m_Loading; }
  bool saveFailedShown() const { return m_SaveFailedShown; }
  const std::string& lastSaveFailure() const { return m_LastSaveFailure; }
  // The term the sign shows now.
  const std::string& saveFailedTerm() const { return m_SaveFailedTerm; }

  static void DeclareFields(engine::Fields<GlobalUIElementsController>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnSaveFailed(const std::string& line);
  bool PauseButtonAvailable() const;
  static float Toward(float from, float to, float step);

  bool m_PauseAvailable = false, m_Loading = false, m_SaveFailedShown = false, m_SubtitlesOn = true;
  float m_SaveFailedTimer = 0;
  std::string m_LastSaveFailure;
  // The last failure was a slot newly found unreadable (the slots so found are remembered, by bit).
  bool m_LastFailureUnreadable = false;
  unsigned m_UnreadableSlots = 0;
  std::string m_SaveFailedTerm = "Save Failed";
  engine::Subscriptions m_Subscriptions{this};  // while enabled
};
