// The localisation service's language code and its change event.
#include <gtest/gtest.h>

#include "engine/localization/localization_service.h"

namespace engine {
namespace {

TEST(LocalizationServiceTest, ChangeEventIsRaisedOnlyWhenTheCodeChanges) {
  LocalizationService::Reset();
  std::vector<std::string> seen;
  LocalizationService::onLanguageChanged.Add([&] { seen.push_back(LocalizationService::currentLanguageCode()); });
  LocalizationService::SetCurrentLanguageCode("en");
  LocalizationService::SetCurrentLanguageCode("pt-BR");
  LocalizationService::SetCurrentLanguageCode("pt-BR");
  LocalizationService::SetCurrentLanguageCode("ja");
  EXPECT_EQ(seen, (std::vector<std::string>{"pt-BR", "ja"}));
  LocalizationService::Reset();
  EXPECT_EQ(LocalizationService::currentLanguageCode(), "en");
  EXPECT_EQ(LocalizationService::onLanguageChanged.Count(), 0u);
}

}  // namespace
}  // namespace engine
