#include "game/ui/menu_manager.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(MenuManager, "Project.MenuManager", GlobalManagers::Manager)
