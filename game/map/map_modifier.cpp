/*
 * Turns an actor's settings into changes of map nodes and tells the map manager which cells to
 * rebuild. The setters share one compare-and-store path that ends in marking the owner's footprint
 * dirty; a node itself changes only when a caller hands it to ApplyToNode. TryInitialize binds the
 * owner and the manager, and Awake, OnEnable and MarkDirty each call it, because the owner may
 * become initialised later than its modifier. Queries about the owner answer null, false or an
 * empty value while no owner is bound.
 */
#include "game/map/map_modifier.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/map/map_actor.h"
#include "game/map/map_graph_text.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"

PF_REGISTER_TYPE(MapModifier, "Project.MapModifier", engine::Component)
PF_DEFINE_TYPE(MapActor, "Project.MapActor", GUIDBehaviour)

void MapModifier::DeclareFields(engine::Fields<MapModifier>& f) {
  f.Add("m_MapGraph", &MapModifier::m_MapGraph)
      .Add("m_IsBlocker", &MapModifier::m_IsBlocker)
      .Add("m_ModifierType", &MapModifier::m_ModifierType)
      .Add("m_WalkFlags", &MapModifier::m_WalkFlags)
      .Add("m_ModifyNodeAxis", &MapModifier::m_ModifyNodeAxis)
      .Add("m_NodeAxis", &MapModifier::m_NodeAxis)
      .Add("m_ModifySurfaceType", &MapModifier::m_ModifySurfaceType)
      .Add("m_Cost", &MapModifier::m_Cost)
      .Add("m_SurfaceTypeID", &MapModifier::m_SurfaceTypeID)
      .Add("m_ModifyClimbable", &MapModifier::m_ModifyClimbable)
      .Add("m_IsClimbable", &MapModifier::m_IsClimbable);
}

template <class T>
void MapModifier::Set(T& field, T value, bool marks) {
  // Writing the value already held costs no rebuild. With marks false the value is stored
  // silently, for settings that ApplyToNode would not read at the moment.
  if (field == value) return;
  field = value;
  if (marks) MarkDirty(true);
}

void MapModifier::SetIsBlocker(bool v) { Set(m_IsBlocker, v, true); }
void MapModifier::SetModifierType(NodeModifierType v) { Set(m_ModifierType, v, true); }
void MapModifier::SetModifyAxis(bool v) { Set(m_ModifyNodeAxis, v, true); }
void MapModifier::SetNodeAxis(MapNodeAxis v) { Set(m_NodeAxis, v, true); }
void MapModifier::SetWalkFlags(NodeWalkFlags v) { Set(m_WalkFlags, v, true); }
void MapModifier::SetModifySurfaceType(bool v) { Set(m_ModifySurfaceType, v, true); }
// Surface and cost reach a node only while m_ModifySurfaceType is on. A value set while it is off
// waits without a mark, and switching the flag on marks the footprint then.
void MapModifier::SetSurfaceTypeID(int32_t v) { Set(m_SurfaceTypeID, v, m_ModifySurfaceType); }
void MapModifier::SetCost(int32_t v) { Set(m_Cost, v, m_ModifySurfaceType); }
void MapModifier::SetModifyClimbable(bool v) { Set(m_ModifyClimbable, v, true); }
void MapModifier::SetIsClimbable(bool v) { Set(m_IsClimbable, v, m_ModifyClimbable); }

MapTransform* MapModifier::mapTransform() const {
  MapActor* owner = m_Owner.Get();
  return owner ? owner->mapTransform() : nullptr;
}

bool MapModifier::isOwnerActive() const {
  MapActor* owner = m_Owner.Get();
  return owner && owner->isActiveBySection();
}

bool MapModifier::isOwnerCoveredByFold() const {
  MapActor* owner = m_Owner.Get();
  return owner && owner->isCoveredByFold();
}

engine::Vector2Int MapModifier::ownerNodePosition() const {
  const MapTransform* m = mapTransform();
  return m ? m->mapPosition().nodePosition : engine::Vector2Int();
}

bool MapModifier::TryInitialize() {
  if (m_Initialized) return true;
  // The lookup repeats as long as no owner is bound.
  if (!m_OwnerLooked || !m_Owner) {
    m_OwnerLooked = true;
    m_Owner = engine::Ref<MapActor>(GetComponent<MapActor>());
    m_MapManager = engine::Ref<MapManager>(GlobalManagers::mapManager());
    if (!m_Owner) {
      engine::Log::Error("MapModifier has no GameActor, Destroying...");
      // Takes down the whole game object, not just this component.
      engine::Destroy(gameObject());
      return false;
    }
  }
  if (!m_MapManager) m_MapManager = engine::Ref<MapManager>(GlobalManagers::mapManager());
  // Mirrors the owner's state, so false here means the next call tries again; once true, the first
  // line answers and the result stays true.
  m_Initialized = m_Owner->initialized();
  return m_Initialized;
}

engine::RectInt MapModifier::GetCollisionsRect() const {
  MapActor* owner = m_Owner.Get();
  return owner ? owner->GetCollisionsRect() : engine::RectInt();
}

engine::RectInt MapModifier::GetWorldCollisionsRect() const {
  MapActor* owner = m_Owner.Get();
  return owner ? owner->GetWorldCollisionsRect() : engine::RectInt();
}

bool MapModifier::IsModifyingNode() const {
  if (!isOwnerActive() || isOwnerCoveredByFold()) return false;
  // Walk flags alone do not count: under Ignore they are never applied. A template counts whatever
  // the other settings are.
  return graph() || m_ModifierType != NodeModifierType::Ignore || m_IsBlocker || m_ModifyClimbable ||
         m_ModifyNodeAxis || m_ModifySurfaceType;
}

bool MapModifier::IsBlockingNode() const { return isOwnerActive() && !isOwnerCoveredByFold() && m_IsBlocker; }
// Unlike IsBlockingNode, stays true while a fold covers the owner.
bool MapModifier::IsTryingToBlockNode() const { return isOwnerActive() && m_IsBlocker; }

bool MapModifier::TemplateCovers(engine::Vector2Int cell) const {
  const MapGraph* g = graph();
  // Template cells are relative to the owner's node: with the owner at (5,3), cell (6,3) is looked
  // up as (1,0).
  return !g || g->ContainsPosition(cell - ownerNodePosition());
}

void MapModifier::ApplyToNode(MapNode& node, engine::Vector2Int cell) const {
  // A template replaces the settings below entirely, and a cell it has no node for is left as it
  // was.
  if (const MapGraph* g = graph()) {
    MapNode* shape;
    if (g->HasNode(cell - ownerNodePosition(), shape)) node.Override(*shape);
    return;
  }
  // Only ever raised here, so a non-blocking modifier applied later does not clear another's
  // blocker.
  if (m_IsBlocker) node.hasActorBlocker = true;
  // Override drops the mask built so far, Combine can only widen it, and Ignore leaves it. With
  // mask 01 and flags 10, Override gives 10 and Combine 11.
  if (m_ModifierType == NodeModifierType::Override)
    node.walkMask = m_WalkFlags;
  else if (m_ModifierType == NodeModifierType::Combine)
    node.walkMask = node.walkMask | m_WalkFlags;
  if (m_ModifyClimbable) node.isClimbable = m_IsClimbable;
  if (m_ModifyNodeAxis) node.SetAxis(m_NodeAxis);
  if (m_ModifySurfaceType) {
    node.cost = m_Cost;
    // Keeps the low byte only: 258 is stored as 2.
    node.surfaceTypeID = uint8_t(m_SurfaceTypeID & 0xFF);
  }
}

void MapModifier::MarkDirty(bool recompute) {
  // A disabled modifier marks nothing; OnEnable marks the footprint itself.
  if (!isActiveAndEnabled() || !TryInitialize()) return;
  MapManager* map = m_MapManager.Get();
  MapActor* owner = m_Owner.Get();
  if (map && owner)
    map->SetMapDirty(recompute ? owner->ComputeWorldCollisionsRect() : owner->GetWorldCollisionsRect(), true);
}

void MapModifier::Awake() { TryInitialize(); }

void MapModifier::OnEnable() {
  TryInitialize();
  if (!m_Owner) return;
  if (MapManager* map = m_MapManager.Get()) map->AddMapModifier(this);
  if (m_Initialized)
    if (MapManager* map = m_MapManager.Get()) map->SetMapDirty(m_Owner->GetWorldCollisionsRect(), true);
}

void MapModifier::OnDisable() {
  MapManager* map = m_MapManager.Get();
  MapActor* owner = m_Owner.Get();
  // Reads the bound references without TryInitialize, so a teardown cannot log the missing owner
  // or destroy the object again.
  if (!owner || !map || !GlobalManagers::isPlaying()) return;
  // The cells must be rebuilt once more to lose what this modifier put on them.
  map->SetMapDirty(owner->GetWorldCollisionsRect(), true);
  map->RemoveMapModifier(this);
}
