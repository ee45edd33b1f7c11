#include "game/services/analytics_manager.h"

#include "engine/serialize/reflect.h"
#include "game/core/main_thread_dispatcher.h"

PF_REGISTER_TYPE(AnalyticsManager, "Project.AnalyticsManager", GlobalManagers::Manager)

void AnalyticsManager::DeclareFields(engine::Fields<AnalyticsManager>& f) {
  f.Add("enableAnalyticsClient", &AnalyticsManager::enableAnalyticsClient);
}

void AnalyticsManager::OnBeginPlay() {
  if (!enableAnalyticsClient) return;
  engine::Ref<AnalyticsManager> self(this);
  MainThreadDispatcher::Enqueue([self] {
    if (self && self->isPlaying()) self->m_ClientStarted = true;
  });
}
