#pragma once
// OstrelHelper: the game's account component of the Ostrel online service, a persistent object
// that follows whether the service's SDK has initialised and whether a user is signed in.
// Interim: the SDK layer is not built yet, so its initialised state is a flag that stands in for
// it (set, as the desktop SDK is ready at once); sign-in and the language report come with it.

#include <string>

#include "engine/scene/component.h"

class OstrelHelper : public engine::Component {
  PF_OBJECT(OstrelHelper, engine::Component)

 public:
  // The single account component; asking for it creates it (the persistent object "OstrelHelper",
  // not ready and not signed in) when there is none, and tests readiness at once.
  static OstrelHelper* Instance();

  // False until the SDK reports itself initialised; tested on creation and every frame.
  bool IsReady() const { return m_IsReady; }
  bool IsOstrelUserLoggedIn() const { return m_IsLoggedIn; }

  // When a user is signed in, tells the service the language part (before the first '-') of the
  // game's text-language code.
  static void ReportLanguageChange();

  // Stands in for the SDK's own initialised state until the SDK layer exists.
  static inline bool sdkInitialized = true;

 protected:
  void Update() override { CheckReady(); }

 private:
  void CheckReady() { m_IsReady = sdkInitialized; }

  bool m_IsReady = false;
  bool m_IsLoggedIn = false;
  // Reads null once the component is destroyed, which is what clears readiness.
  static inline engine::Ref<OstrelHelper> s_Instance;
};
