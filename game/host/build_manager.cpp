/*
 * Registers the manager type and exposes its atlas switch as a serialized field.
 */
#include "game/host/build_manager.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(BuildManager, "Project.BuildManager", GlobalManagers::Manager)

void BuildManager::DeclareFields(engine::Fields<BuildManager>& f) {
  f.Add("useSmallAtlases", &BuildManager::useSmallAtlases);
}
