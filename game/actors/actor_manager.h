#pragma once
// ActorManager: the registry of the live actors and their shared settings. Interim: it takes part
// in play with the base's hooks; the actor registry comes with the actors.

#include "game/host/global_managers.h"

class ActorManager : public GlobalManagers::Manager {
  PF_OBJECT(ActorManager, GlobalManagers::Manager)
};
