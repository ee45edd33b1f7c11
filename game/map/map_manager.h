#pragma once
// MapManager: the manager of the live map graph of the paper plane. During a frame, changes only
// mark areas dirty (a committed fold marks its sheet, a moved actor its footprints); in the late
// step the manager rebuilds the dirty cells: each paper cell takes the authored node of its sheet's
// front face (the face's `PaperSideMap`) or, where a fold lays the sheet's back over it, the
// authored back node reflected across the fold line, with its axis and one-way direction mirrored,
// patched by the actors' map modifiers (registered by owner priority). Then five map-changed events
// fire in a fixed order: update (as a pass begins), early, start-late and late (after it), and
// was-changed once per late step that ran a pass. It also advances the move transactions in its
// late step; what it knows of an actor is `MapActor`, so the map never includes the actors. The G
// key draws the live graph over the paper.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/rect_int.h"
#include "engine/scene/game_object.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_map.h"
#include "game/map/map_graph.h"
#include "game/map/map_transactions.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_links.h"

class LevelSectionReference;
class MapModifier;
class SurfaceType;
class PaperSideMap;
class PaperSheet;

class MapManager : public GlobalManagers::Manager, public PaperMap, public LevelMap {
  PF_OBJECT(MapManager, GlobalManagers::Manager)

 public:
  // Passes in a row one late step runs before it gives up on a map that keeps re-dirtying itself.
  static constexpr int kMaxPassesInARow = 5;
  // Past this many dirty rectangles the next pass rebuilds everything instead.
  static constexpr size_t kMaxDirtyRects = 64;

  MapManager();
  ~MapManager() override;

  engine::Event<> onUpdateMapChanged;
  engine::Event<> onEarlyMapChanged;
  engine::Event<> onStartLateMapChanged;
  engine::Event<> onLateMapChanged;
  engine::Event<> onMapWasChanged;

  // The live graph; null outside play.
  MapGraph* mapGraph() const { return m_CurrentGraph.get(); }
  // Changes whenever a pass or a reset changes what a path search reads of the live graph (a
  // node's axis, walk mask, climbing, paper, fold block and cost, the walk masks of its edges):
  // a route found at one revision stays a shortest one while the revision holds.
  uint32_t mapRevision() const { return m_MapRevision; }
  bool mapDirty() const override { return m_MapDirty; }
  // A move transaction is live.
  bool hasTransactions() const override { return m_MapTransactions && m_MapTransactions->hasTransactions(); }
  // The moves of every actor; null outside play.
  MapTransactions* mapTransactions() const { return m_MapTransactions.get(); }
  // Marks the mover's footprints before and after an issued move.
  void OnActorChanged(ActorTransaction* transaction);

  // ---- Modifier registry: every enabled modifier, by ascending owner priority -----------------

  void AddMapModifier(MapModifier* modifier);
  void RemoveMapModifier(MapModifier* modifier);
  size_t mapModifierCount() const { return m_MapModifers.size(); }
  MapModifier* GetMapModifier(size_t index) const;

  // ---- Step tests and queries on the live graph (they only read) ------------------------------

  // A unit step: both nodes live, the edge between them and the target admit the mask, the target
  // inside paper, not fold-blocked, not Horizontal; a target with an actor blocker only for an
  // object of ignoreObjects whose modifier covers it.
  bool CanMoveFromTo(engine::Vector2Int from, engine::Vector2Int to, NodeWalkFlags mask,
                     std::span<engine::GameObject* const> ignoreObjects) const;
  // The same for one object to ignore, diagonal steps allowed (they cross no edge).
  bool CanMoveFromTo(engine::Vector2Int from, engine::Vector2Int to, NodeWalkFlags mask,
                     const engine::GameObject* ignoreObject) const;
  // A unit step onto a live node that admits the mask, with the actor-blocker rule only.
  bool CanMoveFromToSimple(engine::Vector2Int from, engine::Vector2Int to, NodeWalkFlags mask,
                           const engine::GameObject* ignoreObject) const;
  // Whether a walk reaches end; true for start == end.
  bool CanWalkTo(engine::Vector2Int startPosition, engine::Vector2Int endPosition, NodeWalkFlags mask) const;

  // Append to list; true when list is not empty afterwards.
  bool GetMapModifiersAtPosition(engine::Vector2Int position, std::vector<MapModifier*>& list) const;
  bool GetMapModifierModifyingPosition(engine::Vector2Int position, std::vector<MapModifier*>& list) const;
  int GetMapModifiersCountAtPosition(engine::Vector2Int position) const;
  bool DoesNodeContains(const MapNode* node, const engine::GameObject* gameObject) const;
  bool DoesNodePositionContains(engine::Vector2Int position, const engine::GameObject* gameObject) const;
  bool DoesNodeIsModifiedByModifier(const MapNode* node) const;
  bool DoesNodePositionIsModifiedByModifier(engine::Vector2Int position) const;
  bool DoesModifierContains(const MapModifier* modifier, engine::Vector2Int position) const;

  SurfaceType* GetSurfaceType(int index) const;
  int GetSurfaceTypeCount() const { return int(m_SurfaceTypes.size()); }

  // Records a dirty area in paper positions; with extend a non-empty area grows by a cell on
  // every side.
  void SetMapDirty(const MathUtils::SimpleRectInt& area, bool extend) override;
  void SetMapDirty(const engine::RectInt& area, bool extend);
  // The whole map is rebuilt in the next pass.
  void SetAllMapDirty() override;

  // The host's late step (also run directly after a saved state is restored).
  virtual void LateUpdate();
  // PaperMap: the paper runs the late step at once and hears its late event.
  void UpdateMapNow() override { LateUpdate(); }
  engine::Event<>& lateMapChangedEvent() override { return onLateMapChanged; }
  // One rebuild pass.
  void UpdateMapGraph();
  // Re-sizes the live graph to the active sections with their neighbours and rebuilds it now.
  void ResetMapGraph() override;

  // The player's placement, whose rotation turns the axes of the nodes; a pass without one uses
  // rotation 0. The player manager registers its character's transform here.
  void SetPlayerTransform(MapTransform* transform) { m_PlayerTransform = engine::Ref<MapTransform>(transform); }
  const MapTransform* playerTransform() const { return m_PlayerTransform.Get(); }

  // The runtime copy of a face's authored graph, or null before the face was met by a pass.
  MapGraph* GetRuntimeMap(const PaperSideMap* face) const;
  size_t runtimeMapCount() const { return m_RuntimeMaps.size(); }
  // Live nodes on the paper that a mask may stand on (walkable, not fold-blocked, not Horizontal).
  int CountWalkableNodes(NodeWalkFlags mask) const;
  bool IsDirty(engine::Vector2Int position) const;
  // The surface of the live node nearest the position; surface 0 where there is no node, and
  // null for an index past the table.
  SurfaceType* GetSurfaceTypeAt(engine::Vector2 position) const;

  static void DeclareFields(engine::Fields<MapManager>& f);

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  friend struct TestAccess;

  struct RuntimeMap {
    engine::Ref<PaperSideMap> face;
    std::unique_ptr<MapGraph> graph;
  };

  void RefreshSectionCopies(LevelSectionReference* section);
  MapGraph* RefreshCopy(PaperSideMap* face);
  void RebuildSection(LevelSectionReference* section, float playerRotation);
  void ClearRuntimeMaps() { m_RuntimeMaps.clear(); }
  void PatchFaceCopies();
  void PatchLiveGraph();
  MapGraph* FaceCopyOfSheet(PaperSheet* sheet, WorldSide side) const;
  // Whether the modifier covers paper position p, by its owner's side (the rules of the queries).
  enum class BackSheet { ActiveOrFound, ActiveOnly, Found };
  bool ModifierMatches(const MapModifier& modifier, engine::Vector2Int p, bool localPlacedOnPaper, BackSheet backSheet,
                       bool templateRule) const;
  bool NodeContainsBy(const MapNode* node, const engine::GameObject* gameObject, bool modifying) const;
  void DropDirtyAreas();
  // Compares what the search reads of the cells the pass touched with the last pass's record.
  void NoteTouchedCells();

  std::vector<engine::Ref<SurfaceType>> m_SurfaceTypes;
  std::unique_ptr<MapGraph> m_CurrentGraph;
  bool m_MapDirty = true;
  bool m_ChangeAllMap = true;
  bool m_MapWasUpdated = false;
  // Keyed by the face's instance id, which is never reused: a destroyed face never finds a copy.
  std::unordered_map<uint32_t, RuntimeMap> m_RuntimeMaps;
  std::vector<MathUtils::SimpleRectInt> m_DirtySections;
  engine::Ref<MapTransform> m_PlayerTransform;
  engine::Ref<engine::GameObject> m_DebugObject;
  // The walkable count after the last pass, for the rebuild's log line.
  int m_WalkableCount = 0;
  uint32_t m_MapRevision = 0;
  // The cells a pass rebuilt or patched, and per live cell a digest of what the search reads.
  std::vector<engine::Vector2Int> m_TouchedCells;
  int64_t m_WarnedSectionReference = 0;  // the active reference last warned of having no section
  // RebuildSection's scratch: the grid directions each fold turns the back face's edges into.
  std::vector<std::array<MapNodeDirection, 4>> m_MirroredDirections;
  std::vector<uint8_t> m_MirroredKnown;
  std::vector<uint64_t> m_CellDigests;
  std::vector<engine::Ref<MapModifier>> m_MapModifers;
  std::unique_ptr<MapTransactions> m_MapTransactions;
  // The level manager's loads and unloads and the transactions' changes, from play's beginning to its end.
  engine::Subscriptions m_Subscriptions;
};
