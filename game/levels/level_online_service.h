#pragma once
// LevelOnlineService: what the level manager needs of the online service, which is declared after
// the levels: whether a user is signed in (the load flow starts only then). The services' manager
// binds it while it plays.

#include "game/core/bound_interface.h"

class LevelOnlineService : public BoundInterface<LevelOnlineService> {
 public:
  virtual bool IsOnlineUserSignedIn() const = 0;

 protected:
  ~LevelOnlineService() = default;
};
