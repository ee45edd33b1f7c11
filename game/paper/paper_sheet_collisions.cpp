// The solve: point states, edges, folds clipped to the outline, flap polygons and the staying
// paper. Queries and drag limits live in their own files.
#include "game/paper/paper_sheet_collisions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"

using engine::Vector2;
using engine::Vector2Int;

namespace {

// Consecutive output points closer than this (squared) are one point.
constexpr float kMergeDistanceSq = 0.001f;

// Only the last kept point is compared, and the earlier of two close points wins. The limit is a
// squared distance: points 0.03 apart (0.0009) become one, points 0.04 apart (0.0016) both stay.
void AddMerged(std::vector<Vector2>& points, Vector2 p) {
  if (!points.empty() && MathUtils::SqrDistance(points.back(), p) <= kMergeDistanceSq) return;
  points.push_back(p);
}

// The first edge that starts at the point; edge 0 when none does.
int StartEdgeOf(const std::vector<PaperCollisionEdge>& edges, int pointIndex) {
  for (size_t i = 0; i < edges.size(); ++i)
    if (edges[i].pointIndex == pointIndex) return int(i);
  // On an empty edge list 0 is not a usable index. The callers cope: the crossing walk then runs
  // no step, and FoldToPolylinePoints returns before asking.
  return 0;
}

}  // namespace

PaperSheetCollisions::PaperSheetCollisions(PaperSheet* sheet, std::vector<PaperPoint>* points,
                                           const engine::RectInt& bounds)
    : paperSheet(sheet),
      paperPoints(points),
      rect(bounds),
      collisionEdges(ListPool<PaperCollisionEdge>::Get()),
      gameplayCollisionFolds(ListPool<PaperCollisionFold>::Get()),
      visualCollisionFolds(ListPool<PaperCollisionFold>::Get()),
      gameplayPolylinePaper(ListPool<Vector2>::Get()),
      visualPolylinePaper(ListPool<Vector2>::Get()),
      gameplayPolylineFolds(ListPool<PointsList>::Get()),
      visualPolylineFolds(ListPool<PointsList>::Get()),
      m_CellRect(bounds) {
  // A null array counts as a sheet without points.
  size_t count = points ? points->size() : 0;
  pointsCount = int(count);
  paperPointStates.resize(count);
  basePointsPolygon.reserve(count);
  isConvex = true;
  for (size_t i = 0; i < count; ++i) {
    const PaperPoint& p = (*points)[i];
    basePointsPolygon.push_back(Vector2(p.startPosition()));
    isConvex = isConvex && p.isConvex();
  }
  // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32 bits and pass the
  // limit.
  int64_t cells = int64_t(m_CellRect.width()) * int64_t(m_CellRect.height());
  if (cells > kMaxCells) {
    engine::Log::Error(
        "PaperSheet '{0}': its bounds of {1} x {2} cells hold more than the {3} a sheet may have; "
        "the sheet keeps no cells",
        sheet && sheet->gameObject() ? sheet->gameObject()->Name() : std::string(), m_CellRect.width(),
        m_CellRect.height(), kMaxCells);
    // Only the cell rectangle is emptied; rect keeps the authored bounds. With no cells the grid
    // has no entries and the cell query answers false, while folds and polygons are still solved.
    m_CellRect = {};
    cells = 0;
  }
  m_GameplayNodePositions.assign(size_t(cells > 0 ? cells : 0), 0);
  // Must come last: it reads the points, isConvex and m_CellRect. It also makes the edges, which
  // the two Update solves use without generating them.
  Reset();
}

PaperSheetCollisions::~PaperSheetCollisions() {
  // The pools log and skip what they cannot take back, so every list is tried.
  ListPool<Vector2>::Release(gameplayPolylinePaper);
  ListPool<Vector2>::Release(visualPolylinePaper);
  ListPool<PaperCollisionEdge>::Release(collisionEdges);
  ListPool<PaperCollisionFold>::Release(gameplayCollisionFolds);
  ListPool<PaperCollisionFold>::Release(visualCollisionFolds);
  // Each flap polygon is a pooled list of its own, so the flaps go back before the outer lists
  // that hold them.
  ListPool<Vector2>::ReleaseList(gameplayPolylineFolds.get());
  ListPool<Vector2>::ReleaseList(visualPolylineFolds.get());
  ListPool<PointsList>::Release(gameplayPolylineFolds);
  ListPool<PointsList>::Release(visualPolylineFolds);
}

// ---- Point states -------------------------------------------------------------------------------

template <class Fill>
void PaperSheetCollisions::FillStates(Fill&& fill) {
  // The state count follows the sheet's array on each fill, but the edges do not: after points are
  // added, removed or moved, Reset has to run before the next solve.
  size_t count = paperPoints ? paperPoints->size() : 0;
  paperPointStates.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const PaperPoint& p = (*paperPoints)[i];
    PaperPointState& s = paperPointStates[i];
    s.startPosition = Vector2(p.startPosition());
    fill(p, s);
  }
}

void PaperSheetCollisions::FillVisualStates() {
  FillStates([](const PaperPoint& p, PaperPointState& s) {
    s.isBeingHolded = false;  // a held point is drawn where the pointer has it
    s.hasFold = p.hasVisualFold();
    s.positionOffset = p.visualPositionOffset();
    s.positionHalfOffset = p.visualPositionHalfOffset();
  });
}

void PaperSheetCollisions::FillGameplayStates() {
  FillStates([](const PaperPoint& p, PaperPointState& s) {
    s.isBeingHolded = p.isBeingHolded;
    s.hasFold = p.hasGameplayFold();
    s.positionOffset = Vector2(p.gameplayPositionOffset());
    s.positionHalfOffset = p.gameplayPositionHalfOffset();
  });
}

// ---- Solves -------------------------------------------------------------------------------------

void PaperSheetCollisions::UpdateVisualCollisions() {
  ++visualSolveCount;
  // Both solves share paperPointStates, so each refills it right before finding folds. Afterwards
  // it holds the values of whichever solve ran last.
  FillVisualStates();
  FindFolds(int(paperPointStates.size()), paperPointStates, *visualCollisionFolds, *collisionEdges);
  SolveFoldPolygons(*collisionEdges, *visualCollisionFolds, *visualPolylineFolds);
  SolvePolygon(*collisionEdges, *visualCollisionFolds, *visualPolylinePaper);
}

void PaperSheetCollisions::UpdateGameplayCollisions() {
  FillGameplayStates();
  FindFolds(int(paperPointStates.size()), paperPointStates, *gameplayCollisionFolds, *collisionEdges);
  SolveFoldPolygons(*collisionEdges, *gameplayCollisionFolds, *gameplayPolylineFolds);
  SolvePolygon(*collisionEdges, *gameplayCollisionFolds, *gameplayPolylinePaper);
  // Last, because it tests the cells against the staying polygon made on the line before.
  FillGameplayPositions();
}

void PaperSheetCollisions::Reset() {
  // The edges and cells need only the start positions, which both fills set alike, so the visual
  // fill serves here whatever the offsets are.
  FillVisualStates();
  GenerateEdges(int(paperPointStates.size()), paperPointStates, *collisionEdges);
  RebuildPositionEnumerator();
}

void PaperSheetCollisions::GetCollisions(std::span<const PaperPointState> states,
                                         std::vector<PaperCollisionEdge>& edges, std::vector<PaperCollisionFold>& folds,
                                         Polygons& foldPolygons, Points& paperPolygon) {
  int count = int(states.size());
  // Edges come first since folds are clipped to them, and both polygon steps need the folds. No
  // sheet state is touched, but the lists in foldPolygons go back to the pool when it is solved
  // again.
  GenerateEdges(count, states, edges);
  FindFolds(count, states, folds, edges);
  SolveFoldPolygons(edges, folds, foldPolygons);
  SolvePolygon(edges, folds, paperPolygon);
}

void PaperSheetCollisions::GenerateEdges(int count, std::span<const PaperPointState> states,
                                         std::vector<PaperCollisionEdge>& edges) {
  edges.clear();
  count = std::min(count, int(states.size()));
  // Counting from 1 lets the modulo close the outline: with 4 points, edge 3 runs from point 3 to
  // point 0. With no points the loop never starts, so nothing is divided by zero.
  for (int i = 1; i <= count; ++i)
    edges.push_back({states[size_t(i - 1)].startPosition, states[size_t(i % count)].startPosition, i - 1});
}

void PaperSheetCollisions::FindFolds(int count, std::span<const PaperPointState> states,
                                     std::vector<PaperCollisionFold>& folds,
                                     const std::vector<PaperCollisionEdge>& edges) {
  folds.clear();
  count = std::min(count, int(states.size()));
  for (int p = 0; p < count; ++p) {
    const PaperPointState& state = states[size_t(p)];
    // These points take no slot at all, so a fold's index is not its point's index: if only points
    // 1 and 3 of four are folded, they become folds 0 and 1.
    if (state.isBeingHolded || !state.hasFold) continue;
    Vector2 n = state.positionOffset.Normalized();
    Vector2 half = state.positionHalfOffset;
    // The fold line goes through the half position at a right angle to the offset. Despite its
    // name the half offset is used as a position on the sheet. With an offset of (4, 0) and a half
    // position of (2, 0), the line is x = 2.
    Vector2 end = half + MathUtils::Rotate90CW(n);
    int fromEdge, toEdge;
    Vector2 fromPoint, toPoint;
    if (FindFromAndToEdgeIntersections(edges, StartEdgeOf(edges, p), half, end, fromEdge, fromPoint, toEdge, toPoint))
      folds.emplace_back(p, fromPoint, fromEdge, toPoint, toEdge, half, end);
    else
      folds.emplace_back(-1);
  }
}

bool PaperSheetCollisions::FindFromAndToEdgeIntersections(const std::vector<PaperCollisionEdge>& edges, int startEdge,
                                                          Vector2 half, Vector2 end, int& fromEdge, Vector2& fromPoint,
                                                          int& toEdge, Vector2& toPoint) {
  fromEdge = toEdge = -1;
  int n = int(edges.size());
  // One full turn from the folded corner. On a 10 x 10 square with corner 0 at (0, 0) folded along
  // x + y = 4, edge 0 leaves the flap at (4, 0) and edge 3 comes back into it at (0, 4), so
  // fromEdge is 0 and toEdge is 3.
  for (int i = 0; i < n; ++i) {
    int c = (startEdge + i) % n;
    const PaperCollisionEdge& edge = edges[size_t(c)];
    float sf = PaperCollisionFold::Side(half, end, edge.fromPoint);
    float st = PaperCollisionFold::Side(half, end, edge.toPoint);
    // The folded point itself lies on the staying side: the offset is too short for the
    // pulled-back half position.
    if (c == startEdge && sf > 0 && st > 0) break;
    Vector2 crossing;
    // A corner exactly on the line counts as part of the flap. Sides of -2, 0 and 3 along the
    // outline therefore give one exit, on the second edge, instead of two.
    if (st > 0 && sf <= 0 && fromEdge == -1 && edge.TryGetInstersectionPoint(half, end, crossing)) {
      fromEdge = c;
      fromPoint = crossing;
    }
    // A later crossing into the flap replaces an earlier one: the last before the walk returns.
    if (sf > 0 && st <= 0 && edge.TryGetInstersectionPoint(half, end, crossing)) {
      toEdge = c;
      toPoint = crossing;
    }
  }
  // One of the two crossings may have been written even when the answer is false, so the outputs
  // mean something only on true.
  return fromEdge != -1 && toEdge != -1;
}

void PaperSheetCollisions::SolveFoldPolygons(const std::vector<PaperCollisionEdge>& edges,
                                             const std::vector<PaperCollisionFold>& folds, Polygons& foldPolygons) {
  ListPool<Vector2>::ReleaseList(foldPolygons);
  for (size_t f = 0; f < folds.size(); ++f) {
    // An invalid fold gets a list too, though nothing fills it, so that polygon f keeps belonging
    // to fold f.
    foldPolygons.push_back(ListPool<Vector2>::Get());
    FoldToPolylinePoints(edges, int(f), folds, foldPolygons);
  }
}

void PaperSheetCollisions::FoldToPolylinePoints(const std::vector<PaperCollisionEdge>& edges, int foldIndex,
                                                const std::vector<PaperCollisionFold>& folds, Polygons& foldPolygons) {
  if (foldIndex < 0 || size_t(foldIndex) >= folds.size() || size_t(foldIndex) >= foldPolygons.size()) return;
  const PaperCollisionFold& fold = folds[size_t(foldIndex)];
  std::vector<Vector2>* polygon = foldPolygons[size_t(foldIndex)].get();
  // The check for no edges also guards the modulo by n below.
  if (!fold.isValid() || !polygon || edges.empty()) return;
  int n = int(edges.size());
  int s = StartEdgeOf(edges, fold.pointIndex);
  bool fromPassed = false;
  // Built back to front (each point goes before the previous one), so collected in reverse.
  polygon->clear();
  int j = s;
  // For the square folded along x + y = 4, the corner is mirrored to (4, 4), then (4, 0) and (0,
  // 4) are added. The reversal turns that into (0, 4), (4, 0), (4, 4), counter-clockwise like the
  // outline.
  for (int step = 0; step < n; ++step) {
    int c = j % n;
    if (c == s && fromPassed) break;
    const PaperCollisionEdge& edge = edges[size_t(c)];
    if (fold.IsEdgeFromFolded(edge))
      AddMerged(*polygon, MathUtils::PointLineReflection(fold.halfPosition, fold.foldPerpEnd, edge.fromPoint));
    if (c == fold.fromEdgeIndex) {
      AddMerged(*polygon, fold.fromIntersectionPoint);
      AddMerged(*polygon, fold.toIntersectionPoint);
      // Jumps over the staying paper. The increment below then moves past the entry edge, whose
      // start stays, to the edges whose starts lie in the flap before the folded corner. A flap of
      // several corners needs those.
      j = fold.toEdgeIndex;
      fromPassed = true;
    }
    ++j;
  }
  std::reverse(polygon->begin(), polygon->end());
}

void PaperSheetCollisions::SolvePolygon(const std::vector<PaperCollisionEdge>& edges,
                                        const std::vector<PaperCollisionFold>& folds, Points& paperPolygon) {
  paperPolygon.clear();
  int n = int(edges.size());
  int foldCount = int(folds.size());
  int lead = 0;
  // Each edge accounts for its own start corner and the crossings on it; its end corner is left to
  // the next edge.
  for (int i = 0; i < n; ++i) {
    const PaperCollisionEdge& edge = edges[size_t(i)];
    // The fold that exits on this edge must be handled first. On the 10 x 10 square with corners 3
    // and 0 folded, edge 3 holds the exit of fold 1 at (0, 6) and the entry of fold 0 at (0, 4).
    // In plain list order the entry would come first, with the folded corner 3 before it.
    for (int f = 0; f < foldCount; ++f)
      if (folds[size_t(f)].isValid() && folds[size_t(f)].fromEdgeIndex == i) lead = f;
    bool fromSeen = false, handled = false;
    for (int k = 0; k < foldCount; ++k) {
      const PaperCollisionFold& b = folds[size_t((lead + k) % foldCount)];
      if (!b.isValid()) continue;
      if (i == b.fromEdgeIndex) {
        fromSeen = true;
        AddMerged(paperPolygon, b.fromIntersectionPoint);
        handled = true;
      }
      if (i == b.toEdgeIndex) {
        // Without an exit before it on this edge, the edge began on staying paper, so its start
        // corner is kept ahead of the crossing.
        if (!fromSeen) AddMerged(paperPolygon, edge.fromPoint);
        AddMerged(paperPolygon, b.toIntersectionPoint);
        handled = true;
      }
      // Lying past the fold line is not enough: in a concave outline another arm can reach beyond
      // the line and still stay. With an exit on edge 1 and an entry on edge 4, edge 0 meets 1
      // first and is dropped, while edge 3 meets 4 first and is kept.
      if (b.IsEdgeCompletlyFolded(edge)) {
        // Inside b's flap when walking on reaches b's exit before its entry.
        for (int l = 0; l < n; ++l) {
          int e = (i + l) % n;
          if (e == b.toEdgeIndex) break;
          if (e == b.fromEdgeIndex) {
            handled = true;
            break;
          }
        }
      }
    }
    if (!handled) AddMerged(paperPolygon, edge.fromPoint);
  }
}

// ---- Cells --------------------------------------------------------------------------------------

void PaperSheetCollisions::RebuildPositionEnumerator() {
  // The start positions only change when the sheet re-registers its points, which resets the
  // solver: the cells are found here once instead of on every gameplay solve.
  Points current;
  current.reserve(paperPointStates.size());
  for (const PaperPointState& s : paperPointStates) current.push_back(s.startPosition);
  // Built from m_CellRect rather than rect, so a sheet over the cell limit enumerates nothing.
  engine::RectInt cells(m_CellRect.xMin, m_CellRect.yMin, m_CellRect.width(), m_CellRect.height());
  m_PaperPositionEnumerator = PaperPositionEnumerator(cells, isConvex, current);
  m_PaperPositionEnumerator.Solve();
}

void PaperSheetCollisions::FillGameplayPositions() {
  std::fill(m_GameplayNodePositions.begin(), m_GameplayNodePositions.end(), uint8_t(0));
  int width = m_CellRect.width();
  // The cells come row by row: the outline's edges that reach a row are found once per row.
  bool started = false;
  for (Vector2Int cell : m_PaperPositionEnumerator) {
    const Vector2 at = Vector2(cell) + MathUtils::halfDirOne;
    // The row test outlives the solve, so the first cell must begin a row even when its y matches
    // the last one tested; otherwise it would use edges of the previous outline.
    if (!started || at.y != m_FrontRowTest.y()) m_FrontRowTest.Begin(*gameplayPolylinePaper, at.y, kNodeRadius);
    started = true;
    // Cells on the outline (0) are left out too. With a vertical edge at x = 4, cell 4 has its
    // centre 0.5 away and counts; with the edge at 4.2 the centre is 0.3 away, within kNodeRadius,
    // and it does not.
    if (m_FrontRowTest.Test(at) != 1) continue;
    // Row-major from the minimum corner: with xMin -2, yMin 1 and width 5, cell (0, 2) is entry 1
    // * 5 + 2 = 7. NodePointInsideGameplayFrontPolygon must use the same formula.
    m_GameplayNodePositions[size_t((cell.y - m_CellRect.yMin) * width + (cell.x - m_CellRect.xMin))] = 1;
  }
}

PaperPositionEnumerator PaperSheetCollisions::allCachedPositionsWithin() {
  m_PaperPositionEnumerator.Solve();
  m_PaperPositionEnumerator.Reset();
  return m_PaperPositionEnumerator.GetEnumerator();
}

bool PaperSheetCollisions::FoldArea::operator==(const FoldArea& other) const {
  const PaperCollisionFold& a = fold;
  const PaperCollisionFold& b = other.fold;
  // The index counts as well: a new fold at an earlier point moves this one from 0 to 1, and the
  // cells under its flap then carry another number although its shape is the same. Floats are
  // compared exactly, so any shift makes a different area.
  return index == other.index && cells == other.cells && a.pointIndex == b.pointIndex &&
         a.halfPosition == b.halfPosition && a.foldPerpEnd == b.foldPerpEnd &&
         a.fromIntersectionPoint == b.fromIntersectionPoint && a.toIntersectionPoint == b.toIntersectionPoint &&
         a.fromEdgeIndex == b.fromEdgeIndex && a.toEdgeIndex == b.toEdgeIndex;
}

void PaperSheetCollisions::AppendGameplayFoldAreas(std::vector<FoldArea>& areas) const {
  const auto& folds = *gameplayCollisionFolds;
  const auto& flaps = *gameplayPolylineFolds;
  for (size_t k = 0; k < folds.size() && k < flaps.size(); ++k) {
    const PaperCollisionFold& fold = folds[k];
    if (!fold.isValid() || !flaps[k] || flaps[k]->empty()) continue;
    const Vector2 h = fold.halfPosition, t = fold.foldPerpenDir();
    Vector2 lo = (*flaps[k])[0], hi = lo;
    for (const Vector2 p : *flaps[k]) {
      // Mirrors p across the line through h along t, which must have unit length. With h (2, 0), t
      // (0, 1) and p (5, 3), d is (3, 3) and the result is (2, 0) + (0, 6) - (3, 3) = (-1, 3).
      const Vector2 d = p - h, mirrored = h + t * (2 * Vector2::Dot(d, t)) - d;
      // The box takes in both the flap as it lies and the place it left, since a fold changes the
      // cells of both.
      lo = Vector2::Min(lo, Vector2::Min(p, mirrored));
      hi = Vector2::Max(hi, Vector2::Max(p, mirrored));
    }
    // Cells are whole positions: every one the box reaches, its far edge excluded.
    areas.push_back({int(k),
                     fold,
                     {int32_t(std::floor(lo.x)), int32_t(std::ceil(hi.x)) + 1, int32_t(std::floor(lo.y)),
                      int32_t(std::ceil(hi.y)) + 1}});
  }
}

bool PaperSheetCollisions::NodePointInsideGameplayFrontPolygon(Vector2Int cell) const {
  // Keeps the index below inside the grid. Until the first gameplay solve all flags are 0, so
  // every cell is answered false.
  if (!m_CellRect.Contains(cell)) return false;
  return m_GameplayNodePositions[size_t((cell.y - m_CellRect.yMin) * m_CellRect.width() +
                                        (cell.x - m_CellRect.xMin))] != 0;
}
