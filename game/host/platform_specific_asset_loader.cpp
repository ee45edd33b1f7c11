/*
 * Loads one template asynchronously and places a copy of it under this component's object. Load
 * stores the catalogue handle in m_OPHandle before it waits, so OnDestroy can release it even if
 * the load is still running; m_Instance is set only once the copy exists.
 */
#include "game/host/platform_specific_asset_loader.h"

#include "engine/async/wait.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"

PF_REGISTER_TYPE(PlatformSpecificAssetLoader, "Project.PlatformSpecificAssetLoader", engine::Component)

void PlatformSpecificAssetLoader::DeclareFields(engine::Fields<PlatformSpecificAssetLoader>& f) {
  f.Add("m_TargetObjectPath", &PlatformSpecificAssetLoader::m_TargetObjectPath);
}

void PlatformSpecificAssetLoader::Awake() {
  if (!s_Instance) s_Instance = this;
}

void PlatformSpecificAssetLoader::OnDestroy() {
  // During shutdown play has ended and the catalogue goes with everything else.
  if (GlobalManagers::isPlaying() && m_OPHandle) engine::AssetCatalogue::Get().Release(m_OPHandle);
}

engine::Routine PlatformSpecificAssetLoader::Load() {
  const std::string& address = m_TargetObjectPath.GetValue();
  if (address.empty()) co_return;
  // The component can be destroyed during the wait. Members are therefore touched afterwards only
  // if self is still alive, while the local handle remains usable either way.
  engine::Ref<PlatformSpecificAssetLoader> self(this);
  std::shared_ptr<engine::AssetLoadHandle> handle = engine::AssetCatalogue::Get().LoadTemplateAsync(address);
  m_OPHandle = handle;
  co_await engine::WaitUntil{[&] { return !self || handle->isDone(); }};
  if (!self || handle->failed() || !handle->result()) co_return;
  engine::ObjectTemplate* source = handle->result();
  engine::GameObject* copy = source->Instantiate(&transform());
  if (!copy) co_return;
  copy->SetName(source->Name());
  m_Instance = copy;
}
