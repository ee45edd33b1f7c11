/*
 * Keeps one live grid of walkable nodes and edges for the active level sections and answers step
 * tests and modifier queries against it. Callers report changed rectangles, and the late step runs
 * rebuild passes until no dirt is left. A pass copies each face map, lets modifiers on a face
 * alter the copies, writes the dirty cells front face first and folded cells second, then applies
 * the modifiers that sit on the paper plane. Digests of the touched cells then decide whether the
 * map revision goes up. The grid starts empty when play begins and gets its size once a gameplay
 * level has loaded, so queries before that find no nodes.
 */
#include "game/map/map_manager.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "game/core/list_pool.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/level_section_side.h"
#include "game/map/ai_map_graph_behaviour.h"
#include "game/map/map_actor.h"
#include "game/map/map_debug_overlay.h"
#include "game/map/map_modifier.h"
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
// Sine and cosine of 45 degrees. Multiplied with sums and differences of a direction's parts it
// turns that direction by 45 degrees, as RebuildSection does.
constexpr float kHalfDiagonal = 0.70710677f;
// Absorbs the rounding left by cos and sin, which seldom give an exact 0 at quarter turns.
constexpr float kTurnTolerance = 0.001f;

// The mirror image of d across the fold whose line runs along the unit direction t.
Vector2 Mirror(Vector2 d, Vector2 t) {
  // Keeps the part of d along t and negates the part across it, which holds only for a t of length
  // 1. With t = (1, 0), d = (0, 1) gives k = 0 and the result (0, -1), while d = (1, 0) gives k =
  // 2 and stays (1, 0).
  const float k = 2 * Vector2::Dot(d, t);
  return {-(d.x - k * t.x), -(d.y - k * t.y)};
}

// Depends on the order of the enum: each value from ForwardUp onward counts as one-way, so a new
// two-way axis has to be declared before it.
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
    // Left is also the answer for any axis not listed above, two-way ones included, so the caller
    // checks IsOneWay first.
    default: return {-1, 0};
  }
}

// Any axis other than Horizontal comes back as Horizontal, so callers test for a two-way axis
// before swapping.
MapNodeAxis SwapTwoWay(MapNodeAxis axis) {
  return axis == MapNodeAxis::Horizontal ? MapNodeAxis::Vertical : MapNodeAxis::Horizontal;
}

// Null both for a missing side and for a side whose map is of another type; RefreshCopy and
// GetRuntimeMap accept that null.
PaperSideMap* FaceMap(LevelSectionSide* side) { return side ? dynamic_cast<PaperSideMap*>(side->map()) : nullptr; }

// RebuildSection indexes its around array and the mirrored directions by this order, so the three
// must change together.
constexpr MapNodeDirection kDirections[4] = {MapNodeDirection::Up, MapNodeDirection::Right, MapNodeDirection::Down,
                                             MapNodeDirection::Left};
}  // namespace

MapManager::MapManager() { m_DirtySections.reserve(kMaxDirtyRects); }

void MapManager::DeclareFields(engine::Fields<MapManager>& f) { f.Add("m_SurfaceTypes", &MapManager::m_SurfaceTypes); }

SurfaceType* MapManager::GetSurfaceTypeAt(Vector2 position) const {
  MapNode* node = nullptr;
  // A position with no node falls back to surface type 0, the same as a node that carries id 0.
  const size_t id =
      m_CurrentGraph && m_CurrentGraph->HasNode(MathUtils::RoundToInt(position), node) ? node->surfaceTypeID : 0;
  return id < m_SurfaceTypes.size() ? m_SurfaceTypes[id].Get() : nullptr;
}

MapManager::~MapManager() { PaperMap::Unbind(this); }

// ---- Dirt ------------------------------------------------------------------------------------

void MapManager::SetMapDirty(const MathUtils::SimpleRectInt& area, bool extend) {
  MathUtils::SimpleRectInt r = area;
  // Grows the rectangle by one cell on each side: x 2 to 4 becomes 1 to 5. An empty rectangle is
  // left alone, because growing it would make it two cells wide and mark cells nobody changed.
  if (extend && r.width() > 0 && r.height() > 0) r = {r.xMin - 1, r.xMax + 1, r.yMin - 1, r.yMax + 1};
  // Set before the duplicate check, so that a rectangle already in the list still asks for a pass.
  m_MapDirty = true;
  // A commit marks a fold's cells before and after it, often the same: each cell scans the list.
  for (const MathUtils::SimpleRectInt& known : m_DirtySections)
    if (known == r) return;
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
  // Once the flag is up the rectangles no longer matter, which is why SetMapDirty may stop
  // recording them when the list is full.
  if (m_ChangeAllMap) return true;
  for (const MathUtils::SimpleRectInt& r : m_DirtySections)
    if (r.Contains(p)) return true;
  return false;
}

// Rectangles gathered while no pass can reach its end are folded into one "everything" flag, so
// they never pile up; the next complete pass rebuilds the whole map.
void MapManager::DropDirtyAreas() {
  // With nothing gathered the flag stays as it was, so an idle stretch does not cause a full
  // rebuild. m_MapDirty is not touched here: the caller decides whether a pass is still due.
  if (m_DirtySections.empty()) return;
  m_DirtySections.clear();
  m_ChangeAllMap = true;
}

// ---- Late step -------------------------------------------------------------------------------

void MapManager::LateUpdate() {
  m_MapWasUpdated = false;
  LevelManager* levels = GlobalManagers::levelManager();
  // Dirt marked while a scene loads, or outside gameplay and cutscene levels, is kept as it is and
  // handled by the first late step that gets past this check.
  if (!levels || levels->isLoadingScene() || (!levels->isInGameplayLevel() && !levels->isInCutsceneLevel())) return;
  const int before = m_WalkableCount;
  bool ran = false;
  if (levels->isInCutsceneLevel()) {
    // No pass runs for this dirt during a cutscene. Clearing the flag means the full rebuild noted
    // by DropDirtyAreas waits until something marks the map dirty again.
    m_MapDirty = false;
    m_MapWasUpdated = false;
    DropDirtyAreas();
  } else {
    // A pass lowers m_MapDirty near its start, but listeners of the events it raises may mark new
    // dirt, and then another pass follows. The limit ends a cycle in which listeners keep
    // answering each other.
    for (int passes = 0; m_MapDirty; ++passes) {
      if (passes == kMaxPassesInARow) {
        Log::Warning("Map dirty called more than 5 times");
        break;
      }
      UpdateMapGraph();
    }
    // However many passes ran above, listeners hear of the change once, after the last of them.
    if (m_MapWasUpdated) {
      ran = true;
      onMapWasChanged.Raise();
      m_MapWasUpdated = false;
    }
  }
  // Runs after the passes above, so the step tests handed to the transactions read a graph that
  // already has this step's changes.
  if (m_MapTransactions) m_MapTransactions->LateUpdate();
  // Takes up dirt left by the transactions, or by a loop that hit its limit, in the same step. It
  // is a single pass: what its own listeners mark waits for the next late step.
  if (m_MapDirty) {
    UpdateMapGraph();
    ran = true;
    onMapWasChanged.Raise();
  }
  // Counting walks the whole graph, so it is done only when a pass may have changed something.
  if (ran && m_CurrentGraph) {
    m_WalkableCount = CountWalkableNodes(NodeWalkFlags::Player);
    if (m_WalkableCount != before)
      Log::Info("Map rebuilt: {0} cells walkable before, {1} after", before, m_WalkableCount);
  }
}

// ---- Rebuild pass ----------------------------------------------------------------------------

namespace {

// "Trying to reset map with null level section", with the reference that has none and the scene it
// names, so the level file at fault can be found.
void WarnNullSection(const LevelSectionReference* section) {
  if (!section) {
    Log::Warning("Trying to reset map with null level section");
    return;
  }
  const engine::Scene* scene = section->gameObject()->scene();
  Log::Warning("Trying to reset map with null level section: '{0}' in {1} names section scene '{2}'",
               section->gameObject()->Name(), scene ? scene->path() : std::string("no scene"),
               section->sceneReference().scenePath());
}

}  // namespace

void MapManager::UpdateMapGraph() {
  // Raised before the flag is lowered, so rectangles marked by these listeners are part of this
  // very pass and do not ask for another one.
  onUpdateMapChanged.Raise();
  m_MapDirty = false;
  m_MapWasUpdated = true;
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionReference* active = levels ? levels->GetActiveSection() : nullptr;
  if (!m_CurrentGraph || !active || !active->linkedSection()) {
    // An active reference without its section plays with no map: said once per reference.
    if (active && !active->linkedSection() && m_WarnedSectionReference != active->InstanceId()) {
      m_WarnedSectionReference = active->InstanceId();
      WarnNullSection(active);
    }
    // The pass ends here with m_MapDirty already lowered. The rectangles turn into the rebuild-all
    // flag, so no change is lost once a section is available and a pass is asked for.
    DropDirtyAreas();
    return;
  }
  ListPool<LevelSectionReference*>::List sections = ListPool<LevelSectionReference*>::Get();
  levels->GetAllActiveSections(*sections, true);
  // The copies of all sections are refreshed before any modifier is applied, since a modifier's
  // rectangle may reach onto another section's sheet and a later refresh would wipe what it wrote
  // there.
  for (LevelSectionReference* s : *sections) RefreshSectionCopies(s);
  PatchFaceCopies();
  const MapTransform* player = m_PlayerTransform.Get();
  // In radians, as RebuildSection passes it to cos and sin; without a player the map is built as
  // for rotation 0.
  const float rotation = player ? player->rotationRounded() : 0.0f;
  for (LevelSectionReference* s : *sections) RebuildSection(s, rotation);
  // Has to follow the rebuild, which resets the dirty nodes and would erase these changes.
  PatchLiveGraph();
  NoteTouchedCells();
  // Cleared before the three events below, so that dirt marked by their listeners survives for the
  // next pass.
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
    WarnNullSection(section);
    return;
  }
  RefreshCopy(FaceMap(s->backSide()));
  RefreshCopy(FaceMap(s->frontSide()));
}

// Modifiers write into this copy, so the face's own graph keeps its authored content. The copy is
// made when the face has none yet or when the entry under its id belongs to a different face. Its
// contents are overwritten on each call, which also removes the modifier changes of the previous
// pass.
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

// Looks up without creating, so a face that has not been through RefreshCopy gives null. The graph
// belongs to m_RuntimeMaps, and callers must not keep the pointer beyond the entry's life.
MapGraph* MapManager::GetRuntimeMap(const PaperSideMap* face) const {
  if (!engine::IsAlive(face)) return nullptr;
  auto it = m_RuntimeMaps.find(face->InstanceId());
  return it != m_RuntimeMaps.end() && it->second.face.Get() == face ? it->second.graph.get() : nullptr;
}

// Writes one section into the live graph in two passes. The front pass resets each dirty cell and
// fills it from the front copy; cells lying on a fold are remembered, and the back pass replaces
// their content with the back copy's. Angle r turns the axes to suit the player's rotation. Cells
// that are not dirty keep the result of earlier passes.
void MapManager::RebuildSection(LevelSectionReference* section, float r) {
  LevelSection* s = section ? section->linkedSection() : nullptr;
  if (!s) {
    WarnNullSection(section);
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
  // Read after the enabling above. It is also true when another section brought the edges in, so
  // this section's dirty edges are reset even if its own faces have none.
  const bool edges = live.containEdges();
  // Face maps count cells from the sheet's lower-left corner and the live graph does not: with min
  // (10, 4), live cell (12, 5) is face cell (2, 1).
  const Vector2Int min = sheet->boundsRect().min();
  // The unit direction at r minus a quarter turn: r = 0 gives (0, -1) and r = 90 degrees gives (1,
  // 0). The second part is therefore near 0 just when the player lies a quarter turn to either
  // side.
  const float a = std::cos(r - engine::Mathf::kPi / 2), sn = std::sin(r - engine::Mathf::kPi / 2);
  const bool quarterTurned = std::fabs(sn) <= kTurnTolerance;
  // The product works out to a, the sine of r. It is 1 at 90 degrees, which blocks, 0 at 0 and 180
  // degrees and -1 at 270 degrees, which do not.
  const bool upBlocked = Vector2::Dot({(a - sn) * kHalfDiagonal, (a + sn) * kHalfDiagonal},
                                      {kHalfDiagonal, kHalfDiagonal}) > kTurnTolerance;

  ListPool<Vector2Int>::List backs = ListPool<Vector2Int>::Get();

  // Front pass.
  collisions->PrepareFrontNodeFoldTests();
  for (const Vector2Int p : collisions->allCachedPositionsWithin().positions()) {
    if (!IsDirty(p)) continue;
    MapNode* node = live.GetOrCreateNode(p);
    if (!node) continue;
    // Noted before the polygon test below, so a cell that has just fallen outside the paper gets a
    // new digest too.
    m_TouchedCells.push_back(p);
    const Vector2Int l = p - min;
    node->Reset();
    MapEdge* around[4] = {};  // up, right, down, left
    if (edges) {
      // An edge is stored with one of its two cells, as that cell's up or right edge. For p = (3,
      // 2) the lower edge is the up edge of (3, 1) and the left edge is the right edge of (2, 2).
      around[0] = live.GetOrCreateEdge(p, MapEdgeDirection::Up);
      around[1] = live.GetOrCreateEdge(p, MapEdgeDirection::Right);
      around[2] = live.GetOrCreateEdge(p + Vector2Int(0, -1), MapEdgeDirection::Up);
      around[3] = live.GetOrCreateEdge(p + Vector2Int(-1, 0), MapEdgeDirection::Right);
      for (MapEdge* e : around)
        if (e) e->Reset();
      // The node lists its edges as up, down, left, right, which is not the order of around.
      node->linkedEdges() = {around[0], around[2], around[3], around[1]};
    }
    // A cell outside the polygon keeps what Reset gave it; isOutsidePaper is set to false only for
    // cells that get past this test.
    if (!collisions->NodePointInsideGameplayFrontPolygon(p)) continue;
    const int f = collisions->PreparedFrontNodeFoldIndex(p);
    MapNode* authored;
    if (front && front->HasNode(l, authored)) node->Override(*authored);
    if (frontEdges)
      for (int d = 0; d < 4; ++d) {
        MapEdge* from;
        if (around[d] && front->HasEdge(l, kDirections[d], from)) around[d]->walkMask = from->walkMask;
      }
    // After a quarter turn what ran across the player's view runs along it, so the two-way axes
    // trade places.
    if (quarterTurned && (node->axis() == MapNodeAxis::Horizontal || node->axis() == MapNodeAxis::Vertical))
      node->SetAxis(SwapTwoWay(node->axis()));
    if (upBlocked && (node->axis() == MapNodeAxis::ForwardUp || node->axis() == MapNodeAxis::BackUp))
      node->walkMask = NodeWalkFlags::None;
    // An index of -1 means the cell is not on a fold. The others are blocked while their paper
    // point is held, and wait in backs for the second pass.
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
  // Each fold turns the four grid directions the same way for all its cells: found once per fold.
  m_MirroredDirections.assign(folds.size(), {});
  m_MirroredKnown.assign(folds.size(), 0);
  // Precondition: f is a valid index into folds. For a fold line along (0, 1), Right (1, 0)
  // mirrors to (-1, 0), which is Left, while Up stays Up.
  auto mirroredDirections = [&](int f) -> const std::array<MapNodeDirection, 4>& {
    if (!m_MirroredKnown[size_t(f)]) {
      const Vector2 t = folds[size_t(f)].foldPerpenDir();
      for (int d = 0; d < 4; ++d) {
        const Vector2 md = Mirror(Vector2(MapUtils::NodeDirToVectorInt(kDirections[d])), t);
        m_MirroredDirections[size_t(f)][size_t(d)] = MapUtils::AngleToNodeDir(MathUtils::DirToAngle(md));
      }
      m_MirroredKnown[size_t(f)] = 1;
    }
    return m_MirroredDirections[size_t(f)];
  };
  // Runs only after the whole front pass, because the edge rule below reads the neighbours'
  // foldIndex, which must be settled for all dirty cells.
  for (const Vector2Int p : *backs) {
    MapNode* node;
    if (!live.HasNode(p, node) || node->foldIndex < 0 || node->foldIndex >= int(folds.size())) continue;
    const int f = node->foldIndex;
    // The place on the unfolded sheet whose back now shows at p, so the back copy is read at q and
    // the result is written at p.
    const Vector2Int q = collisions->ReflectGameplayFoldNodePosition(p, f);
    const Vector2Int l = q - min;
    MapNode* authored;
    if (back && back->HasNode(l, authored))
      node->Override(*authored);
    else
      node->OverrideAsDefault();
    const Vector2 t = folds[size_t(f)].foldPerpenDir();

    if (node->axis() == MapNodeAxis::Horizontal || node->axis() == MapNodeAxis::Vertical) {
      // Swaps when the mirrored up direction is perpendicular to (a, sn). At r = 0 that is (0,
      // -1): a diagonal fold turns up into (1, 0), the product is 0 and the axes swap, while a
      // horizontal fold turns up into (0, -1), the product is 1 and they stay.
      if (std::fabs(Vector2::Dot({a, sn}, Mirror({0, 1}, t))) <= kTurnTolerance)
        node->SetAxis(SwapTwoWay(node->axis()));
    } else if (IsOneWay(node->axis())) {
      bool forward;
      const Vector2 e = Mirror(OneWayDirection(node->axis(), forward), t);
      // This is (a, sn) turned by -45 degrees and then mirrored. At r = 0 with a horizontal fold
      // it goes from (-0.71, -0.71) to (-0.71, 0.71). A Forward axis takes its product with (1,
      // 1), which is 0, so the last argument below is false; for the other axes the product with
      // (1, -1) is about 1.41 in size and the argument is true.
      const Vector2 g = Mirror({(a + sn) * kHalfDiagonal, (sn - a) * kHalfDiagonal}, t);
      const Vector2 lane = forward ? Vector2(1, 1) : Vector2(1, -1);
      node->SetAxis(MapUtils::GetNodeAxisFromDirections(e.y, e.x, std::fabs(Vector2::Dot(g, lane)) > kTurnTolerance));
    }

    if (!edges) continue;
    const std::array<MapNodeDirection, 4>& turned = mirroredDirections(f);
    for (int d = 0; d < 4; ++d) {
      MapEdge* edge;
      if (!live.HasEdge(p, kDirections[d], edge)) continue;
      MapNode* neighbour;
      // Between two folded cells, or towards a missing one, the front face's mask no longer
      // applies and the edge opens. An edge towards a flat cell keeps the front mask unless the
      // back face has its own edge for it below.
      if (!live.HasNode(p + MapUtils::NodeDirToVectorInt(kDirections[d]), neighbour) || neighbour->foldIndex != -1)
        edge->walkMask = NodeWalkFlags::All;
      if (!back || !backEdges) continue;
      // The back edge under this one lies in the mirrored direction; a fold that turns it into
      // no direction of the grid has no such edge, and the edge keeps the open default.
      const MapNodeDirection mirrored = turned[size_t(d)];
      MapEdge* from;
      if (mirrored == MapNodeDirection::None)
        edge->walkMask = NodeWalkFlags::All;
      else if (back->HasEdge(l, mirrored, from))
        edge->walkMask = from->walkMask;
    }
  }
  ListPool<Vector2Int>::Release(backs);
}

namespace {

// What the path search reads of a cell: the node's walking fields and its four edges' masks; 0
// is kept for "not recorded yet".
uint64_t CellDigest(const MapGraph& graph, Vector2Int p) {
  MapNode* n;
  if (!graph.HasNode(p, n)) return 1;
  auto mix = [](uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull; };
  // Packs two 32-bit values into one word. The cast to uint32_t comes first so that a negative
  // value cannot spread its sign bits over the upper half.
  uint64_t h = mix(0xCBF29CE484222325ull, uint64_t(uint32_t(n->axis())) | uint64_t(uint32_t(n->walkMask)) << 32);
  // The cost fills the low 32 bits and the flags take one bit each above it, so they cannot
  // overlap. Fields left out, such as surfaceTypeID, do not raise the map revision when they alone
  // change.
  h = mix(h, uint64_t(uint32_t(n->cost)) | uint64_t(n->isOutsidePaper) << 32 | uint64_t(n->isClimbable) << 33 |
                 uint64_t(n->isFoldBlocked) << 34);
  for (const MapNodeDirection d : kDirections) {
    MapEdge* e;
    h = mix(h, graph.HasEdge(p, d, e) ? uint64_t(uint32_t(e->walkMask)) : 0x1234567ull);
  }
  // Sets a bit that neither 0 nor 1 has, so the digest of an existing node cannot be taken for an
  // unrecorded cell or for a missing node.
  return h | 2;
}

}  // namespace

void MapManager::NoteTouchedCells() {
  const MapGraph& live = *m_CurrentGraph;
  const size_t cells = size_t(live.sizeX()) * size_t(live.sizeY());
  bool changed = false;
  // After a change in size the old indices point at other cells, so the record starts again and
  // the map counts as changed.
  if (m_CellDigests.size() != cells) {
    m_CellDigests.assign(cells, 0);
    changed = true;
  }
  for (const Vector2Int p : m_TouchedCells) {
    // Widened before subtracting so that extreme coordinates cannot overflow. The index runs row
    // by row: with minimum (-2, 0) and a width of 5, cell (1, 2) becomes x = 3, y = 2 and index
    // 13.
    const int64_t x = int64_t(p.x) - live.minX(), y = int64_t(p.y) - live.minY();
    if (x < 0 || y < 0 || x >= live.sizeX() || y >= live.sizeY()) continue;
    uint64_t& digest = m_CellDigests[size_t(x + y * live.sizeX())];
    const uint64_t now = CellDigest(live, p);
    // A neighbour's edges are in its digest too: a cell whose edge changed under a touched
    // neighbour may count as changed once more later, never as unchanged when it changed.
    if (now != digest) changed = true;
    // A cell listed twice, by the rebuild and by a modifier, matches its stored digest the second
    // time and adds no change.
    digest = now;
  }
  m_TouchedCells.clear();
  // Goes up by one for the whole pass, however many cells differ.
  if (changed) ++m_MapRevision;
}

// ---- Reset, counts, play ---------------------------------------------------------------------

void MapManager::ResetMapGraph() {
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionReference* active = levels ? levels->GetActiveSection() : nullptr;
  if (!m_CurrentGraph || !active || !active->linkedSection()) return;
  auto boundsOf = [](LevelSectionReference* s) {
    PaperSheet* sheet = s ? s->paperSheet() : nullptr;
    // A section without a sheet counts with its camera rectangle, so the graph still covers its
    // area.
    return sheet ? sheet->boundsRect() : MathUtils::SimpleRectInt(s->cameraRect());
  };
  MathUtils::SimpleRectInt rect = boundsOf(active);
  ListPool<LevelSectionReference*>::List sections = ListPool<LevelSectionReference*>::Get();
  levels->GetAllActiveSections(*sections, true);
  for (LevelSectionReference* s : *sections) {
    if (!engine::IsAlive(s)) continue;
    const MathUtils::SimpleRectInt b = boundsOf(s);
    // Grows to the smallest rectangle around all sections: x ranges 0 to 10 and 8 to 20 give 0 to
    // 20. Gaps between sections are covered as well.
    rect = {std::min(rect.xMin, b.xMin), std::max(rect.xMax, b.xMax), std::min(rect.yMin, b.yMin),
            std::max(rect.yMax, b.yMax)};
  }
  ListPool<LevelSectionReference*>::Release(sections);
  m_CurrentGraph->Reset(engine::RectInt(rect.xMin, rect.yMin, rect.width(), rect.height()));
  // Every node is new: no route found before holds.
  ++m_MapRevision;
  m_CellDigests.assign(size_t(m_CurrentGraph->sizeX()) * size_t(m_CurrentGraph->sizeY()), 0);
  m_MapDirty = true;
  m_ChangeAllMap = true;
  // Run at once instead of waiting for the late step, so the map is usable when this returns.
  // LateUpdate lowers m_MapWasUpdated at its start, so this pass by itself does not raise
  // onMapWasChanged.
  UpdateMapGraph();
  m_WalkableCount = CountWalkableNodes(NodeWalkFlags::Player);
}

int MapManager::CountWalkableNodes(NodeWalkFlags mask) const {
  if (!m_CurrentGraph) return 0;
  int count = 0;
  // Leaves out Horizontal nodes as TargetAdmits does, but ignores actor blockers, so an actor
  // standing on a cell does not change the count.
  for (const MapNode* n : m_CurrentGraph->nodes())
    if (!n->isOutsidePaper && !n->isFoldBlocked && n->axis() != MapNodeAxis::Horizontal && n->IsMaskWalkable(mask))
      ++count;
  return count;
}

void MapManager::OnBeginPlay() {
  PaperMap::Bind(this);
  LevelMap::Bind(this);
  m_CurrentGraph = std::make_unique<MapGraph>();
  // A graph of no cells stands in until a level has loaded, so queries find no node instead of a
  // null graph.
  m_CurrentGraph->Reset({0, 0, 0, 0});
  m_WalkableCount = 0;
  LevelManager* levels = GlobalManagers::levelManager();
  m_Subscriptions.Add(levels, &LevelManager::onAfterLoadGameplayLevel, [this] { ResetMapGraph(); });
  // The copies belong to the faces of the level being left.
  m_Subscriptions.Add(levels, &LevelManager::onBeforeUnloadLevel, [this] { ClearRuntimeMaps(); });
  m_DebugObject = engine::Ref<engine::GameObject>(MapDebugOverlay::Create());
  m_MapTransactions = std::make_unique<MapTransactions>(
      [this](Vector2Int from, Vector2Int to, NodeWalkFlags mask, engine::GameObject* ignore) {
        // Passing a single object picks the overload that also accepts diagonal steps.
        return CanMoveFromTo(from, to, mask, ignore);
      },
      [this](Vector2Int p, engine::GameObject* object) { return DoesNodePositionContains(p, object); });
  m_Subscriptions.Add(m_MapTransactions->onActorChanged, [this](ActorTransaction* t) { OnActorChanged(t); });
}

void MapManager::OnEndPlay() {
  PaperMap::Unbind(this);
  LevelMap::Unbind(this);
  // The callbacks capture this, and one listens to an event owned by m_MapTransactions, so they
  // are removed before the objects they use are destroyed.
  m_Subscriptions.Clear();
  m_DirtySections.clear();
  ClearRuntimeMaps();
  if (engine::GameObject* debug = m_DebugObject.Get()) engine::Destroy(debug);
  m_DebugObject = nullptr;
  m_CurrentGraph.reset();
  m_MapTransactions.reset();
  m_MapModifers.clear();
}

// ---- Moves -----------------------------------------------------------------------------------

void MapManager::OnActorChanged(ActorTransaction* transaction) {
  MapActor* actor = transaction ? transaction->gameActor.Get() : nullptr;
  MapTransform* m = actor ? actor->mapTransform() : nullptr;
  if (!m) return;
  const MoveInfo& info = transaction->moveInfo;
  // The start position is read with the world side the actor has now, as only position and
  // rotation are taken from the move's start.
  const Vector2Int before =
      MapUtils::GetPaperGameplayNodePosition(MapPosition(info.startPosition, m->mapPosition().worldSide));
  engine::RectInt r = actor->GetCollisionsRect(info.startRotation);
  r.x += before.x;
  r.y += before.y;
  // Both the area left and the area entered are marked: the first must lose the actor's changes
  // and the second must gain them.
  SetMapDirty(r, true);
  SetMapDirty(actor->ComputeWorldCollisionsRect(), true);
}

// ---- Modifier registry -----------------------------------------------------------------------

void MapManager::AddMapModifier(MapModifier* modifier) {
  if (!modifier) return;
  for (const auto& m : m_MapModifers)
    if (m.Get() == modifier) return;
  m_MapModifers.emplace_back(modifier);
  // Lower values come first, so where modifiers overlap the highest priority is applied last. A
  // modifier without an actor counts as 0. Priorities are read only here, so a later change has no
  // effect on the order until another modifier is added.
  auto priority = [](const engine::Ref<MapModifier>& m) {
    const MapActor* a = m ? m->actor() : nullptr;
    return a ? a->priority() : 0;
  };
  // Stable, so modifiers of equal priority keep the order they were enabled in.
  std::stable_sort(m_MapModifers.begin(), m_MapModifers.end(),
                   [&](const auto& a, const auto& b) { return priority(a) < priority(b); });
}

void MapManager::RemoveMapModifier(MapModifier* modifier) {
  // Also sweeps out references whose modifier no longer exists.
  std::erase_if(m_MapModifers, [modifier](const engine::Ref<MapModifier>& m) { return !m || m.Get() == modifier; });
}

MapModifier* MapManager::GetMapModifier(size_t index) const {
  return index < m_MapModifers.size() ? m_MapModifers[index].Get() : nullptr;
}

// Takes the first section reference that uses the sheet. Null means no such section, a section
// that is not linked, or a face without a copy.
MapGraph* MapManager::FaceCopyOfSheet(PaperSheet* sheet, WorldSide side) const {
  LevelManager* levels = GlobalManagers::levelManager();
  if (!sheet || !levels) return nullptr;
  for (int i = 0; i < levels->levelSectionReferenceCount(); ++i) {
    LevelSectionReference* ref = levels->GetLevelSectionReferenceByIndex(i);
    if (!ref || ref->paperSheet() != sheet) continue;
    LevelSection* s = ref->linkedSection();
    if (!s) return nullptr;
    return GetRuntimeMap(FaceMap(side == WorldSide::Back ? s->backSide() : s->frontSide()));
  }
  return nullptr;
}

namespace {
bool Applies(const MapModifier* m) { return m && m->isActiveAndEnabled() && m->IsModifyingNode(); }

engine::RectInt Moved(engine::RectInt r, Vector2Int by) {
  r.x += by.x;
  r.y += by.y;
  return r;
}

// The owner's node on the paper plane through its active sheet (Front owners).
Vector2Int PaperPlaced(const MapModifier& m) {
  const MapTransform* t = m.mapTransform();
  const MapActor* a = m.actor();
  // An owner without a transform counts as being at (0, 0), and OwnerSide puts it on the paper
  // plane.
  return t ? t->GetWorldNodePosition(WorldSide::Paper, a ? a->activePaperSheet() : nullptr) : Vector2Int();
}

WorldSide OwnerSide(const MapModifier& m) {
  const MapTransform* t = m.mapTransform();
  return t ? t->mapPosition().worldSide : WorldSide::Paper;
}
}  // namespace

// Changes from owners on a face go into the copies, so the rebuild carries them through folds with
// the rest of the face. ApplyToNode must not add or remove modifiers, since that would change the
// list while it is being walked.
void MapManager::PatchFaceCopies() {
  for (const auto& ref : m_MapModifers) {
    MapModifier* m = ref.Get();
    if (!Applies(m)) continue;
    const WorldSide side = OwnerSide(*m);
    if (side == WorldSide::Paper) continue;
    for (const Vector2Int o : Moved(m->GetCollisionsRect(), PaperPlaced(*m)).allPositionsWithin()) {
      // Looked up for each cell, because one rectangle may span several sheets. A null sheet also
      // gives a null copy, so the sheet is not read in that case.
      PaperSheet* sheet = MapUtils::GetPaperSheetByNodePosition(Vector2(o));
      MapGraph* copy = FaceCopyOfSheet(sheet, side);
      MapNode* node = copy ? copy->GetOrCreateNode(o - sheet->boundsRect().min()) : nullptr;
      if (!node || node->isFoldBlocked) continue;
      m->ApplyToNode(*node, o);
    }
  }
}

void MapManager::PatchLiveGraph() {
  for (const auto& ref : m_MapModifers) {
    MapModifier* m = ref.Get();
    if (!Applies(m) || OwnerSide(*m) != WorldSide::Paper) continue;
    for (const Vector2Int p : Moved(m->GetCollisionsRect(), m->ownerNodePosition()).allPositionsWithin()) {
      MapNode* node;
      // Unlike the face copies, no node is created here: cells beyond the live graph are skipped,
      // as are blocked folds.
      if (m_CurrentGraph->HasNode(p, node) && !node->isFoldBlocked) {
        m->ApplyToNode(*node, p);
        // The cell may lie outside the dirty rectangles, so it is noted here as well or its digest
        // would go stale.
        m_TouchedCells.push_back(p);
      }
    }
  }
}

// ---- Step tests ------------------------------------------------------------------------------

namespace {
// The edge, target and axis tests both CanMoveFromTo forms share.
bool TargetAdmits(const MapGraph& g, Vector2Int from, Vector2Int to, NodeWalkFlags mask, bool unitStep,
                  MapNode*& target) {
  MapNode* source;
  // The source only has to exist; whether it is walkable is not asked, so an object on a blocked
  // cell can still step off it. The target may be used only when the result is true.
  if (!g.HasNode(from, source) || !g.HasNode(to, target)) return false;
  MapEdge* edge;
  // Edges join cells side by side, so a diagonal step has none to test.
  if (unitStep && g.containEdges() && g.HasEdge(from, MapUtils::VectorIntToNodeDir(to - from), edge) &&
      !edge->IsMaskWalkable(mask))
    return false;
  return target->IsMaskWalkable(mask) && !target->isOutsidePaper && !target->isFoldBlocked &&
         target->axis() != MapNodeAxis::Horizontal;
}

bool IsDiagonalStep(Vector2Int d) { return (d.x == 1 || d.x == -1) && (d.y == 1 || d.y == -1); }
}  // namespace

bool MapManager::CanMoveFromTo(Vector2Int from, Vector2Int to, NodeWalkFlags mask,
                               std::span<engine::GameObject* const> ignoreObjects) const {
  if (!m_CurrentGraph || MapUtils::VectorIntToNodeDir(to - from) == MapNodeDirection::None) return false;
  MapNode* target;
  if (!TargetAdmits(*m_CurrentGraph, from, to, mask, true, target)) return false;
  // An occupied target is still open if any of the ignored objects covers it, which lets an object
  // move within its own footprint.
  if (!target->hasActorBlocker) return true;
  for (engine::GameObject* o : ignoreObjects)
    if (o && DoesNodeContains(target, o)) return true;
  return false;
}

bool MapManager::CanMoveFromTo(Vector2Int from, Vector2Int to, NodeWalkFlags mask,
                               const engine::GameObject* ignoreObject) const {
  const bool unit = MapUtils::VectorIntToNodeDir(to - from) != MapNodeDirection::None;
  // Accepts the four unit steps and the four diagonals. For a diagonal only the target is tested,
  // not the two cells beside the corner.
  if (!m_CurrentGraph || (!unit && !IsDiagonalStep(to - from))) return false;
  MapNode* target;
  if (!TargetAdmits(*m_CurrentGraph, from, to, mask, unit, target)) return false;
  return !target->hasActorBlocker || DoesNodeContains(target, ignoreObject);
}

bool MapManager::CanMoveFromToSimple(Vector2Int from, Vector2Int to, NodeWalkFlags mask,
                                     const engine::GameObject* ignoreObject) const {
  MapNode *source, *target;
  // Leaves out edges, the paper's outline, blocked folds and the axis; only the mask and the actor
  // blocker of the target count.
  if (!m_CurrentGraph || MapUtils::VectorIntToNodeDir(to - from) == MapNodeDirection::None ||
      !m_CurrentGraph->HasNode(from, source) || !m_CurrentGraph->HasNode(to, target) || !target->IsMaskWalkable(mask))
    return false;
  return !target->hasActorBlocker || DoesNodeContains(target, ignoreObject);
}

bool MapManager::CanWalkTo(Vector2Int start, Vector2Int end, NodeWalkFlags mask) const {
  if (start == end) return true;
  ListPool<MapNode*>::List path = ListPool<MapNode*>::Get();
  // Only the verdict matters, so the nodes go into a pooled list that is handed back before
  // returning.
  const bool found = AIMapGraphBehaviour::FindPath(m_CurrentGraph.get(), *path, start, end, mask, false);
  ListPool<MapNode*>::Release(path);
  return found;
}

// ---- Modifier queries ------------------------------------------------------------------------

bool MapManager::ModifierMatches(const MapModifier& m, Vector2Int p, bool placedOnPaper, BackSheet backSheet,
                                 bool templateRule) const {
  MapNode* node = nullptr;
  const bool live = m_CurrentGraph && m_CurrentGraph->HasNode(p, node);
  const engine::RectInt local = m.GetCollisionsRect();
  const Vector2Int n = m.ownerNodePosition();
  bool match = false;
  switch (OwnerSide(m)) {
    case WorldSide::Paper: match = live && Moved(local, n).Contains(p); break;
    case WorldSide::Front:
      // A folded cell shows the back face, so an owner on the front matches only where the node is
      // flat.
      match = live && node->foldIndex == -1 && Moved(local, placedOnPaper ? PaperPlaced(m) : n).Contains(p);
      break;
    case WorldSide::Back: {
      const MapActor* owner = m.actor();
      PaperSheet* active = owner ? owner->activePaperSheet() : nullptr;
      // Works in the opposite direction to the rebuild: each cell of the rectangle is reflected
      // through its fold, and the modifier matches if one of them lands on p.
      for (const Vector2Int c : local.allPositionsWithin()) {
        const Vector2Int q = c + n;
        PaperSheet* sheet = nullptr;
        // Only the owner's own cell may take the actor's active sheet; the other cells are
        // searched by position. With ActiveOnly a missing active sheet makes this cell match
        // nothing, while ActiveOrFound falls back to the search.
        if (c == Vector2Int(0, 0) && backSheet == BackSheet::ActiveOnly)
          sheet = active;
        else if (c == Vector2Int(0, 0) && backSheet == BackSheet::ActiveOrFound && active &&
                 active->boundsRect().Contains(q))
          sheet = active;
        else
          sheet = MapUtils::GetPaperSheetByNodePosition(Vector2(q));
        const PaperSheetCollisions* collisions = sheet ? sheet->collisions() : nullptr;
        if (!collisions) continue;
        const int f = collisions->GetGameplayFoldIndexOfBackNodePosition(q, -0.1f);
        if (f != -1 && collisions->ReflectGameplayFoldNodePosition(q, f) == p) {
          match = true;
          break;
        }
      }
      break;
    }
  }
  return match && (!templateRule || m.TemplateCovers(p));
}

bool MapManager::GetMapModifiersAtPosition(Vector2Int p, std::vector<MapModifier*>& list) const {
  MapNode* node;
  const bool live = m_CurrentGraph && m_CurrentGraph->HasNode(p, node);
  for (const auto& ref : m_MapModifers) {
    MapModifier* m = ref.Get();
    // Also guards the node, which is only valid when live is true and is read further down.
    if (!m || !m->isActiveAndEnabled() || !m->isOwnerActive() || !live) continue;
    if (!m->GetWorldCollisionsRect().Contains(p)) continue;
    if (OwnerSide(*m) == WorldSide::Front && node->foldIndex != -1) continue;
    if (m->TemplateCovers(p)) list.push_back(m);
  }
  // Found entries are appended and the whole list is judged, so the caller must pass an empty one
  // for the answer to be about p.
  return !list.empty();
}

bool MapManager::GetMapModifierModifyingPosition(Vector2Int p, std::vector<MapModifier*>& list) const {
  for (const auto& ref : m_MapModifers) {
    MapModifier* m = ref.Get();
    if (Applies(m) && ModifierMatches(*m, p, true, BackSheet::ActiveOrFound, true)) list.push_back(m);
  }
  return !list.empty();
}

int MapManager::GetMapModifiersCountAtPosition(Vector2Int p) const {
  int count = 0;
  for (const auto& ref : m_MapModifers) {
    MapModifier* m = ref.Get();
    if (m && m->isActiveAndEnabled() && m->isOwnerActive() &&
        ModifierMatches(*m, p, true, BackSheet::ActiveOnly, false))
      ++count;
  }
  return count;
}

bool MapManager::NodeContainsBy(const MapNode* node, const engine::GameObject* gameObject, bool modifying) const {
  if (!node) return false;
  for (const auto& ref : m_MapModifers) {
    MapModifier* m = ref.Get();
    if (!m || !m->isActiveAndEnabled()) continue;
    // In the modifying form any modifier that changes nodes will do and gameObject is ignored.
    // Otherwise the modifier must sit on that object, so an object with no registered modifier
    // covers no node.
    if (modifying ? !m->IsModifyingNode() : (!m->isOwnerActive() || m->gameObject() != gameObject)) continue;
    if (ModifierMatches(*m, node->position(), true, BackSheet::Found, true)) return true;
  }
  return false;
}

bool MapManager::DoesNodeContains(const MapNode* node, const engine::GameObject* gameObject) const {
  return gameObject && NodeContainsBy(node, gameObject, false);
}

bool MapManager::DoesNodePositionContains(Vector2Int p, const engine::GameObject* gameObject) const {
  MapNode* node;
  return m_CurrentGraph && m_CurrentGraph->HasNode(p, node) && DoesNodeContains(node, gameObject);
}

bool MapManager::DoesNodeIsModifiedByModifier(const MapNode* node) const { return NodeContainsBy(node, nullptr, true); }

bool MapManager::DoesNodePositionIsModifiedByModifier(Vector2Int p) const {
  MapNode* node;
  return m_CurrentGraph && m_CurrentGraph->HasNode(p, node) && DoesNodeIsModifiedByModifier(node);
}

bool MapManager::DoesModifierContains(const MapModifier* modifier, Vector2Int p) const {
  // The rectangle test comes first and spares the walk over all modifiers. What follows asks about
  // the modifier's object, so another modifier on the same object can also make the answer true.
  if (!modifier || !modifier->GetWorldCollisionsRect().Contains(p)) return false;
  MapNode* node;
  return m_CurrentGraph && m_CurrentGraph->HasNode(p, node) && DoesNodeContains(node, modifier->gameObject());
}

SurfaceType* MapManager::GetSurfaceType(int index) const {
  return index >= 0 && index < int(m_SurfaceTypes.size()) ? m_SurfaceTypes[size_t(index)].Get() : nullptr;
}
