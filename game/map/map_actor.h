#pragma once
// MapActor: what the map needs of an actor that stands on the grid: its placement, walk mask,
// priority and footprint, whether its section is active and a fold covers it, the movement test
// it puts to the map, and the four callbacks of its moves. It carries the actor's identity
// (GUIDBehaviour). The actor base of the actors folder derives from it; the map never reaches
// further up.

#include <cstdint>

#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/core/guid_behaviour.h"
#include "game/map/map_types.h"

class ActorTransaction;
class MapTransform;
class PaperSheet;

class MapActor : public GUIDBehaviour {
  PF_OBJECT(MapActor, GUIDBehaviour)

 public:
  // The map placement on the same object; null when there is none.
  virtual MapTransform* mapTransform() const = 0;
  virtual PaperSheet* activePaperSheet() const { return nullptr; }
  virtual NodeWalkFlags walkMask() const { return NodeWalkFlags::None; }
  // Modifiers of higher priority are applied later and win.
  virtual int priority() const { return 0; }
  virtual bool initialized() const { return true; }
  virtual bool isActiveBySection() const { return true; }
  virtual bool isCoveredByFold() const { return false; }

  // The footprint relative to the actor's node, for its current rotation and for a given one.
  virtual engine::RectInt GetCollisionsRect() const { return {0, 0, 1, 1}; }
  virtual engine::RectInt GetCollisionsRect(float rotationRadians) const {
    (void)rotationRadians;
    return GetCollisionsRect();
  }
  // The footprint on the paper plane as last computed, and recomputed now.
  virtual engine::RectInt GetWorldCollisionsRect() const = 0;
  virtual engine::RectInt ComputeWorldCollisionsRect() { return GetWorldCollisionsRect(); }

  // The movement test a Lineal or Climb move asks every frame before it is issued.
  virtual bool CanMoveFromTo(engine::Vector2Int from, engine::Vector2Int to) const = 0;

  // Drawn speed and facing, written by the moves.
  float visualVelocity() const { return m_VisualVelocity; }
  void SetVisualVelocity(float velocity) { m_VisualVelocity = velocity; }
  engine::Vector2 visualFacingDirection() const { return m_VisualFacingDirection; }
  void SetVisualFacingDirection(engine::Vector2 direction) { m_VisualFacingDirection = direction; }

  virtual void OnTransactionStarted(ActorTransaction& transaction) { (void)transaction; }
  virtual void OnTransactionIssued(ActorTransaction& transaction) { (void)transaction; }
  virtual void OnTransactionCompleted(ActorTransaction& transaction) { (void)transaction; }
  virtual void OnTransactionCanceled(ActorTransaction& transaction) { (void)transaction; }

 private:
  float m_VisualVelocity = 0;
  engine::Vector2 m_VisualFacingDirection;
};
