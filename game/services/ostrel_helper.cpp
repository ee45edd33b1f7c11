/*
 * Follows the service's user state and carries it into the game. Update polls CheckIfReady until
 * the SDK is initialised and this object is its event receiver; from then on OnUserStateChange
 * compares each reported profile with the stored player id and decides between signing in,
 * switching user and signing out. Leaving the level is started before the next player is signed
 * in, and runs on as its own task. Language changes go both ways: UpdateLanguage takes the
 * profile's locale into the game, ReportLanguageChange sends the game's language back.
 */
#include "game/services/ostrel_helper.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/save/save_manager.h"
#include "game/services/sdk/ostrel_sdk.h"

PF_REGISTER_TYPE(OstrelHelper, "Project.OstrelHelper", engine::Component)

OstrelHelper* OstrelHelper::Instance() {
  if (OstrelHelper* existing = s_Instance.Get()) return existing;
  engine::GameObject* object = engine::GameObject::Create("OstrelHelper", engine::World::Get().persistentScene());
  auto* helper = object->AddComponent<OstrelHelper>();
  s_Instance = helper;
  helper->CheckIfReady();
  return helper;
}

void OstrelHelper::CheckIfReady() {
  // Bound again each frame: the host clears the bindings when play ends, and this helper outlives it.
  if (SaveAccount::Bound() != this) SaveAccount::Bind(this);
  // Readiness is set once, so the receiver is registered a single time although this runs every
  // frame.
  if (m_IsReady || !OstrelSdk::IsInitialized()) return;
  m_IsReady = true;
  Event::RegisterEventReceiver(this);
}

void OstrelHelper::OnDestroy() {
  // The layer keeps one receiver: it must not call a helper that is gone.
  Event::UnregisterEventReceiver(this);
  SaveAccount::Unbind(this);
  m_IsReady = false;
}

void OstrelHelper::OnUserStateChange(const OstrelSdk::OstrelSdkState& state) {
  const auto& profile = state.currentProfile;
  if (profile) {
    if (!m_IsLoggedIn) {
      // A sign-in from the signed-out state asks for no exit: the sign-out before it has already
      // done so if one was due.
      SignIn(*profile);
    } else if (m_CurrentPlayerID && *m_CurrentPlayerID != profile->playerId) {
      // Reached for a different player id only. The same id reported again applies neither locale
      // nor settings a second time.
      m_IsLoggedIn = false;
      ExitIfInGame();
      SignIn(*profile);
    }
  } else {
    // Tested before the flag is cleared, so a repeated signed-out report does not ask for another
    // exit.
    if (m_IsLoggedIn) ExitIfInGame();
    m_PreviousPlayerID = m_IsLoggedIn ? m_CurrentPlayerID : std::nullopt;
    m_IsLoggedIn = false;
    m_CurrentPlayerID.reset();
  }
  OstrelUserStateChanged.Raise(state);
}

void OstrelHelper::SignIn(const OstrelSdk::OstrelProfile& profile) {
  m_IsLoggedIn = true;
  m_CurrentPlayerID = profile.playerId;
  engine::Log::Info("Ostrel user signed in: {0}", profile.playerId);
  UpdateLanguage(profile.locale);
  if (SaveManager* save = GlobalManagers::WhilePlaying<SaveManager>())
    save->LoadSettingsData();  // started, not awaited
}

void OstrelHelper::ExitIfInGame() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  const bool inLevel = levels && levels->currentLevel();
  // Either condition is enough. The flag is used up below, so a later change of user with no level
  // loaded stays where it is unless the flag is set again.
  if (!m_ShouldExitToTitleOnNextUserChange && !inLevel) return;
  m_ShouldExitToTitleOnNextUserChange = false;
  ++m_ExitsToTitle;
  ExitToMainMenu();
}

void OstrelHelper::ExitToMainMenu() {
  // The manager is a parameter and not a capture: a coroutine keeps its parameters in its frame,
  // while captures would die with this temporary lambda at the first suspension. The Ref reads
  // null if the manager is destroyed meanwhile.
  [](engine::Ref<LevelManager> levels) -> engine::Task<> {
    try {
      if (!levels) co_return;
      co_await levels->WaitForLevelReady();
      // Looked up again after the wait, and once more in the unload callback, because the manager
      // may have gone in between.
      if (LevelManager* ready = levels.Get())
        ready->UnloadAll([levels] {
          if (LevelManager* after = levels.Get()) after->LoadStartMenuScene();
        });
    } catch (const std::exception& error) {
      // Nothing awaits this task, so a failure is logged here.
      engine::Log::Error("OstrelHelper: exit to the title failed: {0}", error.what());
    }
  }(engine::Ref<LevelManager>(GlobalManagers::WhilePlaying<LevelManager>()));
}

std::optional<std::string> OstrelHelper::ChooseTextLanguage(const OstrelSdk::Locale& locale,
                                                            const std::vector<std::string>& languageCodes) {
  const auto has = [&](const std::string& code) {
    return std::find(languageCodes.begin(), languageCodes.end(), code) != languageCodes.end();
  };
  if (has(locale.language)) return locale.language;
  if (!locale.country.empty()) {
    const std::string combined = engine::Format("{0}-{1}", locale.language, locale.country);
    if (has(combined)) return combined;
  }
  // Last resort, for a game that lists regional codes only. With "es-ES" and "es-US" on offer,
  // language "es" and country "MX" match neither "es" nor "es-MX" and end as "es-US"; country "AD"
  // gives "es-ES". A language without a mapping, such as "de", stays as it is and yields none.
  std::string mapped = locale.language;
  if (mapped == "es") {
    const std::string& c = locale.country;
    mapped = (c == "ES" || c == "GQ" || c == "PH" || c == "AD") ? "es-ES" : "es-US";
  } else if (mapped == "fr") {
    mapped = "fr-FR";
  } else if (mapped == "pt") {
    mapped = "pt-BR";
  } else if (mapped == "zh-Hans") {
    mapped = "zh-CN";
  } else if (mapped == "zh-Hant") {
    mapped = "zh-TW";
  }
  if (has(mapped)) return mapped;
  return std::nullopt;
}

void OstrelHelper::UpdateLanguage(const OstrelSdk::Locale& locale) {
  m_CurrentLocale = locale;
  engine::Log::Info("Ostrel locale.country == {0}", locale.country);
  engine::Log::Info("Ostrel locale.language == {0}", locale.language);
  engine::Log::Info("Ostrel locale.variant == {0}", locale.variant);
  const std::optional<std::string> code =
      ChooseTextLanguage(locale, engine::LocalizationService::GetAllLanguagesCode(true));
  // When nothing fits, the game keeps its present language, though the locale above is still
  // stored.
  if (!code) return;
  engine::Log::Info("ChangeTextLanguage to: {0}", *code);
  if (GameManager* game = GlobalManagers::WhilePlaying<GameManager>())
    game->ChangeTextLanguage(*code);
  else
    engine::LocalizationService::SetCurrentLanguageCode(*code);
}

void OstrelHelper::ReportLanguageChange() {
  // Read directly and not through Instance(), so reporting a language never creates the helper.
  OstrelHelper* helper = s_Instance.Get();
  if (!helper || !helper->IsOstrelUserLoggedIn()) return;
  const std::string& code = engine::LocalizationService::currentLanguageCode();
  const size_t dash = code.find('-');
  // Without a dash, find gives npos and the whole code is taken: "de" stays "de", "en-US" gives
  // "en".
  std::string language = code.substr(0, dash);
  if (language.empty() && dash != std::string::npos) {
    // Empty pieces are dropped: the first piece that holds something.
    const size_t start = code.find_first_not_of('-');
    // For "-en-US" the start is 1 and the next dash is at 3, so two characters are taken: "en".
    if (start != std::string::npos) language = code.substr(start, code.find('-', start) - start);
  }
  if (language.empty()) return;
  OstrelSdk::SetLocale({language, "", ""});
}
