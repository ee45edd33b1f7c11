#pragma once
// AssetCatalogue: templates loaded by address ("Platform/StandaloneLinux64") asynchronously, with
// handles that are released when no longer needed. The addresses are authored in
// "catalogue.yaml" at the data root:   addresses: { "Platform/StandaloneLinux64": LinuxSystems }

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/object_template.h"
#include "engine/base/event.h"

namespace engine {

class AssetLoadHandle {
 public:
  const std::string& address() const { return m_Address; }
  bool isDone() const { return m_IsDone; }
  bool failed() const { return m_Failed; }
  const std::string& error() const { return m_Error; }
  ObjectTemplate* result() const { return m_Result.Get(); }
  Event<AssetLoadHandle&> completed;

 private:
  friend class AssetCatalogue;
  std::string m_Address;
  bool m_IsDone = false;
  bool m_Failed = false;
  bool m_Released = false;
  std::string m_Error;
  Ref<ObjectTemplate> m_Result;
};

class AssetCatalogue {
 public:
  static AssetCatalogue& Get();

  // Reads the address table from the asset database's root; a missing file is an empty catalogue.
  bool Init(std::string& error);
  void SetAddress(const std::string& address, const std::string& templateName);
  bool HasAddress(const std::string& address) const { return m_Addresses.count(address) > 0; }
  // "<data root>/catalogue.yaml", named by the messages about addresses.
  static std::string CatalogueFile();
  // Every address known, sorted.
  std::vector<std::string> Addresses() const;

  // Starts a load; the handle completes at a later frame step (a failed one says why).
  std::shared_ptr<AssetLoadHandle> LoadTemplateAsync(const std::string& address);
  // Gives the handle up; the template is unloaded once no handle holds it.
  void Release(const std::shared_ptr<AssetLoadHandle>& handle);

  // Completes the loads started before this step. Called once per frame.
  void Update();
  void Clear();

 private:
  AssetCatalogue() = default;
  std::unordered_map<std::string, std::string> m_Addresses;
  std::vector<std::shared_ptr<AssetLoadHandle>> m_Pending;
  struct Holding {
    int handles = 0;
    bool loadedHere = false;  // only a template the catalogue loaded is unloaded by it
  };
  std::unordered_map<const ObjectTemplate*, Holding> m_Holders;
};

}  // namespace engine
