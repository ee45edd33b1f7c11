/*
 * Answers platform questions without keeping any state. The target comes from
 * RunningPlatformTarget, and the mobile, console, standalone and Steam Deck tests are all derived
 * from it, so they shift together when the target is overridden at start-up. DPI and language come
 * from the engine, with a fallback for an answer the game can't use.
 */
#include "game/host/platform_manager.h"

#include <cstdlib>
#include <string_view>

#include "engine/runtime/application.h"
#include "engine/runtime/screen.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(PlatformManager, "Project.PlatformManager", GlobalManagers::Manager)

namespace {
// The console test looks for an overlap with this mask, so a console target missing from it would
// not count as one.
constexpr PlatformTarget kConsoles = PlatformTarget::PS4 | PlatformTarget::XboxOne | PlatformTarget::Switch |
                                     PlatformTarget::XboxSeries | PlatformTarget::PS5;
}  // namespace

PlatformTarget PlatformManager::GetPlatformTarget() { return RunningPlatformTarget(); }

bool PlatformManager::IsMobileTarget() { return Overlaps(GetPlatformTarget(), PlatformTarget::Mobile); }
bool PlatformManager::IsConsoleTarget() { return Overlaps(GetPlatformTarget(), kConsoles); }
bool PlatformManager::IsStandaloneTarget() { return Overlaps(GetPlatformTarget(), PlatformTarget::Standalone); }

bool PlatformManager::IsRunningOnSteamDeck() {
  const char* flag = std::getenv("SteamDeck");
  // The null test must come before the comparison: getenv returns null for an unset variable, and
  // a string_view can't be built from that.
  return IsStandaloneTarget() && flag && std::string_view(flag) == "1";
}

float PlatformManager::GetScreenDPI() {
  float dpi = engine::Screen::dpi();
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
    // English also stands in for every language without a case above.
    default: return "en";
  }
}
