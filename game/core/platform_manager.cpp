/*
 * Turns what the engine reports about the device into values the game can act on: a platform flag,
 * a screen density and a language code. The mobile, console and standalone checks and the Steam
 * Deck check all start from GetPlatformTarget, so a change to its mapping changes their answers
 * too. Nothing is cached here; each call asks the engine again.
 */
#include "game/core/platform_manager.h"

#include <cstdlib>
#include <string_view>

#include "engine/runtime/application.h"
#include "engine/runtime/screen.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(PlatformManager, "Project.PlatformManager", GlobalManagers::Manager)

namespace {
// A mask of several flags, meant for an overlap test; comparing a single platform with it for
// equality would fail.
constexpr PlatformTarget kConsoles =
    PlatformTarget::PS4 | PlatformTarget::XboxOne | PlatformTarget::Switch | PlatformTarget::XboxSeries | PlatformTarget::PS5;
}  // namespace

PlatformTarget PlatformManager::GetPlatformTarget() {
  using engine::RuntimePlatform;
  switch (engine::Application::platform()) {
    case RuntimePlatform::Android: return PlatformTarget::Android;
    case RuntimePlatform::IPhonePlayer: return PlatformTarget::iOS;
    case RuntimePlatform::WindowsPlayer: return PlatformTarget::StandaloneWindows;
    case RuntimePlatform::OSXPlayer: return PlatformTarget::StandaloneOSX;
    case RuntimePlatform::Switch: return PlatformTarget::Switch;
    case RuntimePlatform::PS4: return PlatformTarget::PS4;
    case RuntimePlatform::PS5: return PlatformTarget::PS5;
    case RuntimePlatform::XboxOne: return PlatformTarget::XboxOne;
    // Leaves the switch for the Linux return below, which also catches any runtime platform
    // without a case, so an unlisted one counts as standalone.
    case RuntimePlatform::LinuxPlayer: break;
  }
  return PlatformTarget::StandaloneLinux64;
}

bool PlatformManager::IsMobileTarget() { return Overlaps(GetPlatformTarget(), PlatformTarget::Mobile); }
bool PlatformManager::IsConsoleTarget() { return Overlaps(GetPlatformTarget(), kConsoles); }
bool PlatformManager::IsStandaloneTarget() { return Overlaps(GetPlatformTarget(), PlatformTarget::Standalone); }

bool PlatformManager::IsRunningOnSteamDeck() {
  const char* flag = std::getenv("SteamDeck");
  // The null check must come before the string_view, which cannot be built from a null pointer.
  // Only the exact text "1" counts; "true" or "01" gives false.
  return IsStandaloneTarget() && flag && std::string_view(flag) == "1";
}

float PlatformManager::GetScreenDPI() {
  float dpi = engine::Screen::dpi();
  // A reading below 1, such as 0, becomes 250, so callers can divide by the result; 1 and above
  // pass unchanged.
  return dpi < 1 ? 250.0f : dpi;
}

std::string PlatformManager::GetSystemLanguageCode() {
  using engine::SystemLanguage;
  switch (engine::Application::systemLanguage()) {
    case SystemLanguage::ChineseSimplified: return "zh-CN";
    case SystemLanguage::ChineseTraditional: return "zh-TW";
    case SystemLanguage::French: return "fr-FR";
    case SystemLanguage::German: return "de";
    case SystemLanguage::Italian: return "it";
    case SystemLanguage::Japanese: return "ja";
    case SystemLanguage::Korean: return "ko";
    case SystemLanguage::Polish: return "pl";
    case SystemLanguage::Portuguese: return "pt-BR";
    case SystemLanguage::Spanish: return "es-ES";
    case SystemLanguage::Turkish: return "tr";
    // English has no case of its own and lands here with every unlisted language.
    default: return "en";
  }
}
