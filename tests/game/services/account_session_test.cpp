// The account session helper: the game language chosen for a profile's locale, and a change of
// player returning to the title as the shipped managers run it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "game/services/ostrel_helper.h"
#include "game/services/sdk/sdk_events.h"
#include "game/services/sdk/sdk_provider.h"
#include "tests/game/levels/flow_test_bed.h"
#include "tests/game/services/sdk_test_support.h"
#include "tests/support/test_access.h"

namespace {

// A table of profile locales against the languages a game offers, run through ChooseTextLanguage.
// An exact language and country match wins where the game has it, and otherwise a regional
// relative stands in: es-MX is chosen as itself when offered, but becomes es-US when only the
// regional list is there.
TEST(AccountLocaleTest, TheProfilesLocaleFallsBackToTheGamesRegionalLanguages) {
  struct Case {
    OstrelSdk::Locale locale;
    std::vector<std::string> game;
    // Empty when no offered language fits, as for Japanese against the regional list.
    std::optional<std::string> chosen;
  };
  const std::vector<std::string> regional = {"en", "de", "es-ES", "es-US", "fr-FR", "pt-BR", "zh-CN", "zh-TW"};
  // Spanish splits by country: MX and an empty country lead to es-US, while ES, GQ, PH and AD lead
  // to es-ES. Chinese splits by the script written in the language field, so zh-Hans gives zh-CN
  // even without a country.
  const Case cases[] = {
      {{"de", "AT", ""}, regional, "de"},         {{"es", "MX", ""}, {"es-MX", "es-ES", "es-US"}, "es-MX"},
      {{"es", "MX", ""}, regional, "es-US"},      {{"es", "", ""}, regional, "es-US"},
      {{"es", "ES", ""}, regional, "es-ES"},      {{"es", "GQ", ""}, regional, "es-ES"},
      {{"es", "PH", ""}, regional, "es-ES"},      {{"es", "AD", ""}, regional, "es-ES"},
      {{"fr", "CA", ""}, regional, "fr-FR"},      {{"fr", "CA", ""}, {"fr-CA", "fr-FR"}, "fr-CA"},
      {{"pt", "PT", ""}, regional, "pt-BR"},      {{"pt", "PT", ""}, {"pt-PT", "pt-BR"}, "pt-PT"},
      {{"zh-Hans", "", ""}, regional, "zh-CN"},   {{"zh-Hant", "HK", ""}, regional, "zh-TW"},
      {{"ja", "JP", ""}, regional, std::nullopt}, {{"fr", "FR", ""}, {"en"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.language + "-" + c.locale.country);
    EXPECT_EQ(OstrelHelper::ChooseTextLanguage(c.locale, c.game), c.chosen);
  }
}

class AccountSessionTest : public FlowTestBed {
 protected:
  void SetUp() override {
    FlowTestBed::SetUp();
    for (const char* file : {"Localization/Languages.yaml", "Localization/English.yaml", "Localization/French.yaml"})
      folder().AddShipped(file);
    // The data path is state of the whole process, so it is kept here and put back in TearDown;
    // otherwise later tests would go on reading from this test's folder.
    m_SavedData = engine::Application::dataPath();
    engine::Application::SetDataPath(Data().string());
    TestAccess::ResetOstrelSdk();
  }
  void TearDown() override {
    FlowTestBed::TearDown();
    TestAccess::ResetOstrelSdk();
    engine::Application::SetDataPath(m_SavedData);
  }
  std::string m_SavedData;
  // An empty id posts a signed-out state. The locale stays the same, so the player is what differs
  // between posts.
  static void Post(std::optional<std::string> id) { PostUserState(id, {"en", "GB", ""}); }
  // The order matters: the SDK is created first, then the sender is reset, and the helper gets a
  // frame to become ready. EXPECT is used because a fatal assertion cannot return from a function
  // that has a result.
  OstrelHelper* Ready() {
    SdkProvider::GetSdk();
    OstrelEventSenderImpl::Reset();  // this test posts its own states
    OstrelHelper* helper = OstrelHelper::Instance();
    Frame();
    EXPECT_TRUE(helper->IsReady());
    return helper;
  }
  bool AtTitle() { return levels().isInMenuScene() && !levels().currentLevel(); }
};

// Follows the exitsToTitle counter: 1 after a switch in a level, 2 after a flagged switch at the
// title, still 2 for an unflagged one, and 3 after signing out in a level.
TEST_F(AccountSessionTest, AChangeOfPlayerInALevelReturnsToTheTitle) {
  StartFlows();
  OstrelHelper* helper = Ready();
  Post("first");
  ASSERT_TRUE(helper->IsOstrelUserLoggedIn());
  ASSERT_TRUE(Enter("Alpha"));
  ASSERT_FALSE(AtTitle());

  // No save yet since the title: the slot in play is still the first player's.
  Post("second");
  EXPECT_EQ(helper->CurrentPlayerID(), "second");
  EXPECT_EQ(helper->exitsToTitle(), 1);
  ASSERT_TRUE(Settle(400));
  EXPECT_TRUE(AtTitle()) << "the second player does not go on with the first one's slot";

  // At the title, a switch after a save still returns once; a further switch does not.
  helper->SetShouldExitToTitleOnNextUserChange(true);
  Post("third");
  EXPECT_EQ(helper->exitsToTitle(), 2);
  // The switch uses up the request, so the next change of player does not inherit it.
  EXPECT_FALSE(helper->ShouldExitToTitleOnNextUserChange());
  ASSERT_TRUE(Settle(400));
  Post("fourth");
  EXPECT_EQ(helper->exitsToTitle(), 2) << "at the title with no save since: only the sign-in";
  // The same id posted again is no change of player.
  Post("fourth");
  EXPECT_EQ(helper->exitsToTitle(), 2);

  // Signing out in a level returns to the title as well.
  ASSERT_TRUE(Enter("Alpha"));
  Post(std::nullopt);
  EXPECT_EQ(helper->exitsToTitle(), 3);
  EXPECT_FALSE(helper->IsOstrelUserLoggedIn());
  ASSERT_TRUE(Settle(400));
  EXPECT_TRUE(AtTitle());
  for (const std::string& m : log.Messages(engine::LogLevel::Error)) ADD_FAILURE() << m;
}

// The profile says fr-CA and the game ends up in plain "fr", while the helper keeps the profile's
// own locale.
TEST_F(AccountSessionTest, ASignInAppliesTheProfilesLanguageThroughTheGameManager) {
  StartFlows();
  OstrelHelper* helper = Ready();
  const std::string target = "fr";
  PostUserState("p", {target, "CA", ""});
  EXPECT_EQ(engine::LocalizationService::currentLanguageCode(), target);
  EXPECT_TRUE(log.Contains("ChangeTextLanguage to: " + target));
  EXPECT_EQ(helper->CurrentLocale().language, target);
}

}  // namespace
