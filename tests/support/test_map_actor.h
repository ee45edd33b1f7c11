#pragma once
// TestMapActor: a small actor on the grid for the map's tests, until the actors exist: a map
// transform beside it, a footprint relative to its node, settable walk mask, priority, section
// and fold state, a movement test answered by the live map, and a record of its move callbacks.

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "game/map/map_actor.h"
#include "game/map/map_transform.h"

class TestMapActor : public MapActor {
  PF_OBJECT(TestMapActor, MapActor)

 public:
  // An object carrying a map transform at the position and this actor.
  static TestMapActor* Create(const std::string& name, MapPosition position);

  MapTransform* mapTransform() const override { return GetComponent<MapTransform>(); }
  NodeWalkFlags walkMask() const override { return mask; }
  int priority() const override { return order; }
  bool isActiveBySection() const override { return activeBySection; }
  bool isCoveredByFold() const override { return coveredByFold; }
  bool initialized() const override { return ready; }
  PaperSheet* activePaperSheet() const override { return sheet; }
  engine::RectInt GetCollisionsRect() const override { return footprint; }
  engine::RectInt GetWorldCollisionsRect() const override { return m_World; }
  engine::RectInt ComputeWorldCollisionsRect() override;
  // The live map's step test for the actor's mask, its own object ignored; always true without a
  // map, or when canMove says so.
  bool CanMoveFromTo(engine::Vector2Int from, engine::Vector2Int to) const override;

  void OnTransactionStarted(ActorTransaction&) override { calls.push_back("started"); }
  void OnTransactionIssued(ActorTransaction&) override { calls.push_back("issued"); }
  void OnTransactionCompleted(ActorTransaction&) override { calls.push_back("completed"); }
  void OnTransactionCanceled(ActorTransaction&) override { calls.push_back("cancelled"); }

  NodeWalkFlags mask = NodeWalkFlags::Player;
  int order = 0;
  bool activeBySection = true;
  bool coveredByFold = false;
  bool ready = true;
  PaperSheet* sheet = nullptr;
  engine::RectInt footprint{0, 0, 1, 1};
  // Set: the movement test answers this instead of asking the map.
  int canMove = -1;
  std::vector<std::string> calls;

 private:
  engine::RectInt m_World{0, 0, 1, 1};
};
