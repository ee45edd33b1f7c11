/*
 * Derives the settings folder and the system language from environment variables, treating an
 * empty variable like an unset one. persistentDataPath keeps its first answer in
 * s_PersistentDataPath, so a path set beforehand wins and later changes to the environment go
 * unnoticed. DetectSystemLanguage only returns its finding; systemLanguage() changes once that is
 * passed to SetSystemLanguage.
 */
#include "engine/runtime/application.h"

#include <cstdlib>
#include <string_view>

namespace engine {

const std::string& Application::persistentDataPath() {
  if (s_PersistentDataPath.empty()) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
      s_PersistentDataPath = std::string(xdg) + "/paperfold";
    else if (const char* home = std::getenv("HOME"); home && *home)
      s_PersistentDataPath = std::string(home) + "/.local/share/paperfold";
    else
      s_PersistentDataPath = "./paperfold-data";
  }
  return s_PersistentDataPath;
}

SystemLanguage Application::DetectSystemLanguage() {
  const char* lang = std::getenv("LC_ALL");
  if (!lang || !*lang) lang = std::getenv("LANG");
  std::string_view l = lang ? lang : "";
  struct Entry {
    std::string_view prefix;
    SystemLanguage language;
  };
  static constexpr Entry kTable[] = {
      {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::ChineseSimplified},
      {"en", SystemLanguage::English},
      {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},
      {"es", SystemLanguage::Spanish},
      {"it", SystemLanguage::Italian},
      {"pt", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian},
      {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},
      {"pl", SystemLanguage::Polish},
      {"tr", SystemLanguage::Turkish},
      {"nl", SystemLanguage::Dutch},
  };
  // The first matching prefix wins, so the regional Chinese entries must stay ahead of plain "zh":
  // "zh_TW.UTF-8" gives traditional, while "zh_CN.UTF-8" falls through to simplified.
  for (const Entry& e : kTable)
    if (l.substr(0, e.prefix.size()) == e.prefix) return e.language;
  return l.empty() || l == "C" || l == "POSIX" ? SystemLanguage::English : SystemLanguage::Unknown;
}

}  // namespace engine
