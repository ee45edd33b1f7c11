#include "game/services/ostrel_helper.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(OstrelHelper, "Project.OstrelHelper", engine::Component)

OstrelHelper* OstrelHelper::Instance() {
  if (OstrelHelper* existing = s_Instance.Get()) return existing;
  engine::GameObject* object = engine::GameObject::Create("OstrelHelper", engine::World::Get().persistentScene());
  auto* helper = object->AddComponent<OstrelHelper>();
  s_Instance = helper;
  helper->CheckReady();
  return helper;
}

void OstrelHelper::ReportLanguageChange() {
  OstrelHelper* helper = s_Instance.Get();
  if (!helper || !helper->IsOstrelUserLoggedIn()) return;
  // Interim: telling the service the language comes with the SDK layer.
}
