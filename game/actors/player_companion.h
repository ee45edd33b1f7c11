#pragma once
// PlayerCompanionActor: a small companion that follows the character along the way it went,
// keeping a few nodes behind it. It remembers the nodes the character stood on, oldest first,
// and walks them one step at a time whenever it is free; where the character jumped (through a
// portal, on a platform) it jumps too. It blocks nobody and is never saved: it starts where it was
// placed and catches up.

#include <array>
#include <cstdint>

#include "engine/math/vector2.h"
#include "game/actors/game_actor.h"

namespace engine {
template <class C>
class Fields;
}

class PlayerCompanionActor : public GameActor {
  PF_OBJECT(PlayerCompanionActor, GameActor)

 public:
  static constexpr size_t kTrailCapacity = 16;

  PlayerCompanionActor();
  static void DeclareFields(engine::Fields<PlayerCompanionActor>& f);

  // Nodes of the character's way it keeps between itself and the character (the character's own
  // node counted); at least 1.
  int followDistance() const { return m_FollowDistance; }
  void SetFollowDistance(int nodes) { m_FollowDistance = nodes < 1 ? 1 : nodes; }
  // The remembered nodes not yet walked, oldest first; the last is the character's node.
  size_t trailCount() const { return m_TrailCount; }
  engine::Vector2Int trailAt(size_t i) const { return m_Trail[(m_TrailStart + i) % kTrailCapacity]; }

  bool ShouldSerialize() const override { return false; }

 protected:
  void Update() override;

 private:
  void Push(engine::Vector2Int node);
  engine::Vector2Int PopFront();

  int m_FollowDistance = 1;
  std::array<engine::Vector2Int, kTrailCapacity> m_Trail{};
  size_t m_TrailStart = 0;
  size_t m_TrailCount = 0;
  bool m_HasPlayerNode = false;
  uint32_t m_SeenPlacements = 0;
  engine::Vector2Int m_LastPlayerNode;
};
