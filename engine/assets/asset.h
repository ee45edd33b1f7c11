#pragma once
// Asset: a data object authored in a file under data/ (manager settings, levels, game flows ...).
// Assets live in the asset database for the whole run unless unloaded.

#include <string>

#include "engine/base/object.h"
#include "engine/base/type_registry.h"

namespace engine {

class Asset : public Object {
  PF_OBJECT(Asset, Object)

 public:
  // The file it was read from, relative to the data folder ("Managers/GameManager.asset").
  const std::string& assetPath() const { return m_AssetPath; }

  // Called once its fields are read, before anyone else sees it.
  virtual void OnAfterLoad() {}

 private:
  friend class AssetDatabase;
  std::string m_AssetPath;
};

}  // namespace engine
