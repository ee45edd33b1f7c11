// A term table, read as the English table of the shipped languages (and as a language index), then
// asked for its terms and fonts in every language, switching between them.
#include <string>
#include <vector>

#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::LocalizationService;
  fuzz::Driver();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::LanguageData> languages;
  std::string code, error;
  std::vector<std::string> warnings;
  LocalizationService::ParseIndex(text, "Fuzz.yaml", languages, code, error, warnings);

  fuzz::WriteDataFile("Localization/English.yaml", data, size);
  engine::Application::SetDataPath(fuzz::DataRoot());
  LocalizationService::Reset();
  for (const std::string& language : LocalizationService::GetAllLanguagesCode(false)) {
    LocalizationService::SetCurrentLanguageCode(language);
    for (const std::string& term : LocalizationService::GetTermsList()) {
      LocalizationService::GetTranslation(term);
      LocalizationService::GetTranslatedFont(term, "English");
    }
    LocalizationService::GetTranslation("Font-Regular");
    LocalizationService::currentLanguage();
  }
  LocalizationService::Reset();
  fuzz::Reset();
  return 0;
}
