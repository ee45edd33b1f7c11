#pragma once
// MapModifier: how an actor changes the grid under its footprint: a door closes its cells to
// some walkers, a ladder makes them climbable, a blocker marks them as taken, and a modifier may
// set the surface and path cost. It sits beside its owner actor, registers with the map manager
// while enabled, marks the owner's footprint dirty when a setting changes, and is applied to the
// nodes under the footprint at every rebuild. An optional template graph (cells relative to the
// owner's node) gives a per-cell shape instead of one setting for the whole footprint.

#include <cstdint>

#include "engine/base/object.h"
#include "engine/math/rect_int.h"
#include "engine/scene/component.h"
#include "game/map/map_graph.h"
#include "game/map/map_types.h"

namespace engine {
template <class C>
class Fields;
}
class MapActor;
class MapManager;
class MapTransform;

class MapModifier : public engine::Component {
  PF_OBJECT(MapModifier, engine::Component)

 public:
  static void DeclareFields(engine::Fields<MapModifier>& f);

  bool isBlocker() const { return m_IsBlocker; }
  void SetIsBlocker(bool value);
  NodeModifierType modifierType() const { return m_ModifierType; }
  void SetModifierType(NodeModifierType value);
  bool modifyAxis() const { return m_ModifyNodeAxis; }
  void SetModifyAxis(bool value);
  MapNodeAxis nodeAxis() const { return m_NodeAxis; }
  void SetNodeAxis(MapNodeAxis value);
  NodeWalkFlags walkFlags() const { return m_WalkFlags; }
  void SetWalkFlags(NodeWalkFlags value);
  bool modifySurfaceType() const { return m_ModifySurfaceType; }
  void SetModifySurfaceType(bool value);
  int32_t surfaceTypeID() const { return m_SurfaceTypeID; }
  void SetSurfaceTypeID(int32_t value);
  int32_t cost() const { return m_Cost; }
  void SetCost(int32_t value);
  bool modifyClimbable() const { return m_ModifyClimbable; }
  void SetModifyClimbable(bool value);
  bool isClimbable() const { return m_IsClimbable; }
  void SetIsClimbable(bool value);

  // The template graph, or null when the modifier has none.
  const MapGraph* graph() const { return m_MapGraph.nodeCount() > 0 ? &m_MapGraph : nullptr; }
  MapGraph& templateGraph() { return m_MapGraph; }
  MapActor* actor() const { return m_Owner.Get(); }
  MapTransform* mapTransform() const;
  bool isOwnerActive() const;
  bool isOwnerCoveredByFold() const;
  bool initialized() const { return m_Initialized; }

  // Binds the owner and the map manager; a modifier counts as initialised once its owner is.
  virtual bool TryInitialize();
  virtual engine::RectInt GetCollisionsRect() const;
  virtual engine::RectInt GetWorldCollisionsRect() const;
  bool IsModifyingNode() const;
  bool IsBlockingNode() const;
  bool IsTryingToBlockNode() const;
  // Applies the modifier to a node of the footprint at paper or face position cell.
  void ApplyToNode(MapNode& node, engine::Vector2Int cell) const;
  // Whether the template rule lets the modifier cover cell (always true without a template).
  bool TemplateCovers(engine::Vector2Int cell) const;
  // The owner's node position.
  engine::Vector2Int ownerNodePosition() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void MarkDirty(bool recompute);
  template <class T>
  void Set(T& field, T value, bool marks);

  MapGraph m_MapGraph;
  bool m_IsBlocker = false;
  NodeModifierType m_ModifierType = NodeModifierType::Ignore;
  NodeWalkFlags m_WalkFlags = NodeWalkFlags::None;
  bool m_ModifyNodeAxis = false;
  MapNodeAxis m_NodeAxis = MapNodeAxis::HorizontalNVertical;
  bool m_ModifySurfaceType = false;
  int32_t m_Cost = 0;
  int32_t m_SurfaceTypeID = 0;
  bool m_ModifyClimbable = false;
  bool m_IsClimbable = false;
  engine::Ref<MapManager> m_MapManager;
  bool m_Initialized = false;
  engine::Ref<MapActor> m_Owner;
  bool m_OwnerLooked = false;
};
