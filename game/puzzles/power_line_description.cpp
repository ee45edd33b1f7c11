/*
 * Turns an authored polyline into a small graph of linked points and reads the live stretches of
 * the line from it. SolveLines picks the side; either solve resets the graph through BeginSolve,
 * chains the points together, then walks the chain recursively, cutting links at flap and paper
 * outlines and marking each node with its fold. The start node of each chain goes into
 * m_LineSegments, from which GetActiveEdges later walks the same links and emits the edges that
 * count as live. m_Solver and m_FoldBoxes serve the solve under way, so FoldSide may be called
 * only between BeginSolve and the end of that solve.
 */
#include "game/puzzles/power_line_description.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/serialize/reflect.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_manager.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/puzzles/power_line_controller.h"

PF_REGISTER_TYPE(PowerLineDescription, "Project.PowerLineDescription", engine::Component)

using engine::Vector2;

namespace {

// On a polygon's outline only when exactly on it.
constexpr float kOnOutline = std::numeric_limits<float>::denorm_min();
// Crossings closer than this to a segment's end, along either segment, do not cut it.
constexpr float kSplitEpsilon = -0.001f;
constexpr float kSamePointSqr = 9.9999994e-11f;

// Gives an empty span for an index out of range or a fold without a polygon; Box and the split
// both accept that. The span only views the solver's own points, so it must not be kept beyond the
// solve.
std::span<const Vector2> FoldPolygon(const PaperSheetCollisions& c, int fold) {
  const auto& polygons = *c.gameplayPolylineFolds;
  if (fold < 0 || size_t(fold) >= polygons.size() || !polygons[size_t(fold)]) return {};
  return *polygons[size_t(fold)];
}

int FoldCount(const PaperSheetCollisions& c) { return int(c.gameplayCollisionFolds->size()); }

// The box round a polygon; empty (nothing inside) for no points.
engine::Rect Box(std::span<const Vector2> polygon) {
  // With a width and height of -1 the maximum lies below the minimum, so no point passes InBox and
  // FoldSide answers -1 for such a fold.
  if (polygon.empty()) return engine::Rect(0, 0, -1, -1);
  Vector2 lo = polygon[0], hi = polygon[0];
  for (Vector2 p : polygon) {
    lo = MathUtils::Min(lo, p);
    hi = MathUtils::Max(hi, p);
  }
  return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// The borders count as inside, because a point on a flap's outline has to go on to the solver's
// exact test, which can answer 0.
bool InBox(const engine::Rect& box, Vector2 p) {
  return p.x >= box.xMin() && p.x <= box.xMax() && p.y >= box.yMin() && p.y <= box.yMax();
}

// Whether the boxes of a -> b and of p0 -> p1 meet.
bool BoxesMeet(Vector2 a, Vector2 b, Vector2 p0, Vector2 p1) {
  // A cheap rejection before the real intersection test. Touching counts: x ranges 0..2 and 2..3
  // meet, since 2 >= 2.
  return std::max(a.x, b.x) >= std::min(p0.x, p1.x) && std::max(p0.x, p1.x) >= std::min(a.x, b.x) &&
         std::max(a.y, b.y) >= std::min(p0.y, p1.y) && std::max(p0.y, p1.y) >= std::min(a.y, b.y);
}

}  // namespace

// A gameplay fold counts while it is valid and the point that makes it is not held by a drag.
bool PowerLineController::UsableFold(const PaperSheetCollisions& c, int fold) {
  const auto& folds = *c.gameplayCollisionFolds;
  if (fold < 0 || size_t(fold) >= folds.size() || !folds[size_t(fold)].isValid()) return false;
  const int point = folds[size_t(fold)].pointIndex;
  if (!c.paperPoints || point >= int(c.paperPoints->size())) return false;
  return !(*c.paperPoints)[size_t(point)].isBeingHolded;
}

void PowerLinePosition::DeclareFields(engine::Fields<PowerLinePosition>& f) {
  f.Add("nodePosition", &PowerLinePosition::nodePosition).Add("worldSide", &PowerLinePosition::worldSide);
}

void PowerLineDescription::DeclareFields(engine::Fields<PowerLineDescription>& f) {
  f.Add("m_MapPosition", &PowerLineDescription::m_MapPosition)
      .Add("m_LinePositions", &PowerLineDescription::m_LinePositions);
}

std::vector<engine::Vector3> PowerLineDescription::linePositions() const {
  std::vector<engine::Vector3> out;
  out.reserve(m_LinePositions.size());
  for (Vector2 p : m_LinePositions) out.emplace_back(p.x, p.y, 0.0f);
  return out;
}

// Does not solve again: the graph of the last solve stays as it was, and the new points count from
// the next solve on.
void PowerLineDescription::SetLine(std::vector<Vector2> points, WorldSide side) {
  m_LinePositions = std::move(points);
  m_MapPosition.worldSide = side;
  RoundPoints();
}

void PowerLineDescription::RoundPoints() {
  for (Vector2& p : m_LinePositions) p = MathUtils::Round(p, 1);
}

LevelSectionReference* PowerLineDescription::levelSection() const { return m_LevelSection.Get(); }
void PowerLineDescription::SetLevelSection(LevelSectionReference* section) { m_LevelSection = section; }

// Points are rounded outside play too, but only a playing game registers the line. m_Registered
// records that it happened, so OnDisable undoes exactly what was done here even if the playing
// state has changed by then.
void PowerLineDescription::OnEnable() {
  RoundPoints();
  if (!GlobalManagers::isPlaying()) return;
  PowerLineController::Register(this);
  m_Registered = true;
  m_Subscriptions.Add(GlobalManagers::paperManager(), &PaperManager::onPaperHandleBeginDrag,
                      [this](PaperSheet* sheet, PaperHandle* handle) { OnPaperHandleBeginDrag(sheet, handle); });
}

void PowerLineDescription::OnDisable() {
  if (m_Registered) PowerLineController::Unregister(this);
  m_Registered = false;
  m_Subscriptions.Clear();
}

// A section given beforehand through SetLevelSection wins; otherwise the section is looked up by
// the scene's name and, failing that, by position.
void PowerLineDescription::Start() {
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels || m_LevelSection) return;
  if (const engine::Scene* scene = gameObject()->scene()) {
    const std::string& path = scene->path();
    const size_t slash = path.find_last_of('/');
    // Only the part after the last slash is the name: "a/b/c" looks up "c", and a path without a
    // slash is used whole.
    m_LevelSection = levels->GetLevelSectionReferenceByName(slash == std::string::npos ? path : path.substr(slash + 1));
  }
  // A line made outside a section's scene belongs to the section under its first point.
  if (!m_LevelSection && !m_LinePositions.empty()) {
    const Vector2 p = m_LinePositions.front();
    // Floor rather than a plain cast, so that negative coordinates land in the right cell: -0.5
    // belongs to cell -1, while a cast would give 0.
    m_LevelSection = levels->GetLevelSectionReferenceByNodePosition({int(std::floor(p.x)), int(std::floor(p.y))});
  }
}

PaperSheet* PowerLineDescription::Sheet() const {
  LevelSectionReference* section = m_LevelSection.Get();
  return section ? section->paperSheet() : nullptr;
}

// Having a solver is not enough: it is returned only if the level manager lists it among the
// active ones. The result is kept in a flag so that the pooled list goes back to the pool on both
// outcomes.
PaperSheetCollisions* PowerLineDescription::ActiveSolver(PaperSheet* sheet) const {
  LevelManager* levels = GlobalManagers::levelManager();
  PaperSheetCollisions* own = sheet ? sheet->collisions() : nullptr;
  if (!levels || !own) return nullptr;
  ListPool<PaperSheetCollisions*>::List solvers = ListPool<PaperSheetCollisions*>::Get();
  levels->GetAllActiveSectionCollisions(*solvers, true);
  bool listed = false;
  for (PaperSheetCollisions* c : *solvers) listed = listed || c == own;
  ListPool<PaperSheetCollisions*>::Release(solvers);
  return listed ? own : nullptr;
}

// ---- The graph ------------------------------------------------------------------------------------

int32_t PowerLineDescription::AddNode(Vector2 position, PowerLineSheet sheet) {
  // Growing m_Nodes may move its storage, so references to nodes taken before this call must not
  // be used after it. Indices stay good, as nodes are only appended during a solve.
  Node& n = m_Nodes.emplace_back();
  n.info.x = position.x;
  n.info.y = position.y;
  n.info.sheet = sheet;
  n.info.lineId = InstanceId();
  return int32_t(m_Nodes.size() - 1);
}

void PowerLineDescription::Union(int32_t a, int32_t b) {
  for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    Node& n = m_Nodes[size_t(from)];
    // A chain's node has two neighbours; a split replaces one link by another.
    if (n.count < kMaxNeighbours) n.neighbours[n.count++] = to;
  }
}

// Removes the link from both ends and closes the gap, keeping the order of the other neighbours. A
// link made afterwards therefore comes last in the list.
void PowerLineDescription::BreakUnion(int32_t a, int32_t b) {
  for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    Node& n = m_Nodes[size_t(from)];
    for (int32_t i = 0; i < n.count; ++i)
      if (n.neighbours[i] == to) {
        for (int32_t j = i + 1; j < n.count; ++j) n.neighbours[j - 1] = n.neighbours[j];
        --n.count;
        break;
      }
  }
}

int32_t PowerLineDescription::SplitSegmentIntersectingWithPolygon(std::span<const Vector2> polygon, int32_t a,
                                                                  int32_t b) {
  if (polygon.size() < 2) return -1;
  const Vector2 pa = m_Nodes[size_t(a)].info.position(), pb = m_Nodes[size_t(b)].info.position();
  // The outline's edge order, not the distance along A-B, decides which crossing is taken. Callers
  // check both halves again, so further crossings of the same outline are still found.
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vector2 p0 = polygon[i], p1 = polygon[(i + 1) % polygon.size()];
    if (!BoxesMeet(pa, pb, p0, p1)) continue;
    const MathUtils::LineIntersectionInfo cross(pa, pb, p0, p1, kSplitEpsilon);
    // Parallel segments, overlapping ones included, have no single crossing point and never cut.
    if (MathUtils::Cross(pb - pa, p1 - p0) == 0 || !cross.isSegmentIntersection()) continue;
    const Vector2 at = cross.intersection();
    // A cut at an end would add a link of no length. It would also be found again when the halves
    // are checked against the same polygon, and the recursion would not end.
    if (MathUtils::Approximately(at, pa, kSamePointSqr) || MathUtils::Approximately(at, pb, kSamePointSqr)) continue;
    const int32_t n = AddNode(at, m_Nodes[size_t(a)].info.sheet);
    m_Nodes[size_t(n)].info.sliced = true;
    // Unlinking comes first, so an inner point goes from two neighbours to one and back to two,
    // well within kMaxNeighbours.
    BreakUnion(a, b);
    Union(n, a);
    Union(n, b);
    return n;
  }
  return -1;
}

// ---- Solving --------------------------------------------------------------------------------------

PaperSheetCollisions* PowerLineDescription::BeginSolve() {
  // Cleared before any check, so that a line that can't be solved now keeps no nodes or live edges
  // from an earlier solve.
  m_LineSegments.clear();
  m_Nodes.clear();
  m_Solver = nullptr;
  // Nothing on a sheet the player camera does not see, or outside the active sections.
  PaperSheet* sheet = Sheet();
  if (!sheet || !sheet->isVisibleByPlayerCamera()) return nullptr;
  PaperSheetCollisions* c = ActiveSolver(sheet);
  if (!c || m_LinePositions.size() < 2) return nullptr;
  m_Solver = c;
  m_FoldBoxes.clear();
  // Unusable folds get a box as well, because FoldSide looks the boxes up by fold index.
  for (int k = 0; k < FoldCount(*c); ++k) m_FoldBoxes.push_back(Box(FoldPolygon(*c, k)));
  return c;
}

int PowerLineDescription::FoldSide(Vector2 point, int fold) const {
  // Far from a flap's box the point is outside it; the solver's test decides near it.
  if (size_t(fold) < m_FoldBoxes.size() && !InBox(m_FoldBoxes[size_t(fold)], point)) return -1;
  return m_Solver->PointInsideGameplayFoldPolygon(point, fold, kOnOutline);
}

void PowerLineDescription::SolveLines() {
  if (worldSide() == WorldSide::Front)
    SolveFrontLines();
  else if (worldSide() == WorldSide::Back)
    SolveBackLines();
}

void PowerLineDescription::SolveFrontLines() {
  PaperSheetCollisions* c = BeginSolve();
  if (!c) return;
  const PowerLineSheet sheet(c->paperSheet);
  const int32_t first = int32_t(m_Nodes.size());
  bool touches = false;
  for (size_t i = 0; i < m_LinePositions.size(); ++i) {
    const Vector2 p = m_LinePositions[i];
    const int32_t n = AddNode(p, sheet);
    if (i > 0) Union(n - 1, n);
    bool outside = false;
    const int side = c->PointInsideGameplayFrontPolygon(p, kOnOutline);
    touches = touches || side >= 0;
    switch (side) {
      case -1: outside = true; break;
      case 0:
        // On the outline: outside where a flap lies over it.
        for (int k = 0; k < FoldCount(*c) && !outside; ++k) outside = FoldSide(p, k) >= 0;
        break;
      default: break;
    }
    m_Nodes[size_t(n)].info.outsidePaper = outside;
  }
  // A line with a point on the paper touches it; one with none may still cross it.
  if (!touches && !c->PolygonCollidingWithGameplayShape(m_LinePositions, false)) {
    // No piece has been recorded yet, so dropping the nodes leaves the solve completely empty.
    m_Nodes.clear();
    m_Solver = nullptr;
    return;
  }
  // Flap outlines cut the chain first, then the paper's outline cuts what the first walk left.
  // Each walk needs its own stamp; with the old one the second would take every node for visited
  // and stop at once.
  NewVisit();
  FrontRecursiveFoldCollisionCheck(first, -1);
  NewVisit();
  FrontRecursiveSplit(first, -1);
  m_LineSegments.push_back(first);
  m_Solver = nullptr;
}

// Cuts the link between node and previous at usable flaps and marks the cuts with the fold. Only
// the start node is tested for lying inside a flap here; FrontRecursiveSplit does that for the
// rest.
void PowerLineDescription::FrontRecursiveFoldCollisionCheck(int32_t node, int32_t previous) {
  MarkVisited(node);
  const PaperSheetCollisions& c = *m_Solver;
  if (previous < 0) {
    for (int k = 0; k < FoldCount(c); ++k)
      if (PowerLineController::UsableFold(c, k) && FoldSide(m_Nodes[size_t(node)].info.position(), k) == 1)
        m_Nodes[size_t(node)].info.foldIndex = k;
  } else {
    for (int k = 0; k < FoldCount(c); ++k) {
      if (!PowerLineController::UsableFold(c, k)) continue;
      const int32_t cut = SplitSegmentIntersectingWithPolygon(FoldPolygon(c, k), node, previous);
      if (cut < 0) continue;
      m_Nodes[size_t(cut)].info.foldIndex = k;
      // Checks the half between previous and the cut; this call also stamps the cut as visited.
      FrontRecursiveFoldCollisionCheck(previous, cut);
      // A stamp of 0 makes the cut unvisited again, so the loop below steps to it from this node
      // and checks the other half.
      m_Nodes[size_t(cut)].visit = 0;
      // node and previous are no longer linked once cut, so trying more folds on that pair would
      // be wrong. The remaining folds are tried on the two halves.
      break;
    }
  }
  // Read live: nodes inserted by the walk are visited too.
  for (int32_t i = 0; i < m_Nodes[size_t(node)].count; ++i) {
    const int32_t next = m_Nodes[size_t(node)].neighbours[i];
    if (!Visited(next)) FrontRecursiveFoldCollisionCheck(next, node);
  }
}

void PowerLineDescription::FrontRecursiveSplit(int32_t node, int32_t previous) {
  MarkVisited(node);
  const PaperSheetCollisions& c = *m_Solver;
  for (int k = 0; k < FoldCount(c); ++k) {
    if (!PowerLineController::UsableFold(c, k) || FoldSide(m_Nodes[size_t(node)].info.position(), k) != 1) continue;
    m_Nodes[size_t(node)].info.foldIndex = k;
    // A previous node exactly on the flap's outline takes the same fold, so that the link between
    // them has matching folds at both ends and counts as under the flap.
    if (previous >= 0 && FoldSide(m_Nodes[size_t(previous)].info.position(), k) == 0)
      m_Nodes[size_t(previous)].info.foldIndex = k;
  }
  if (previous >= 0) {
    // With one point on the paper at x = 1, the next off it at 5 and the paper's edge at 3, the
    // cut at 3 is marked as on the paper: 1 to 3 can be live, while 3 to 5 stays dead through its
    // outside end.
    const int32_t cut = SplitSegmentIntersectingWithPolygon(*c.gameplayPolylinePaper, node, previous);
    if (cut >= 0) {
      m_Nodes[size_t(cut)].info.outsidePaper = false;
      FrontRecursiveSplit(previous, cut);
      m_Nodes[size_t(cut)].visit = 0;
    }
  }
  for (int32_t i = 0; i < m_Nodes[size_t(node)].count; ++i) {
    const int32_t next = m_Nodes[size_t(node)].neighbours[i];
    if (!Visited(next)) FrontRecursiveSplit(next, node);
  }
}

// Builds a separate reflected copy of the line for each usable fold it reaches, so one line can
// give several pieces, or none.
void PowerLineDescription::SolveBackLines() {
  PaperSheetCollisions* c = BeginSolve();
  if (!c) return;
  const PowerLineSheet sheet(c->paperSheet);
  for (int k = 0; k < FoldCount(*c); ++k) {
    if (!PowerLineController::UsableFold(*c, k) ||
        !c->PolygonCollidingWithGameplayFoldPolygonAfterReflection(m_LinePositions, k, false))
      continue;
    const int32_t first = int32_t(m_Nodes.size());
    for (size_t i = 0; i < m_LinePositions.size(); ++i) {
      const Vector2 p = c->ReflectGameplayFoldPosition(m_LinePositions[i], k);
      const int32_t n = AddNode(p, sheet);
      // Links only within this fold's copy. Index n - 1 is the preceding point because cutting
      // starts only after the whole copy is chained.
      if (i > 0) Union(n - 1, n);
      m_Nodes[size_t(n)].info.outsidePaper = FoldSide(p, k) == -1;
    }
    NewVisit();
    BackRecursiveFoldCollisionCheck(first, -1, k);
    m_LineSegments.push_back(first);
  }
  m_Solver = nullptr;
}

void PowerLineDescription::BackRecursiveFoldCollisionCheck(int32_t node, int32_t previous, int32_t fold) {
  MarkVisited(node);
  const PaperSheetCollisions& c = *m_Solver;
  if (FoldSide(m_Nodes[size_t(node)].info.position(), fold) >= 0) m_Nodes[size_t(node)].info.foldIndex = fold;
  if (previous >= 0) {
    // Both references may dangle once the split below adds a node, so they serve only for this
    // test.
    const PowerLineNodeInfo& a = m_Nodes[size_t(previous)].info;
    const PowerLineNodeInfo& b = m_Nodes[size_t(node)].info;
    if (a.hasFold() || b.hasFold() || a.outsidePaper || b.outsidePaper) {
      const int32_t cut = SplitSegmentIntersectingWithPolygon(FoldPolygon(c, fold), previous, node);
      if (cut >= 0) {
        // Set outright, because a crossing computed in floats may test as just off the outline,
        // and a live back edge needs the fold at both ends. With a flap over 0..2 and a line from
        // -1 to 3, the cuts at 0 and 2 leave only 0 to 2 live.
        m_Nodes[size_t(cut)].info.foldIndex = fold;
        BackRecursiveFoldCollisionCheck(previous, cut, fold);
        m_Nodes[size_t(cut)].visit = 0;
      }
    }
  }
  for (int32_t i = 0; i < m_Nodes[size_t(node)].count; ++i) {
    const int32_t next = m_Nodes[size_t(node)].neighbours[i];
    if (!Visited(next)) BackRecursiveFoldCollisionCheck(next, node, fold);
  }
}

// Appends without clearing the list, and needs only the finished graph, not the solver.
void PowerLineDescription::GetActiveEdges(std::vector<PowerLineEdgeInfo>& edges) {
  for (int32_t start : m_LineSegments) {
    NewVisit();
    RecursiveEdgeCreation(edges, start, -1);
  }
}

void PowerLineDescription::RecursiveEdgeCreation(std::vector<PowerLineEdgeInfo>& edges, int32_t node,
                                                 int32_t previous) {
  if (previous >= 0) {
    const PowerLineNodeInfo& a = m_Nodes[size_t(previous)].info;
    const PowerLineNodeInfo& b = m_Nodes[size_t(node)].info;
    bool active = false;
    // Front edges keep -1 even where their ends carry a fold; back edges name the flap they lie
    // on.
    int32_t foldIndex = -1;
    if (worldSide() == WorldSide::Back) {
      active = a.hasFold() && b.hasFold() && !a.outsidePaper && !b.outsidePaper;
      foldIndex = a.hasFold() ? a.foldIndex : b.foldIndex;
    } else {
      // Take a line crossing flap 0 and then flap 1: the link between the two cuts of flap 0
      // shares a fold and is dead, while the link from flap 0's last cut to flap 1's first has two
      // cuts with different folds and is live. A cut linked to an authored point under another
      // flap is dead too.
      const bool underFlap = a.hasFold() && b.hasFold() && (a.foldIndex == b.foldIndex || a.sliced != b.sliced);
      active = !underFlap && !a.outsidePaper && !b.outsidePaper;
    }
    if (active) {
      PowerLineEdgeInfo& e = edges.emplace_back();
      e.active = true;
      e.foldIndex = foldIndex;
      e.fromNode = a;
      e.toNode = b;
    }
  }
  MarkVisited(node);
  for (int32_t i = 0; i < m_Nodes[size_t(node)].count; ++i) {
    const int32_t next = m_Nodes[size_t(node)].neighbours[i];
    if (!Visited(next)) RecursiveEdgeCreation(edges, next, node);
  }
}

// Measures against the authored points, not the solved graph, so folds make no difference. A
// distance of exactly 0.25 is not close, and a line of fewer than two points is close to nothing.
bool PowerLineDescription::IsCloseTo(Vector2 point) const {
  for (size_t i = 1; i < m_LinePositions.size(); ++i)
    if (MathUtils::PointLineShortestDistance(m_LinePositions[i - 1], m_LinePositions[i], point) < kCloseDistance)
      return true;
  return false;
}

// A held fold counts as none, so grabbing its handle changes what is live on the lines it touched.
// The nodes of the last solve tell whether this line is one of them.
void PowerLineDescription::OnPaperHandleBeginDrag(PaperSheet* sheet, PaperHandle* handle) {
  // A node's fold index is one of its own sheet's folds.
  if (!sheet || !handle || sheet != Sheet() || !sheet->collisions()) return;
  const int fold = sheet->collisions()->GetGameplayFoldIndexWithPointIndex(handle->paperPointIndex());
  if (fold == -1) return;
  MapManager* map = GlobalManagers::mapManager();
  if (!map) return;
  // Every node of a solve belongs to one of its pieces; a piece that carries the fold redraws.
  for (const Node& n : m_Nodes)
    if (n.info.foldIndex == fold) {
      // One call covers the whole sheet's bounds, so the first matching node ends the search.
      map->SetMapDirty(sheet->boundsRect(), false);
      return;
    }
}
