#include "game/paper/paper_manager.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(PaperManager, "Project.PaperManager", GlobalManagers::Manager)
