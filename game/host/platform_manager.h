#pragma once
// PlatformManager: answers what the game runs on: its PlatformTarget, whether that is a mobile,
// console or standalone target, the screen's DPI and the device's language as one of the game's
// text-language codes. This build is a Linux one (StandaloneLinux64); the start-up option
// `--platform android` makes it answer as the Android build does.

#include <string>

#include "game/core/platform_target.h"
#include "game/host/global_managers.h"

class PlatformManager : public GlobalManagers::Manager {
  PF_OBJECT(PlatformManager, GlobalManagers::Manager)

 public:
  static PlatformTarget GetPlatformTarget();
  PlatformTarget platformTarget() const { return GetPlatformTarget(); }

  static bool IsMobileTarget();
  static bool IsConsoleTarget();
  static bool IsStandaloneTarget();
  // A standalone build with the environment variable SteamDeck=1.
  static bool IsRunningOnSteamDeck();
  static bool IsSwitchDocked() { return false; }

  // The DPI the screen reports; 250 when it reports less than 1.
  static float GetScreenDPI();
  static std::string GetSystemLanguageCode();
  static std::string GetUserPreferedLanguageCode() { return GetSystemLanguageCode(); }

  // Called by the host's frame step; nothing to do on the platforms this game ships on.
  virtual void Update() {}
};
