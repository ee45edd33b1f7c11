#include "game/actors/actor_manager.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(ActorManager, "Project.ActorManager", GlobalManagers::Manager)
