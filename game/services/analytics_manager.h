#pragma once
// AnalyticsManager: the manager that sends the game's analytics events. Interim: when the client
// is enabled for the platform, its start is queued on the main-thread dispatcher when play begins
// and it stops when play ends; registering for the online service's events and the events
// themselves come with the online services.

#include "game/core/global_managers.h"
#include "game/core/platform_specific_value.h"

class AnalyticsManager : public GlobalManagers::Manager {
  PF_OBJECT(AnalyticsManager, GlobalManagers::Manager)

 public:
  PlatformSpecificValue<bool> enableAnalyticsClient;

  bool clientStarted() const { return m_ClientStarted; }

  static void DeclareFields(engine::Fields<AnalyticsManager>& f);

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override { m_ClientStarted = false; }

 private:
  bool m_ClientStarted = false;
};
