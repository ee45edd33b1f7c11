#include "game/map/map_manager.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(MapManager, "Project.MapManager", GlobalManagers::Manager)
