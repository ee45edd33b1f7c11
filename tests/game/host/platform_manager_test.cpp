// The platform manager's answers: the target and its groups on the Linux build and under the
// Android option, the Steam Deck test, the screen DPI and the device language as a text code.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/runtime/application.h"
#include "engine/runtime/screen.h"
#include "game/host/platform_manager.h"
#include "tests/support/global_state.h"

using engine::Application;
using engine::RuntimePlatform;
using engine::SystemLanguage;

namespace {

// Feeds a fake display, platform, language and environment variable into process-wide state, then
// compares the static answers of PlatformManager with the expected ones. Most tests walk a table,
// setting one input per row and asking again, so the answers have to follow each change at once.
// Teardown clears the variable and resets the global state to keep one test's settings out of the
// next.
class PlatformManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Screen::SetDisplay(&display); }
  void TearDown() override {
    ::unsetenv("SteamDeck");
    ResetGlobalState();
  }
  engine::FakeDisplay display;
};

// One input platform with its expected answers. Exactly one of the three group flags is true in
// each row.
struct TargetCase {
  RuntimePlatform platform;
  PlatformTarget target;
  bool mobile, console, standalone;
};

TEST_F(PlatformManagerTest, TargetAndItsGroupsFollowTheRunningPlatform) {
  const TargetCase cases[] = {
      {RuntimePlatform::LinuxPlayer, PlatformTarget::StandaloneLinux64, false, false, true},
      {RuntimePlatform::Android, PlatformTarget::Android, true, false, false},
      {RuntimePlatform::IPhonePlayer, PlatformTarget::iOS, true, false, false},
      {RuntimePlatform::WindowsPlayer, PlatformTarget::StandaloneWindows, false, false, true},
      {RuntimePlatform::Switch, PlatformTarget::Switch, false, true, false},
      {RuntimePlatform::PS5, PlatformTarget::PS5, false, true, false},
  };
  for (const TargetCase& row : cases) {
    // The rows share the same expectation lines, so a failure needs the target's number to tell
    // which row it came from.
    SCOPED_TRACE(int(row.target));
    Application::SetPlatform(row.platform);
    EXPECT_EQ(PlatformManager::GetPlatformTarget(), row.target);
    EXPECT_EQ(PlatformManager::IsMobileTarget(), row.mobile);
    EXPECT_EQ(PlatformManager::IsConsoleTarget(), row.console);
    EXPECT_EQ(PlatformManager::IsStandaloneTarget(), row.standalone);
    // Expected false for the Switch row as well, not just for the other platforms.
    EXPECT_FALSE(PlatformManager::IsSwitchDocked());
  }
}

TEST_F(PlatformManagerTest, SteamDeckIsAStandaloneBuildWithTheVariableSet) {
  EXPECT_FALSE(PlatformManager::IsRunningOnSteamDeck());
  ::setenv("SteamDeck", "1", 1);
  // True with no SetPlatform call so far, so the platform a test starts on already qualifies and
  // the variable alone decides.
  EXPECT_TRUE(PlatformManager::IsRunningOnSteamDeck());
  Application::SetPlatform(RuntimePlatform::Android);
  EXPECT_FALSE(PlatformManager::IsRunningOnSteamDeck()) << "never on the mobile target";
  // Back to a standalone platform before trying "0"; on Android the answer would be false whatever
  // the variable held.
  Application::SetPlatform(RuntimePlatform::LinuxPlayer);
  ::setenv("SteamDeck", "0", 1);
  // The variable is still set here, so its value counts and not just its presence.
  EXPECT_FALSE(PlatformManager::IsRunningOnSteamDeck());
}

TEST_F(PlatformManagerTest, ScreenDpiBelowOneReadsAs250) {
  // The limit itself is kept: 0.5 is replaced by 250, while 1 comes back as 1.
  const std::pair<float, float> cases[] = {{0, 250}, {0.5f, 250}, {1, 1}, {326, 326}};
  for (auto [reported, expected] : cases) {
    // The display was registered by address, so changing the field is enough and no new SetDisplay
    // call is needed.
    display.dotsPerInch = reported;
    EXPECT_EQ(PlatformManager::GetScreenDPI(), expected) << reported;
  }
}

TEST_F(PlatformManagerTest, DeviceLanguageMapsToTheGamesTextCodes) {
  const std::pair<SystemLanguage, const char*> cases[] = {
      {SystemLanguage::ChineseSimplified, "zh-CN"},
      {SystemLanguage::ChineseTraditional, "zh-TW"},
      {SystemLanguage::French, "fr-FR"},
      {SystemLanguage::German, "de"},
      {SystemLanguage::Italian, "it"},
      {SystemLanguage::Japanese, "ja"},
      {SystemLanguage::Korean, "ko"},
      {SystemLanguage::Polish, "pl"},
      {SystemLanguage::Portuguese, "pt-BR"},
      {SystemLanguage::Spanish, "es-ES"},
      {SystemLanguage::Turkish, "tr"},
      {SystemLanguage::English, "en"},
      {SystemLanguage::Russian, "en"},
      {SystemLanguage::Dutch, "en"},
      {SystemLanguage::Unknown, "en"},
  };
  // Languages without a text code of their own, here Russian, Dutch and Unknown, come out as "en".
  // With nothing else set, the preferred code equals the system one in every row.
  for (auto [language, code] : cases) {
    Application::SetSystemLanguage(language);
    EXPECT_EQ(PlatformManager::GetSystemLanguageCode(), code);
    EXPECT_EQ(PlatformManager::GetUserPreferedLanguageCode(), code);
  }
}

}  // namespace
