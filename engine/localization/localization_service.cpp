#include "engine/localization/localization_service.h"

namespace engine {

void LocalizationService::SetCurrentLanguageCode(const std::string& code) {
  if (code == s_CurrentLanguageCode) return;
  s_CurrentLanguageCode = code;
  onLanguageChanged.Raise();
}

void LocalizationService::Reset() {
  s_CurrentLanguageCode = "en";
  onLanguageChanged.Clear();
}

}  // namespace engine
