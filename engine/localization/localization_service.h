#pragma once
// LocalizationService: the language the game's texts are shown in, by language code ("en",
// "pt-BR"), and the event its listeners re-translate on. Terms and translations come with the
// text tables; until then the service keeps the code it is given.

#include <string>

#include "engine/event/event.h"

namespace engine {

class LocalizationService {
 public:
  static const std::string& currentLanguageCode() { return s_CurrentLanguageCode; }
  // Raises onLanguageChanged when the code differs from the current one.
  static void SetCurrentLanguageCode(const std::string& code);

  static inline Event<> onLanguageChanged;

  // Back to English with no listeners (tests, and the start of a run).
  static void Reset();

 private:
  static inline std::string s_CurrentLanguageCode = "en";
};

}  // namespace engine
