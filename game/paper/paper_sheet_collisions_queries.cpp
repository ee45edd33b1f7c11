// The spatial queries over a computed solution: point tests, which fold covers or carries a
// cell, mirroring across fold lines, touch tests and the world rectangle of a visual flap.
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

using engine::Rect;
using engine::Vector2;
using engine::Vector2Int;

namespace {

// The touch tests' tolerance: the smallest positive float, so only exact contact counts.
constexpr float kTouchTolerance = engine::Mathf::kEpsilon;

// Reflects a point across the infinite line through halfPosition and foldPerpEnd. The reflection
// undoes itself, so the same call takes a point from the flat sheet to the flap and back again.
// With a fold line at x = 3, (1, 2) goes to (5, 2) and (5, 2) returns to (1, 2).
Vector2 Mirror(const PaperCollisionFold& fold, Vector2 p) {
  return MathUtils::PointLineReflection(fold.halfPosition, fold.foldPerpEnd, p);
}

// A node position names a cell by its corner, but it is the cell's centre that has to be mirrored,
// hence the shift by halfDirOne before and after. With a half step of 0.5 and a fold line at x =
// 3, node 1 has its centre at 1.5, which mirrors to 4.5 and gives node 4. Mirroring the corner
// itself would give 5, one cell too far.
Vector2 MirrorNode(const PaperCollisionFold& fold, Vector2 position) {
  return Mirror(fold, position + MathUtils::halfDirOne) - MathUtils::halfDirOne;
}

}  // namespace

// ---- Helpers ------------------------------------------------------------------------------------

const PaperCollisionFold* PaperSheetCollisions::FoldAt(const std::vector<PaperCollisionFold>& folds, int foldIndex,
                                                       const char* query) {
  // The pointer leads into the fold list itself, so it must not be kept across a change to that
  // list.
  if (foldIndex >= 0 && size_t(foldIndex) < folds.size()) return &folds[size_t(foldIndex)];
  engine::Log::Error("PaperSheetCollisions.{0}: fold index {1} is not one of the {2} folds; answered as no fold", query,
                     foldIndex, folds.size());
  // Callers turn null into a neutral answer: index -1, false, or the position or angle they were
  // given.
  return nullptr;
}

// Returns a view of the stored polygon, not a copy, so it holds only while that polygon stays in
// place. A null entry is treated like an index out of range, so the logged index can lie below the
// logged count.
std::span<const Vector2> PaperSheetCollisions::PolygonAt(const Polygons& polygons, int foldIndex, const char* query) {
  if (foldIndex >= 0 && size_t(foldIndex) < polygons.size() && polygons[size_t(foldIndex)])
    return *polygons[size_t(foldIndex)];
  engine::Log::Error("PaperSheetCollisions.{0}: fold index {1} is not one of the {2} folds; answered as outside", query,
                     foldIndex, polygons.size());
  return {};
}

// Indices wrap round the outline, so neighbours can be asked for as index - 1 and index + 1
// without checks: with 4 points, -1 gives point 3 and 4 gives point 0. For the same reason -1 does
// not mean "no point" here, and a caller that uses it that way must test for it first. Null comes
// back only when there are no points.
PaperPoint* PaperSheetCollisions::PointAt(int index) const {
  if (!paperPoints || paperPoints->empty()) return nullptr;
  return &(*paperPoints)[size_t(MathUtils::Mod(index, int(paperPoints->size())))];
}

// Worked out on each call, so it follows the current rect: its max corner pushed on by
// s_RectOffset.
Vector2 PaperSheetCollisions::OutsidePoint() const { return Vector2(rect.max()) + s_RectOffset; }

// The class's point tests go through here so that they share one outside point and one convexity
// flag. Callers read a result of 0 or more as inside or touching and a negative one as outside.
int PaperSheetCollisions::PointInside(std::span<const Vector2> polygon, Vector2 point, float radius) const {
  return MathUtils::PointInsidePolygon(polygon, point, OutsidePoint(), radius, isConvex);
}

// ---- Point tests --------------------------------------------------------------------------------

int PaperSheetCollisions::PointInsideGameplayFrontPolygon(Vector2 point, float radius) const {
  // The outline is dereferenced directly, so a solution must have been computed before this is
  // asked.
  return PointInside(*gameplayPolylinePaper, point, radius);
}

int PaperSheetCollisions::PointInsideGameplayFoldPolygon(Vector2 point, int foldIndex, float radius) const {
  return PointInside(PolygonAt(*gameplayPolylineFolds, foldIndex, "PointInsideGameplayFoldPolygon"), point, radius);
}

int PaperSheetCollisions::PointInsideVisualFoldPolygon(Vector2 point, int foldIndex, float radius) const {
  return PointInside(PolygonAt(*visualPolylineFolds, foldIndex, "PointInsideVisualFoldPolygon"), point, radius);
}

// ---- Folds and points ---------------------------------------------------------------------------

int PaperSheetCollisions::GetPointIndexWithGameplayFoldIndex(int foldIndex) const {
  // The searches below answer -1 for "no fold", so their result can be passed straight in without
  // logging an error. Other indices out of range are still reported by FoldAt.
  if (foldIndex == -1) return -1;
  const PaperCollisionFold* fold = FoldAt(*gameplayCollisionFolds, foldIndex, "GetPointIndexWithGameplayFoldIndex");
  return fold ? fold->pointIndex : -1;
}

int PaperSheetCollisions::GetPointIndexWithVisualFoldIndex(int foldIndex) const {
  if (foldIndex == -1) return -1;
  const PaperCollisionFold* fold = FoldAt(*visualCollisionFolds, foldIndex, "GetPointIndexWithVisualFoldIndex");
  return fold ? fold->pointIndex : -1;
}

// Finds the first valid fold that belongs to a point. A corner fold answers only for its own
// point, an edge fold also for the point at the other end of its edge: one held at point 1 with
// next point 2 is found for both 1 and 2. The pointIndex asked for is compared as it is, without
// wrapping.
int PaperSheetCollisions::FoldIndexWithPointIndex(const std::vector<PaperCollisionFold>& folds, int pointIndex,
                                                  bool visual) const {
  for (size_t f = 0; f < folds.size(); ++f) {
    // An invalid fold's -1 would wrap to the last point and answer for a fold that is not there.
    if (!folds[f].isValid()) continue;
    PaperPoint* p = PointAt(folds[f].pointIndex);
    // PointAt gives null only when the sheet has no points, so no later fold could match either.
    if (!p) return -1;
    if (p->index() == pointIndex) return int(f);
    if (visual) {
      if (p->isVisualCornerFold()) continue;
      // A visual fold that is neither a corner nor a next-edge fold is taken to be a previous-edge
      // fold.
      PaperPoint* other = p->isVisualNextEdgeFold() ? p->next() : p->prev();
      if (other && other->index() == pointIndex) return int(f);
    } else {
      if (p->isGameplayCornerFold()) continue;
      // Here both edge flags are read separately, so a fold with neither set matches only its own
      // point.
      PaperPoint* next = p->isGameplayNextEdgeFold() ? p->next() : nullptr;
      PaperPoint* prev = p->isGameplayPrevEdgeFold() ? p->prev() : nullptr;
      if ((next && next->index() == pointIndex) || (prev && prev->index() == pointIndex)) return int(f);
    }
  }
  return -1;
}

int PaperSheetCollisions::GetGameplayFoldIndexWithPointIndex(int pointIndex) const {
  return FoldIndexWithPointIndex(*gameplayCollisionFolds, pointIndex, false);
}

int PaperSheetCollisions::GetVisualFoldIndexWithPointIndex(int pointIndex) const {
  return FoldIndexWithPointIndex(*visualCollisionFolds, pointIndex, true);
}

// ---- Which fold covers or carries a cell --------------------------------------------------------

int PaperSheetCollisions::GetGameplayFoldIndexOfFrontPosition(Vector2 point, float radius) const {
  const Polygons& polygons = *gameplayPolylineFolds;
  // Where flaps overlap, the lowest fold index wins. Null entries are skipped here without going
  // through PolygonAt, which would log an error for each.
  for (size_t f = 0; f < polygons.size(); ++f)
    if (polygons[f] && PointInside(*polygons[f], point, radius) >= 0) return int(f);
  return -1;
}

int PaperSheetCollisions::GetGameplayFoldIndexOfFrontNodePosition(Vector2Int cell) const {
  // The cell's centre is tested, as its corner may lie on a flap's border while the cell itself is
  // outside.
  return GetGameplayFoldIndexOfFrontPosition(Vector2(cell) + MathUtils::halfDirOne, kNodeRadius);
}

// Finds the fold that carries a cell on its flap. Each fold has its own mirror line, so the
// position is mirrored anew for each one and tested against that same fold's flap; the first hit
// wins. The front search above tests the point unmirrored and so finds the flap lying over it
// instead.
int PaperSheetCollisions::BackNodeFoldIndex(const std::vector<PaperCollisionFold>& folds, const Polygons& polygons,
                                            Vector2 nodePosition, bool roundToCell, float radius) const {
  // Folds and polygons are paired by index, so only the range that both lists have can be tested.
  size_t count = std::min(folds.size(), polygons.size());
  for (size_t f = 0; f < count; ++f) {
    if (!folds[f].isValid() || !polygons[f]) continue;
    Vector2 mirrored = MirrorNode(folds[f], nodePosition);
    // A mirrored cell can land slightly off the grid, so whole-cell queries snap it before the
    // half step is added: 3.98 becomes 4, and the centre tested is 4.5. Callers with free
    // positions pass false to keep the exact place.
    if (roundToCell) mirrored = Vector2(MathUtils::RoundToInt(mirrored));
    if (PointInside(*polygons[f], mirrored + MathUtils::halfDirOne, radius) >= 0) return int(f);
  }
  return -1;
}

// Call this before a pass of PreparedFrontNodeFoldIndex and again after the flaps change. Clearing
// the flags makes each row test load its polygon anew; without that, a row left at the same height
// would go on answering from the old flap's edges.
void PaperSheetCollisions::PrepareFrontNodeFoldTests() {
  const size_t count = gameplayPolylineFolds->size();
  if (m_FlapRowTests.size() < count) m_FlapRowTests.resize(count);  // kept: their edge lists stay warm
  m_FlapRowsBegun.assign(count, 0);
}

// Asks the same question as GetGameplayFoldIndexOfFrontNodePosition, with the same centre, radius
// and fold order, but keeps a row test per flap between calls. Scan cells row by row: Begin then
// runs at most once per flap and row, whereas going down a column would run it again for nearly
// each cell.
int PaperSheetCollisions::PreparedFrontNodeFoldIndex(Vector2Int cell) {
  const Polygons& polygons = *gameplayPolylineFolds;
  const Vector2 point = Vector2(cell) + MathUtils::halfDirOne;
  for (size_t f = 0; f < polygons.size(); ++f) {
    if (!polygons[f]) continue;
    if (f >= m_FlapRowsBegun.size()) {  // a flap added since the pass was prepared
      if (PointInside(*polygons[f], point, kNodeRadius) >= 0) return int(f);
      continue;
    }
    MathUtils::RowPointTest& row = m_FlapRowTests[f];
    // The flag is needed besides the height, since a row kept from an earlier pass may have the
    // same y but belong to an old polygon. Comparing floats exactly works because cells of one row
    // compute the same y, such as 3.5 for row 3.
    if (!m_FlapRowsBegun[f] || row.y() != point.y) {
      row.Begin(*polygons[f], point.y, kNodeRadius);
      m_FlapRowsBegun[f] = 1;
    }
    if (row.Test(point) >= 0) return int(f);
  }
  return -1;
}

int PaperSheetCollisions::GetGameplayFoldIndexOfBackNodePosition(Vector2 nodePosition, float radius) const {
  return BackNodeFoldIndex(*gameplayCollisionFolds, *gameplayPolylineFolds, nodePosition, false, radius);
}

int PaperSheetCollisions::GetGameplayFoldIndexOfBackNodePosition(Vector2Int cell, float radius) const {
  return BackNodeFoldIndex(*gameplayCollisionFolds, *gameplayPolylineFolds, Vector2(cell), true, radius);
}

int PaperSheetCollisions::GetVisualFoldIndexOfBackNodePosition(Vector2 nodePosition, float radius) const {
  return BackNodeFoldIndex(*visualCollisionFolds, *visualPolylineFolds, nodePosition, false, radius);
}

// ---- Mirroring ----------------------------------------------------------------------------------

Vector2 PaperSheetCollisions::ReflectGameplayFoldPosition(Vector2 point, int foldIndex) const {
  const PaperCollisionFold* fold = FoldAt(*gameplayCollisionFolds, foldIndex, "ReflectGameplayFoldPosition");
  // A bad index leaves the point as it was, and here -1 counts as bad and is logged, so test for
  // "no fold" before calling.
  return fold ? Mirror(*fold, point) : point;
}

Vector2 PaperSheetCollisions::ReflectVisualFoldPosition(Vector2 point, int foldIndex) const {
  const PaperCollisionFold* fold = FoldAt(*visualCollisionFolds, foldIndex, "ReflectVisualFoldPosition");
  return fold ? Mirror(*fold, point) : point;
}

Vector2 PaperSheetCollisions::ReflectGameplayFoldNodePosition(Vector2 position, int foldIndex) const {
  const PaperCollisionFold* fold = FoldAt(*gameplayCollisionFolds, foldIndex, "ReflectGameplayFoldNodePosition");
  return fold ? MirrorNode(*fold, position) : position;
}

Vector2Int PaperSheetCollisions::ReflectGameplayFoldNodePosition(Vector2Int cell, int foldIndex) const {
  // Converting to Vector2 picks the floating-point overload, which mirrors about the cell's
  // centre; rounding then brings a result such as 3.9999 back to cell 4.
  return MathUtils::RoundToInt(ReflectGameplayFoldNodePosition(Vector2(cell), foldIndex));
}

Vector2 PaperSheetCollisions::ReflectVisualFoldNodePosition(Vector2 position, int foldIndex) const {
  const PaperCollisionFold* fold = FoldAt(*visualCollisionFolds, foldIndex, "ReflectVisualFoldNodePosition");
  return fold ? MirrorNode(*fold, position) : position;
}

Vector2Int PaperSheetCollisions::ReflectVisualFoldNodePosition(Vector2Int cell, int foldIndex) const {
  return MathUtils::RoundToInt(ReflectVisualFoldNodePosition(Vector2(cell), foldIndex));
}

// Mirrors a direction in the line at foldAngle plus a quarter turn, since 2 * (angle + pi / 2) -
// radians equals the sum used here. Applying it twice gives the first angle back, up to full
// turns. fmod keeps the sign of its input, so the result may be negative: a fold angle of 0 and 3
// * pi / 2 give -pi / 2.
float PaperSheetCollisions::RotateByGameplayFold(float radians, int foldIndex) const {
  const PaperCollisionFold* fold = FoldAt(*gameplayCollisionFolds, foldIndex, "RotateByGameplayFold");
  return fold ? std::fmod(2 * fold->foldAngle() + engine::Mathf::kPi - radians, 2 * engine::Mathf::kPi) : radians;
}

float PaperSheetCollisions::RotateByVisualFold(float radians, int foldIndex) const {
  const PaperCollisionFold* fold = FoldAt(*visualCollisionFolds, foldIndex, "RotateByVisualFold");
  return fold ? std::fmod(2 * fold->foldAngle() + engine::Mathf::kPi - radians, 2 * engine::Mathf::kPi) : radians;
}

// ---- Touch tests --------------------------------------------------------------------------------

bool PaperSheetCollisions::PolylineTouches(std::span<const Vector2> polyline, std::span<const Vector2> polygon,
                                           bool closed, float vertexTolerance, const PaperCollisionFold* mirror) const {
  // Two tests are needed for each vertex. The point test catches a polyline lying wholly inside
  // the polygon, where no edges cross, and the segment test catches one that passes through with
  // no vertex inside. An empty polyline touches nothing, and the loop then never reaches the
  // modulo by count.
  size_t count = polyline.size();
  // The polyline is mirrored rather than the flap, one vertex at a time, so no copy of it is
  // built.
  auto vertex = [&](size_t i) { return mirror ? Mirror(*mirror, polyline[i]) : polyline[i]; };
  for (size_t i = 0; i < count; ++i) {
    Vector2 v = vertex(i);
    if (PointInside(polygon, v, vertexTolerance) >= 0) return true;
    // Only a closed polyline wraps from its last vertex to the first; an open one has no segment
    // after its last vertex.
    if ((closed || i + 1 < count) &&
        MathUtils::SegmentIntersectingWithPolygon(polygon, v, vertex((i + 1) % count), kTouchTolerance))
      return true;
  }
  return false;
}

bool PaperSheetCollisions::PolygonCollidingWithVisualFoldPolygon(std::span<const Vector2> polyline, int foldIndex,
                                                                 bool closed) const {
  std::span<const Vector2> polygon =
      PolygonAt(*visualPolylineFolds, foldIndex, "PolygonCollidingWithVisualFoldPolygon");
  return PolylineTouches(polyline, polygon, closed, kTouchTolerance, nullptr);
}

bool PaperSheetCollisions::PolygonCollidingWithGameplayShape(std::span<const Vector2> polyline, bool closed) const {
  return PolylineTouches(polyline, *gameplayPolylinePaper, closed, kTouchTolerance, nullptr);
}

bool PaperSheetCollisions::PolygonCollidingWithGameplayFoldPolygonAfterReflection(std::span<const Vector2> polyline,
                                                                                  int foldIndex, bool closed) const {
  const char* query = "PolygonCollidingWithGameplayFoldPolygonAfterReflection";
  const PaperCollisionFold* fold = FoldAt(*gameplayCollisionFolds, foldIndex, query);
  // Leaving here keeps PolygonAt from logging a second error for the same index.
  if (!fold) return false;
  // The zero applies only to the vertex test; the edges are still tested with kTouchTolerance.
  return PolylineTouches(polyline, PolygonAt(*gameplayPolylineFolds, foldIndex, query), closed, 0, fold);
}

bool PaperSheetCollisions::SegmentCollidingWithGameplayFoldPolygon(Vector2 start, Vector2 end, int foldIndex) const {
  const Vector2 segment[2] = {start, end};
  return PolylineTouches(segment,
                         PolygonAt(*gameplayPolylineFolds, foldIndex, "SegmentCollidingWithGameplayFoldPolygon"), false,
                         kTouchTolerance, nullptr);
}

bool PaperSheetCollisions::GetIntersectionsPointVisualFoldPolygon(
    Vector2 a, Vector2 b, int foldIndex, std::vector<MathUtils::LineIntersectionInfo>& intersections) const {
  std::span<const Vector2> polygon =
      PolygonAt(*visualPolylineFolds, foldIndex, "GetIntersectionsPointVisualFoldPolygon");
  // Only crossings with the outline are sought; there is no point test as in PolylineTouches.
  return MathUtils::GetSegmentIntersectionsWithPolygon(polygon, a, b, kTouchTolerance, intersections);
}

// ---- World rectangles ---------------------------------------------------------------------------

Vector2 PaperSheetCollisions::SheetToWorld(Vector2 local) const {
  // Without a sheet in a scene, local coordinates stand in for world ones, so the rectangles below
  // can still be computed.
  if (!paperSheet || !paperSheet->gameObject()) return local;
  engine::Vector3 world = paperSheet->transform().TransformPoint(engine::Vector3(local.x, local.y, 0));
  return {world.x, world.y};
}

Rect PaperSheetCollisions::GetVisualPolylineFoldRect(int foldIndex) const {
  std::span<const Vector2> polygon = PolygonAt(*visualPolylineFolds, foldIndex, "GetVisualPolylineFoldRect");
  if (polygon.empty()) {
    // PolygonAt has already logged the failure; this second message tells a fold without a flap
    // from an index out of range.
    if (foldIndex >= 0 && size_t(foldIndex) < visualPolylineFolds->size())
      engine::Log::Error("PaperSheetCollisions.GetVisualPolylineFoldRect: fold {0} is invalid and has no flap",
                         foldIndex);
    return {};
  }
  Vector2 first = SheetToWorld(polygon[0]);
  // Starts from the first corner rather than from a default rectangle, which would pull the origin
  // into the result: a flap between (10, 10) and (12, 13) must not grow back to (0, 0).
  Rect result(first.x, first.y, 0, 0);
  // Corners are transformed one by one, so on a rotated sheet the result is the upright box around
  // the turned flap.
  for (Vector2 p : polygon) MathUtils::Encapsulate(result, SheetToWorld(p));
  return result;
}

Rect PaperSheetCollisions::GetVisualPolylineFoldCullingRect(int foldIndex) const {
  Rect result = GetVisualPolylineFoldRect(foldIndex);
  // No log here, since the call above has already reported such an index if it has no polygon.
  if (foldIndex < 0 || size_t(foldIndex) >= visualCollisionFolds->size()) return result;
  const PaperCollisionFold& fold = (*visualCollisionFolds)[size_t(foldIndex)];
  // Adds the place where the fold's point started, so the rectangle spans both the flap and the
  // spot it was folded from.
  if (PaperPoint* p = fold.isValid() ? PointAt(fold.pointIndex) : nullptr)
    MathUtils::Encapsulate(result, SheetToWorld(Vector2(p->startPosition())));
  return result;
}
