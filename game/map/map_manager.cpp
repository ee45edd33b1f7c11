#include "game/map/map_manager.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "game/core/list_pool.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/level_section_side.h"
#include "game/map/map_debug_overlay.h"
#include "game/map/map_utils.h"
#include "game/map/paper_side_map.h"
#include "game/map/surface_type.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

PF_REGISTER_TYPE(MapManager, "Project.MapManager", GlobalManagers::Manager)

using engine::Log;
using engine::Vector2;
using engine::Vector2Int;

namespace {
constexpr float kHalfDiagonal = 0.70710677f;
constexpr float kTurnTolerance = 0.001f;

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

// The mirror image of d across the fold whose line runs along the unit direction t.
Vector2 Mirror(Vector2 d, Vector2 t) {
  const float k = 2 * Dot(d, t);
  return {-(d.x - k * t.x), -(d.y - k * t.y)};
}

bool IsOneWay(MapNodeAxis axis) { return int32_t(axis) >= int32_t(MapNodeAxis::ForwardUp); }

// The direction of a one-way axis and whether its name begins with Forward.
Vector2 OneWayDirection(MapNodeAxis axis, bool& forward) {
  forward = axis == MapNodeAxis::ForwardUp || axis == MapNodeAxis::ForwardRight || axis == MapNodeAxis::ForwardDown ||
            axis == MapNodeAxis::ForwardLeft;
  switch (axis) {
    case MapNodeAxis::ForwardUp:
    case MapNodeAxis::BackUp: return {0, 1};
    case MapNodeAxis::ForwardRight:
    case MapNodeAxis::BackRight: return {1, 0};
    case MapNodeAxis::ForwardDown:
    case MapNodeAxis::BackDown: return {0, -1};
    default: return {-1, 0};
  }
}

MapNodeAxis SwapTwoWay(MapNodeAxis axis) {
  return axis == MapNodeAxis::Horizontal ? MapNodeAxis::Vertical : MapNodeAxis::Horizontal;
}

PaperSideMap* FaceMap(LevelSectionSide* side) {
  return side ? dynamic_cast<PaperSideMap*>(side->map()) : nullptr;
}

constexpr MapNodeDirection kDirections[4] = {MapNodeDirection::Up, MapNodeDirection::Right, MapNodeDirection::Down,
                                             MapNodeDirection::Left};
}  // namespace

MapManager::MapManager() { m_DirtySections.reserve(kMaxDirtyRects); }

void MapManager::DeclareFields(engine::Fields<MapManager>& f) { f.Add("m_SurfaceTypes", &MapManager::m_SurfaceTypes); }

SurfaceType* MapManager::GetSurfaceTypeAt(Vector2 position) const {
  MapNode* node = nullptr;
  const size_t id = m_CurrentGraph && m_CurrentGraph->HasNode(MathUtils::RoundToInt(position), node) ? node->surfaceTypeID : 0;
  return id < m_SurfaceTypes.size() ? m_SurfaceTypes[id].Get() : nullptr;
}

MapManager::~MapManager() = default;

// ---- Dirt ------------------------------------------------------------------------------------

void MapManager::SetMapDirty(const MathUtils::SimpleRectInt& area, bool extend) {
  MathUtils::SimpleRectInt r = area;
  if (extend && r.width() > 0 && r.height() > 0) r = {r.xMin - 1, r.xMax + 1, r.yMin - 1, r.yMax + 1};
  if (m_DirtySections.size() < kMaxDirtyRects)
    m_DirtySections.push_back(r);
  else
    m_ChangeAllMap = true;  // a scan past this many rectangles costs more than rebuilding everything
  m_MapDirty = true;
}

void MapManager::SetMapDirty(const engine::RectInt& area, bool extend) {
  SetMapDirty(MathUtils::SimpleRectInt(area), extend);
}

void MapManager::SetAllMapDirty() {
  m_MapDirty = true;
  m_ChangeAllMap = true;
}

bool MapManager::IsDirty(Vector2Int p) const {
  if (m_ChangeAllMap) return true;
  for (const MathUtils::SimpleRectInt& r : m_DirtySections)
    if (r.Contains(p)) return true;
  return false;
}

// Rectangles gathered while no pass can reach its end are folded into one "everything" flag, so
// they never pile up; the next complete pass rebuilds the whole map.
void MapManager::DropDirtyAreas() {
  if (m_DirtySections.empty()) return;
  m_DirtySections.clear();
  m_ChangeAllMap = true;
}

// ---- Late step -------------------------------------------------------------------------------

void MapManager::LateUpdate() {
  m_MapWasUpdated = false;
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels || levels->isLoadingScene() || (!levels->isInGameplayLevel() && !levels->isInCutsceneLevel())) return;
  const int before = m_WalkableCount;
  bool ran = false;
  if (levels->isInCutsceneLevel()) {
    m_MapDirty = false;
    m_MapWasUpdated = false;
    DropDirtyAreas();
  } else {
    for (int passes = 0; m_MapDirty; ++passes) {
      if (passes == kMaxPassesInARow) {
        Log::Warning("Map dirty called more than 5 times");
        break;
      }
      UpdateMapGraph();
    }
    if (m_MapWasUpdated) {
      ran = true;
      onMapWasChanged.Raise();
      m_MapWasUpdated = false;
    }
  }
  // Interim: the move transactions' late step comes with the transactions.
  if (m_MapDirty) {
    UpdateMapGraph();
    ran = true;
    onMapWasChanged.Raise();
  }
  if (ran && m_CurrentGraph) {
    m_WalkableCount = CountWalkableNodes(NodeWalkFlags::Player);
    if (m_WalkableCount != before)
      Log::Info("Map rebuilt: {0} cells walkable before, {1} after", before, m_WalkableCount);
  }
}

// ---- Rebuild pass ----------------------------------------------------------------------------

void MapManager::UpdateMapGraph() {
  onUpdateMapChanged.Raise();
  m_MapDirty = false;
  m_MapWasUpdated = true;
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionReference* active = levels ? levels->GetActiveSection() : nullptr;
  if (!m_CurrentGraph || !active || !active->linkedSection()) {
    DropDirtyAreas();
    return;
  }
  ListPool<LevelSectionReference*>::List sections = ListPool<LevelSectionReference*>::Get();
  levels->GetAllActiveSections(*sections, true);
  for (LevelSectionReference* s : *sections) RefreshSectionCopies(s);
  // Interim: the modifiers of Front and Back owners patch the face copies here, once map
  // modifiers exist; the registry is empty until then.
  const MapTransform* player = m_PlayerTransform.Get();
  const float rotation = player ? player->rotationRounded() : 0.0f;
  for (LevelSectionReference* s : *sections) RebuildSection(s, rotation);
  // Interim: the modifiers of Paper owners patch the live graph here.
  m_DirtySections.clear();
  m_ChangeAllMap = false;
  ListPool<LevelSectionReference*>::Release(sections);
  onEarlyMapChanged.Raise();
  onStartLateMapChanged.Raise();
  onLateMapChanged.Raise();
}

void MapManager::RefreshSectionCopies(LevelSectionReference* section) {
  LevelSection* s = section ? section->linkedSection() : nullptr;
  if (!s) {
    Log::Warning("Trying to reset map with null level section");
    return;
  }
  RefreshCopy(FaceMap(s->backSide()));
  RefreshCopy(FaceMap(s->frontSide()));
}

MapGraph* MapManager::RefreshCopy(PaperSideMap* face) {
  if (!engine::IsAlive(face)) return nullptr;
  RuntimeMap& entry = m_RuntimeMaps[face->InstanceId()];
  if (!entry.graph || entry.face.Get() != face) {
    entry.face = engine::Ref<PaperSideMap>(face);
    entry.graph = std::make_unique<MapGraph>();
    entry.graph->Reset(face->graph().rect());
  }
  entry.graph->CopyContents(face->graph());
  return entry.graph.get();
}

MapGraph* MapManager::GetRuntimeMap(const PaperSideMap* face) const {
  if (!engine::IsAlive(face)) return nullptr;
  auto it = m_RuntimeMaps.find(face->InstanceId());
  return it != m_RuntimeMaps.end() && it->second.face.Get() == face ? it->second.graph.get() : nullptr;
}

void MapManager::RebuildSection(LevelSectionReference* section, float r) {
  LevelSection* s = section ? section->linkedSection() : nullptr;
  if (!s) {
    Log::Warning("Trying to reset map with null level section");
    return;
  }
  PaperSheet* sheet = section ? section->paperSheet() : nullptr;
  PaperSheetCollisions* collisions = sheet ? sheet->collisions() : nullptr;
  if (!collisions) return;
  MapGraph& live = *m_CurrentGraph;
  const MapGraph* front = GetRuntimeMap(FaceMap(s->frontSide()));
  const MapGraph* back = GetRuntimeMap(FaceMap(s->backSide()));
  const bool frontEdges = front && front->containEdges();
  const bool backEdges = back && back->containEdges();
  // Back-face edges need live edges as much as front-face ones do.
  if ((frontEdges || backEdges) && !live.containEdges()) {
    live.EnableEdges();
    live.edgeTable().Clear();
  }
  const bool edges = live.containEdges();
  const Vector2Int min = sheet->boundsRect().min();
  const float a = std::cos(r - engine::Mathf::kPi / 2), sn = std::sin(r - engine::Mathf::kPi / 2);
  const bool quarterTurned = std::fabs(sn) <= kTurnTolerance;
  const bool upBlocked =
      Dot({(a - sn) * kHalfDiagonal, (a + sn) * kHalfDiagonal}, {kHalfDiagonal, kHalfDiagonal}) > kTurnTolerance;

  ListPool<Vector2Int>::List backs = ListPool<Vector2Int>::Get();

  // Front pass.
  for (const Vector2Int p : collisions->allCachedPositionsWithin().positions()) {
    if (!IsDirty(p)) continue;
    MapNode* node = live.GetOrCreateNode(p);
    if (!node) continue;
    const Vector2Int l = p - min;
    node->Reset();
    MapEdge* around[4] = {};  // up, right, down, left
    if (edges) {
      around[0] = live.GetOrCreateEdge(p, MapEdgeDirection::Up);
      around[1] = live.GetOrCreateEdge(p, MapEdgeDirection::Right);
      around[2] = live.GetOrCreateEdge(p + Vector2Int(0, -1), MapEdgeDirection::Up);
      around[3] = live.GetOrCreateEdge(p + Vector2Int(-1, 0), MapEdgeDirection::Right);
      for (MapEdge* e : around)
        if (e) e->Reset();
      node->linkedEdges() = {around[0], around[2], around[3], around[1]};
    }
    if (!collisions->NodePointInsideGameplayFrontPolygon(p)) continue;
    const int f = collisions->GetGameplayFoldIndexOfFrontNodePosition(p);
    MapNode* authored;
    if (front && front->HasNode(l, authored)) node->Override(*authored);
    if (frontEdges)
      for (int d = 0; d < 4; ++d) {
        MapEdge* from;
        if (around[d] && front->HasEdge(l, kDirections[d], from)) around[d]->walkMask = from->walkMask;
      }
    if (quarterTurned && (node->axis == MapNodeAxis::Horizontal || node->axis == MapNodeAxis::Vertical))
      node->axis = SwapTwoWay(node->axis);
    if (upBlocked && (node->axis == MapNodeAxis::ForwardUp || node->axis == MapNodeAxis::BackUp))
      node->walkMask = NodeWalkFlags::None;
    if (f != -1) {
      const int pointIndex = collisions->GetPointIndexWithGameplayFoldIndex(f);
      const PaperPoint* point =
          pointIndex >= 0 && pointIndex < sheet->pointsCount() ? &sheet->paperPoints()[size_t(pointIndex)] : nullptr;
      node->isFoldBlocked = point && point->isBeingHolded;
      backs->push_back(p);
    }
    node->isOutsidePaper = false;
    node->foldIndex = f;
    for (MapEdge* e : around)
      if (e) e->foldIndex = f;
  }

  // Back pass: the folded cells take the back face reflected across their fold.
  const auto& folds = *collisions->gameplayCollisionFolds;
  for (const Vector2Int p : *backs) {
    MapNode* node;
    if (!live.HasNode(p, node) || node->foldIndex < 0 || node->foldIndex >= int(folds.size())) continue;
    const int f = node->foldIndex;
    const Vector2Int q = collisions->ReflectGameplayFoldNodePosition(p, f);
    const Vector2Int l = q - min;
    MapNode* authored;
    if (back && back->HasNode(l, authored))
      node->Override(*authored);
    else
      node->OverrideAsDefault();
    const Vector2 t = folds[size_t(f)].foldPerpenDir();

    if (node->axis == MapNodeAxis::Horizontal || node->axis == MapNodeAxis::Vertical) {
      if (std::fabs(Dot({a, sn}, Mirror({0, 1}, t))) <= kTurnTolerance) node->axis = SwapTwoWay(node->axis);
    } else if (IsOneWay(node->axis)) {
      bool forward;
      const Vector2 e = Mirror(OneWayDirection(node->axis, forward), t);
      const Vector2 g = Mirror({(a + sn) * kHalfDiagonal, (sn - a) * kHalfDiagonal}, t);
      const Vector2 lane = forward ? Vector2(1, 1) : Vector2(1, -1);
      node->axis = MapUtils::GetNodeAxisFromDirections(e.y, e.x, std::fabs(Dot(g, lane)) > kTurnTolerance);
    }

    if (!edges) continue;
    for (int d = 0; d < 4; ++d) {
      MapEdge* edge;
      if (!live.HasEdge(p, kDirections[d], edge)) continue;
      MapNode* neighbour;
      if (!live.HasNode(p + MapUtils::NodeDirToVectorInt(kDirections[d]), neighbour) || neighbour->foldIndex != -1)
        edge->walkMask = NodeWalkFlags::All;
      if (!back || !backEdges) continue;
      // The back edge under this one lies in the mirrored direction; a fold that turns it into
      // no direction of the grid has no such edge, and the edge keeps the open default.
      const Vector2 md = Mirror(Vector2(MapUtils::NodeDirToVectorInt(kDirections[d])), t);
      const MapNodeDirection mirrored = MapUtils::AngleToNodeDir(MathUtils::DirToAngle(md));
      MapEdge* from;
      if (mirrored == MapNodeDirection::None)
        edge->walkMask = NodeWalkFlags::All;
      else if (back->HasEdge(l, mirrored, from))
        edge->walkMask = from->walkMask;
    }
  }
  ListPool<Vector2Int>::Release(backs);
}

// ---- Reset, counts, play ---------------------------------------------------------------------

void MapManager::ResetMapGraph() {
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionReference* active = levels ? levels->GetActiveSection() : nullptr;
  if (!m_CurrentGraph || !active || !active->linkedSection()) return;
  auto boundsOf = [](LevelSectionReference* s) {
    PaperSheet* sheet = s ? s->paperSheet() : nullptr;
    return sheet ? sheet->boundsRect() : MathUtils::SimpleRectInt(s->cameraRect());
  };
  MathUtils::SimpleRectInt rect = boundsOf(active);
  ListPool<LevelSectionReference*>::List sections = ListPool<LevelSectionReference*>::Get();
  levels->GetAllActiveSections(*sections, true);
  for (LevelSectionReference* s : *sections) {
    if (!engine::IsAlive(s)) continue;
    const MathUtils::SimpleRectInt b = boundsOf(s);
    rect = {std::min(rect.xMin, b.xMin), std::max(rect.xMax, b.xMax), std::min(rect.yMin, b.yMin),
            std::max(rect.yMax, b.yMax)};
  }
  ListPool<LevelSectionReference*>::Release(sections);
  m_CurrentGraph->Reset(engine::RectInt(rect.xMin, rect.yMin, rect.width(), rect.height()));
  m_MapDirty = true;
  m_ChangeAllMap = true;
  UpdateMapGraph();
  m_WalkableCount = CountWalkableNodes(NodeWalkFlags::Player);
}

int MapManager::CountWalkableNodes(NodeWalkFlags mask) const {
  if (!m_CurrentGraph) return 0;
  int count = 0;
  for (const MapNode* n : m_CurrentGraph->nodes())
    if (!n->isOutsidePaper && !n->isFoldBlocked && n->axis != MapNodeAxis::Horizontal && n->IsMaskWalkable(mask))
      ++count;
  return count;
}

void MapManager::OnBeginPlay() {
  m_CurrentGraph = std::make_unique<MapGraph>();
  m_CurrentGraph->Reset({0, 0, 0, 0});
  m_WalkableCount = 0;
  if (LevelManager* levels = GlobalManagers::levelManager()) {
    m_AfterLoadToken = levels->onAfterLoadGameplayLevel.Add([this] { ResetMapGraph(); });
    // The copies belong to the faces of the level being left.
    m_BeforeUnloadToken = levels->onBeforeUnloadLevel.Add([this] { ClearRuntimeMaps(); });
  }
  // The paper manager begins play after this one, but its events exist from its creation.
  if (PaperManager* paper = GlobalManagers::paperManager())
    m_PaperChangeToken = paper->onPaperChange.Add([this](PaperSheet* sheet, int) {
      if (engine::IsAlive(sheet)) SetMapDirty(sheet->boundsRect(), false);
    });
  m_DebugObject = engine::Ref<engine::GameObject>(MapDebugOverlay::Create());
}

void MapManager::OnEndPlay() {
  if (LevelManager* levels = GlobalManagers::levelManager()) {
    levels->onAfterLoadGameplayLevel.Remove(m_AfterLoadToken);
    levels->onBeforeUnloadLevel.Remove(m_BeforeUnloadToken);
  }
  if (PaperManager* paper = GlobalManagers::paperManager()) paper->onPaperChange.Remove(m_PaperChangeToken);
  m_DirtySections.clear();
  ClearRuntimeMaps();
  if (engine::GameObject* debug = m_DebugObject.Get()) engine::Destroy(debug);
  m_DebugObject = nullptr;
  m_CurrentGraph.reset();
}
