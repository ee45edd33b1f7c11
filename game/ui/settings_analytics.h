#pragma once
// SettingsAnalytics: what the interface and accessibility settings screens report of the player's
// choices when they close after a change. The analytics manager, declared after the menus,
// implements it and binds itself while it plays.

#include "game/core/bound_interface.h"

class SettingsAnalytics : public BoundInterface<SettingsAnalytics> {
 public:
  virtual void PushInterfaceSettingsEvent(int menuFontSize, int gameFontSize, int subtitleFontSize, int cursorMode,
                                          int cursorSize, bool subtitles) = 0;
  virtual void PushAccessibilitySettingsEvent(bool cameraRotationEnabled, bool reducedMotion, bool reducedCameraMotion,
                                              bool showGrid, bool highContrast, bool vibration, bool textAnimation,
                                              bool reducedFlashing, bool cameraShake, bool hintsAlwaysAvailable) = 0;

 protected:
  ~SettingsAnalytics() = default;
};
