#pragma once
// LevelStartPlayerPosition: gives the player's spawn node for the level when it wakes, at the
// lowest priority, so a portal's or a save's spawn node wins over it.

#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}

class LevelStartPlayerPosition : public engine::Component {
  PF_OBJECT(LevelStartPlayerPosition, engine::Component)

 public:
  void SetPlayerSpawnPosition();

  static void DeclareFields(engine::Fields<LevelStartPlayerPosition>& f);

 protected:
  void Awake() override { SetPlayerSpawnPosition(); }

 private:
  engine::Vector2Int m_NodePositionBuild;
};
