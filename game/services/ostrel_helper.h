#pragma once
// OstrelHelper: the game's account component of the Ostrel online service, a persistent object
// that follows whether the service's SDK has initialised and who is signed in. Once the SDK is
// initialised it registers as the receiver of the SDK's events (and takes itself out when it goes)
// and follows the signed-in profile: whether a user is signed in, the user's player id and locale,
// and whether the service's overlay shows. A sign-in applies the profile's language to the game's
// text (with fallbacks for regional codes) and loads that user's settings file.
//
// A change of player id returns to the title when a slot was saved since the title opened, and
// also whenever a level is loaded: the slot in play belongs to the player who loaded it, and
// letting the next player go on would have the autosave write it into that player's cloud.

#include <optional>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/scene/component.h"
#include "game/save/save_account.h"
#include "game/services/sdk/sdk_events.h"

class OstrelHelper : public engine::Component, public Event::OstrelEventReceiver, public SaveAccount {
  PF_OBJECT(OstrelHelper, engine::Component)

 public:
  // The single account component; asking for it creates it (the persistent object "OstrelHelper",
  // not ready and not signed in) when there is none, and tests readiness at once.
  static OstrelHelper* Instance();
  // The live component, or null (asking creates nothing).
  static OstrelHelper* Live() { return s_Instance.Get(); }

  // False until the SDK reports itself initialised; tested on creation and every frame.
  bool IsReady() const { return m_IsReady; }
  bool IsOstrelUserLoggedIn() const { return m_IsLoggedIn; }
  bool IsReadyAndLoggedIn() const override { return m_IsReady && m_IsLoggedIn; }
  // The signed-in user's player id; none while signed out.
  const std::optional<std::string>& CurrentPlayerID() const override { return m_CurrentPlayerID; }
  // What the save manager keeps here (it binds this helper as its SaveAccount while it exists).
  int32_t LastCloudOperationStatus() const override { return m_LastCloudOperationStatus; }
  void SetLastCloudOperationStatus(int32_t status) override { m_LastCloudOperationStatus = status; }
  bool ShouldExitToTitleOnNextUserChange() const { return m_ShouldExitToTitleOnNextUserChange; }
  void SetShouldExitToTitleOnNextUserChange(bool value) override { m_ShouldExitToTitleOnNextUserChange = value; }
  // The locale of the last signed-in profile, kept after a sign-out.
  const OstrelSdk::Locale& CurrentLocale() const { return m_CurrentLocale; }
  bool IsShowingOstrelMenu() const { return m_IsShowingOstrelMenu; }

  // Raised after every user-state change has been applied.
  engine::Event<const OstrelSdk::OstrelSdkState&> OstrelUserStateChanged;

  // When a user is signed in, tells the service the language part (before the first '-') of the
  // game's text-language code.
  static void ReportLanguageChange();

  // Applies the locale to the game's text language when one of the game's languages fits.
  void UpdateLanguage(const OstrelSdk::Locale& locale);
  // The game language for a locale out of `languageCodes`: the language, else "language-country",
  // else the language's usual regional code; none when the game has none of them.
  static std::optional<std::string> ChooseTextLanguage(const OstrelSdk::Locale& locale,
                                                       const std::vector<std::string>& languageCodes);
  // Fire-and-forget: once no level is loading, unloads what is loaded and loads the title.
  static void ExitToMainMenu();
  // How many returns to the title a change of user asked for this run.
  int exitsToTitle() const { return m_ExitsToTitle; }

  void OnOstrelUIVisible() override { m_IsShowingOstrelMenu = true; }
  void OnOstrelUIHidden() override { m_IsShowingOstrelMenu = false; }
  void OnUserStateChange(const OstrelSdk::OstrelSdkState& state) override;

 protected:
  void Update() override { CheckIfReady(); }
  void OnDestroy() override;

 private:
  void CheckIfReady();
  void SignIn(const OstrelSdk::OstrelProfile& profile);
  // A change of user while a slot is in play or after a save: back to the title.
  void ExitIfInGame();

  bool m_IsReady = false;
  bool m_IsLoggedIn = false;
  bool m_IsShowingOstrelMenu = false;
  std::optional<std::string> m_CurrentPlayerID;
  std::optional<std::string> m_PreviousPlayerID;
  int32_t m_LastCloudOperationStatus = 0;
  bool m_ShouldExitToTitleOnNextUserChange = false;
  OstrelSdk::Locale m_CurrentLocale;
  int m_ExitsToTitle = 0;
  // Reads null once the component is destroyed, which is what clears readiness.
  static inline engine::Ref<OstrelHelper> s_Instance;
};
