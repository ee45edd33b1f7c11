#pragma once
// PlatformSpecificAssetLoader: loads, at start-up, the object template that holds what only one
// platform needs, from the asset-catalogue address authored for the running platform, and places
// a copy under itself. The first loader to wake is the registered one.

#include <memory>
#include <string>

#include "engine/assets/asset_catalogue.h"
#include "engine/async/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/platform_specific_value.h"

class PlatformSpecificAssetLoader : public engine::Component {
  PF_OBJECT(PlatformSpecificAssetLoader, engine::Component)

 public:
  static PlatformSpecificAssetLoader* Instance() { return s_Instance.Get(); }

  // Ends once the object exists, or at once when the platform's address is empty. A failed load
  // ends it too, with nothing placed.
  engine::Routine Load();

  engine::GameObject* loadedInstance() const { return m_Instance.Get(); }
  const std::shared_ptr<engine::AssetLoadHandle>& loadHandle() const { return m_OPHandle; }

  static void DeclareFields(engine::Fields<PlatformSpecificAssetLoader>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  PlatformSpecificValue<std::string> m_TargetObjectPath;
  std::shared_ptr<engine::AssetLoadHandle> m_OPHandle;
  engine::Ref<engine::GameObject> m_Instance;
  static inline engine::Ref<PlatformSpecificAssetLoader> s_Instance;
};
