#pragma once
// BuildManager: the settings the build carries (whether the small sprite atlases are used). No
// run-time code reads them; it takes part in play with the base's empty hooks.

#include "game/host/global_managers.h"

class BuildManager : public GlobalManagers::Manager {
  PF_OBJECT(BuildManager, GlobalManagers::Manager)

 public:
  bool useSmallAtlases = false;

  static void DeclareFields(engine::Fields<BuildManager>& f);
};
