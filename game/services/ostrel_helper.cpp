#include "game/services/ostrel_helper.h"

#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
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
    const bool switched = m_IsLoggedIn && m_CurrentPlayerID && *m_CurrentPlayerID != profile->playerId;
    if (!m_IsLoggedIn || switched) {
      m_IsLoggedIn = true;
      m_CurrentPlayerID = profile->playerId;
      m_CurrentLocale = profile->locale;
      OtLog::Log("Ostrel user signed in: " + profile->playerId);
    }
  } else {
    m_PreviousPlayerID = m_IsLoggedIn ? m_CurrentPlayerID : std::nullopt;
    m_IsLoggedIn = false;
    m_CurrentPlayerID.reset();
  }
  OstrelUserStateChanged.Raise(state);
}

void OstrelHelper::ReportLanguageChange() {
  OstrelHelper* helper = s_Instance.Get();
  if (!helper || !helper->IsOstrelUserLoggedIn()) return;
  const std::string& code = engine::LocalizationService::currentLanguageCode();
  const size_t dash = code.find('-');
  std::string language = code.substr(0, dash);
  if (language.empty() && dash != std::string::npos) {
    // Empty pieces are dropped: the first piece that holds something.
    const size_t start = code.find_first_not_of('-');
    if (start != std::string::npos) language = code.substr(start, code.find('-', start) - start);
  }
  if (language.empty()) return;
  OstrelSdk::SetLocale({language, "", ""});
}
