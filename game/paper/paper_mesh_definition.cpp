/*
 * Turns a sheet's corner points into two closed outlines, an outer one and an inset one, and cuts
 * them along the sheet's fold lines into polylines for the front, the turned-over flaps and their
 * shadows. Building an outline fills a point list and an edge list, and some edges carry the index
 * of the sheet point they start at. The fold search uses that index to find the folded corner,
 * then records where the outline crosses the fold line and on which edges. The polyline methods
 * walk the edges by those recorded numbers, so the outlines must be built first, the folds found
 * next and the polylines asked for last.
 */
#include "game/paper/paper_mesh_definition.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "game/core/math_utils.h"
#include "game/geometry/geometry_utils.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_utils.h"

using engine::Vector2;

namespace {

// Half the square root of two, which is each component of a unit vector at 45 degrees. Dividing by
// it stretches such a diagonal to plus or minus 1 on both axes.
constexpr float kHalfSqrt2 = 0.70710677f;

// lo + (hi - lo) * clamp01((v + 1) / 2), per component.
Vector2 Map(Vector2 v, float lo, float hi) {
  // With lo 0 and hi 1, the vector (1, -1) gives (1, 0) and a component of 0 gives 0.5. The clamp
  // holds components beyond plus or minus 1 at the ends of the range.
  return {lo + (hi - lo) * engine::Mathf::Clamp01((v.x + 1) * 0.5f),
          lo + (hi - lo) * engine::Mathf::Clamp01((v.y + 1) * 0.5f)};
}

Vector2 Dir(float angle) { return {std::cos(angle), std::sin(angle)}; }

// Adds a point unless it repeats the last one added.
void AddPointToPolyline(std::vector<PolylinePoint>& out, const PolylinePoint& p) {
  // The squared distance is compared with the epsilon, so the real distance allowed is its square
  // root. Only the last point is checked, so the first and last points of a closed outline may
  // still coincide.
  if (!out.empty() && (out.back().position - p.position).SqrMagnitude() <= engine::Mathf::kEpsilon) return;
  out.push_back(p);
}

}  // namespace

// ---- Edges and folds ----------------------------------------------------------------------------

bool PaperMeshEdge::TryGetInstersectionPoint(Vector2 start, Vector2 end, PolylinePoint& point) const {
  // The line through start and end counts as endless; only the position along this edge is
  // limited. The small tolerance keeps a crossing at a shared vertex from being lost to rounding
  // on both edges.
  MathUtils::LineIntersectionInfo info(start, end, fromPoint.position, toPoint.position, 1e-5f);
  if (info.parallels) return false;
  if (!(info.tSegmentB >= -1e-5f && info.tSegmentB <= 1 + 1e-5f)) return false;
  point = PolylinePoint::Lerp(fromPoint, toPoint, info.tSegmentB);
  return true;
}

// A cross product whose sign tells the side of the fold line. With halfPosition (0, 0) and
// foldPerpEnd (1, 0), the point (0, 1) gives 1 and (0, -1) gives -1. FindFolds orients the line so
// that the flap lies at zero or below.
float PaperMeshFold::Side(Vector2 p) const {
  const Vector2 h = halfPosition, e = foldPerpEnd;
  return (h.x - p.x) * (e.y - p.y) - (h.y - p.y) * (e.x - p.x);
}

// ---- Outlines -----------------------------------------------------------------------------------

// Appends vertices and the edges between them, each edge carrying the index recorded for the
// vertex it starts at.
struct PaperMeshDefinition::OutlineBuilder {
  std::vector<PolylinePoint>& points;
  std::vector<PaperMeshEdge>& edges;
  // Index of the vertex added last, held back until the next vertex completes the edge that starts
  // there.
  int lastIndex = -1;

  // The first vertex makes no edge yet. Adding A with -1, B with 3 and C with -1, then closing,
  // gives the edges AB with -1, BC with 3 and CA with -1.
  void Add(const PolylinePoint& p, int index) {
    points.push_back(p);
    if (points.size() >= 2) edges.push_back({points[points.size() - 2], p, lastIndex});
    lastIndex = index;
  }
  // Must follow the last Add, as the edge back to the first vertex exists only after this call. An
  // empty outline stays without edges.
  void Close() {
    if (!points.empty()) edges.push_back({points.back(), points.front(), lastIndex});
  }
};

// Borrows the six lists from the pools and builds nothing yet. The sheet is held by plain pointer
// and read on later calls, so it must outlive the definition.
PaperMeshDefinition::PaperMeshDefinition(PaperSheet* sheet)
    : m_PaperSheet(sheet),
      m_ContourPolygonPoints(ListPool<PolylinePoint>::Get()),
      m_InternalPolygonPoints(ListPool<PolylinePoint>::Get()),
      m_ContourEdges(ListPool<PaperMeshEdge>::Get()),
      m_InternalEdges(ListPool<PaperMeshEdge>::Get()),
      m_ContourFolds(ListPool<PaperMeshFold>::Get()),
      m_InternalFolds(ListPool<PaperMeshFold>::Get()) {}

// The lists go back for reuse by others, so no reference to them may be kept past this point.
PaperMeshDefinition::~PaperMeshDefinition() {
  ListPool<PolylinePoint>::Release(m_ContourPolygonPoints);
  ListPool<PolylinePoint>::Release(m_InternalPolygonPoints);
  ListPool<PaperMeshEdge>::Release(m_ContourEdges);
  ListPool<PaperMeshEdge>::Release(m_InternalEdges);
  ListPool<PaperMeshFold>::Release(m_ContourFolds);
  ListPool<PaperMeshFold>::Release(m_InternalFolds);
}

// Both outlines are ready on return, but no folds have been looked for until Update is called.
std::unique_ptr<PaperMeshDefinition> PaperMeshDefinition::CreateDefinitionFrom(PaperSheet& sheet) {
  auto definition = std::make_unique<PaperMeshDefinition>(&sheet);
  definition->ProcessPaperPathToContour();
  definition->ProcessPaperPathToInternal();
  return definition;
}

// Rebuilds the outlines but leaves the fold lists alone. Their edge indices and crossings belong
// to the old edges, so Update must follow before folds are read.
void PaperMeshDefinition::Reset() {
  ProcessPaperPathToContour();
  ProcessPaperPathToInternal();
}

Vector2 PaperMeshDefinition::TexCoord0(Vector2 p) const {
  const MathUtils::SimpleRectInt& r = m_PaperSheet->boundsRect();
  // A sheet without bounds (or a flat one) has no extent to divide by: 0 rather than NaN.
  auto axis = [](float v, int32_t lo, int32_t hi) {
    float extent = float(hi) - float(lo);
    return extent != 0 ? engine::Mathf::Clamp01((v - float(lo)) / extent) : 0.0f;
  };
  return {axis(p.x, r.xMin, r.xMax), axis(p.y, r.yMin, r.yMax)};
}

// A convex corner gives three vertices, a bevel either side of the corner itself, and a reflex
// corner gives one. Four convex corners thus make 12 vertices and 12 edges. Only the corner vertex
// carries the point index, so a search for it finds the edge leaving the corner.
void PaperMeshDefinition::ProcessPaperPathToContour() {
  m_ContourEdges->clear();
  m_ContourPolygonPoints->clear();
  if (!m_PaperSheet) return;
  OutlineBuilder out{*m_ContourPolygonPoints, *m_ContourEdges};
  const Vector2 w = PaperUtils::s_BorderScale;
  const int count = m_PaperSheet->pointsCount();
  for (int i = 0; i < count; ++i) {
    PaperPoint& point = *m_PaperSheet->GetPointAt(i);
    const Vector2 s = Vector2(point.startPosition());
    const float theta = point.internalAngle();
    // The internal angle points into the sheet, so half a turn more points outwards from the
    // corner.
    const Vector2 q = MathUtils::AngleToDirInsideSquare(theta + engine::Mathf::kPi);
    const Vector2 u1 = Map(q / kHalfSqrt2, 0, 1);
    if (!point.isConvex()) {
      out.Add(PolylinePoint(s, 1, 1, 1, 1, TexCoord0(s), u1, false), i);
      continue;
    }
    // The angles between the outward bisector and each edge continued through the corner.
    auto edgeAngle = [&](Vector2 edge) {
      float alpha = std::acos(Vector2::Dot(edge.Normalized(), q.Normalized()));
      // Rounding can push the dot product of two parallel unit vectors just past 1, where acos has
      // no result; the angle there is 0.
      if (std::isnan(alpha)) alpha = 0;
      // The sign records which side of the bisector the edge lies on, so that phi minus the angle
      // gives back the edge's direction.
      return MathUtils::Cross(edge, q) >= 0 ? alpha : -alpha;
    };
    const float a1 = edgeAngle(s - Vector2(point.prev()->startPosition()));
    const float a2 = edgeAngle(s - Vector2(point.next()->startPosition()));
    const float phi = theta + engine::Mathf::kPi;
    const Vector2 a = Dir(phi - a1), b = Dir(phi - a2);
    const Vector2 c = Map(q / kHalfSqrt2, 0.2519f, 0.748f);
    // Steps back from the corner along the incoming edge, and bevelB does so along the outgoing
    // one. At a right angle with edges along the axes both angles are 45 degrees, so each bevel
    // lies about 0.707 of the border scale from the corner.
    const Vector2 bevelA = s - Vector2(a.x * std::cos(std::fabs(a1)) * w.x, a.y * std::sin(std::fabs(a1)) * w.y);
    const Vector2 bevelB = s - Vector2(b.x * std::cos(std::fabs(a2)) * w.x, b.y * std::sin(std::fabs(a2)) * w.y);
    // The bevel takes the inner texture value along its own edge and the outer value across it.
    // For an outward diagonal (0.707, 0.707) with a vertical incoming edge, c is (0.748, 0.748)
    // and u1 is (1, 1), which gives (1, 0.748).
    out.Add(PolylinePoint(bevelA, 1, 1, 1, 1, TexCoord0(bevelA), MathUtils::Project(c, a) + MathUtils::Project(u1, b),
                          true),
            -1);
    out.Add(PolylinePoint(s, 1, 1, 1, 1, TexCoord0(s), u1, true), i);
    out.Add(PolylinePoint(bevelB, 1, 1, 1, 1, TexCoord0(bevelB), MathUtils::Project(c, b) + MathUtils::Project(u1, a),
                          true),
            -1);
  }
  out.Close();
}

// Mirrors the contour's rule: here a convex corner gives one inset vertex and a reflex corner
// gives three. The two outlines therefore differ in edge count, and an edge index from one means
// nothing in the other.
void PaperMeshDefinition::ProcessPaperPathToInternal() {
  m_InternalEdges->clear();
  m_InternalPolygonPoints->clear();
  if (!m_PaperSheet) return;
  OutlineBuilder out{*m_InternalPolygonPoints, *m_InternalEdges};
  const Vector2 wx = PaperUtils::s_BorderScaleX, w = PaperUtils::s_BorderScale;
  const int count = m_PaperSheet->pointsCount();
  for (int i = 0; i < count; ++i) {
    PaperPoint& point = *m_PaperSheet->GetPointAt(i);
    const Vector2 s = Vector2(point.startPosition());
    const float theta = point.internalAngle();
    const Vector2 d = Dir(theta);
    const Vector2 p = s + d * wx;
    const PolylinePoint base(p, 1, 1, 1, 1, TexCoord0(p), Map(d / -kHalfSqrt2, 0.2519f, 0.748f), point.isConvex());
    if (point.isConvex()) {
      out.Add(base, i);
      continue;
    }
    // A reflex corner is rounded by two extra vertices either side of the inset one.
    auto side = [&](float angle) {
      PolylinePoint v = base;
      // For a corner at the origin with theta at 45 degrees, the two side vertices land at (0,
      // 0.707 wx.y) and (0.707 wx.x, 0), with the middle one on the diagonal between them.
      v.position = s + Dir(angle) * kHalfSqrt2 * wx;
      v.texCoord0 = TexCoord0(v.position);
      // The side vertices are marked convex although they belong to a reflex corner; only the
      // middle one keeps the reflex mark.
      v.isConvex = true;
      return v;
    };
    out.Add(side(theta + engine::Mathf::kPi / 4), -1);
    PolylinePoint middle = base;
    middle.position = s + d * w;
    middle.isConvex = false;
    // The middle vertex alone carries the point index, so fold searches start from the edge
    // leaving it.
    out.Add(middle, i);
    out.Add(side(theta - engine::Mathf::kPi / 4), -1);
  }
  out.Close();
}

// ---- Folds --------------------------------------------------------------------------------------

void PaperMeshDefinition::FindFolds(const std::vector<PaperMeshEdge>& edges, std::vector<PaperMeshFold>& folds,
                                    float margin) const {
  // Goes once round the outline for each folded point, starting at the edge that leaves the
  // corner. It looks for the edge where the outline exits the flap and the edge where it comes
  // back in.
  folds.clear();
  if (!m_PaperSheet) return;
  const int count = m_PaperSheet->pointsCount();
  const int edgeCount = int(edges.size());
  for (int i = 0; i < count; ++i) {
    const PaperPoint& point = *m_PaperSheet->GetPointAt(i);
    if (!point.hasVisualFold()) continue;
    const Vector2 n = point.visualPositionOffset().Normalized();
    PaperMeshFold fold(i);
    fold.halfPosition = point.visualPositionHalfOffset();
    // The offset direction turned a quarter clockwise gives the direction of the fold line. For n
    // (0, 1) the line runs along (1, 0), and the corner, which lies against n, gets a negative
    // side.
    fold.foldPerpEnd = fold.halfPosition + Vector2(n.y, -n.x);
    int start = 0;
    for (int e = 0; e < edgeCount; ++e)
      if (edges[size_t(e)].pointIndex == i) {
        start = e;
        break;
      }
    bool hasFrom = false, hasTo = false;
    for (int j = 0; j < edgeCount; ++j) {
      const int e = (start + j) % edgeCount;
      const PaperMeshEdge& edge = edges[size_t(e)];
      const float sideFrom = fold.Side(edge.fromPoint.position), sideTo = fold.Side(edge.toPoint.position);
      if (e == start && sideFrom > 0 && sideTo > 0) break;  // the corner is not on the flap
      PolylinePoint crossing;
      // Only the first exit is kept, while a later entry below replaces an earlier one. When the
      // outline crosses the line several times, the flap is thus the stretch around the corner
      // itself. A vertex exactly on the line counts as flap, so a crossing there is found on one
      // of its two edges and not on both.
      if (!hasFrom && sideFrom <= 0 && sideTo > 0 &&
          edge.TryGetInstersectionPoint(fold.halfPosition, fold.foldPerpEnd, crossing)) {
        crossing.position += n * margin;
        fold.fromIntersectionPoint = crossing;
        fold.fromEdgeIndex = e;
        hasFrom = true;
      }
      if (sideFrom > 0 && sideTo <= 0 && edge.TryGetInstersectionPoint(fold.halfPosition, fold.foldPerpEnd, crossing)) {
        crossing.position += n * margin;
        fold.toIntersectionPoint = crossing;
        fold.toEdgeIndex = e;
        hasTo = true;
      }
    }
    // A fold without both crossings still gets an entry, marked invalid. The contour and internal
    // lists thus stay in step, and one fold index means the same sheet point in both.
    folds.push_back(hasFrom && hasTo ? fold : PaperMeshFold(-1));
  }
}

// Folds depend on the points' visual offsets and the outlines on their start positions, so a
// moving fold needs this call alone and not a Reset.
void PaperMeshDefinition::Update() {
  ProcessContourEdgesFolds();
  ProcessInternalEdgesFolds();
}

void PaperMeshDefinition::ProcessContourEdgesFolds() { FindFolds(*m_ContourEdges, *m_ContourFolds, 0); }

// The margin moves the internal crossings slightly off the fold line towards the paper that stays,
// while the contour's stay exactly on it.
void PaperMeshDefinition::ProcessInternalEdgesFolds() { FindFolds(*m_InternalEdges, *m_InternalFolds, 0.001f); }

// The -1 for an index out of range is also the value an invalid fold was created with, so callers
// must be ready for it with a valid index too.
int PaperMeshDefinition::GetPointIndexAtFoldIndex(int foldIndex) const {
  if (foldIndex < 0 || foldIndex >= foldsCount()) {
    engine::Log::Error("PaperMeshDefinition: fold index {0} is past the {1} contour folds", foldIndex, foldsCount());
    return -1;
  }
  return (*m_ContourFolds)[size_t(foldIndex)].pointIndex;
}

// ---- Front outline ------------------------------------------------------------------------------

PaperMeshDefinition::Outline PaperMeshDefinition::EdgesToPolylinePoints(const std::vector<PaperMeshEdge>& edges,
                                                                        const std::vector<PaperMeshFold>& folds) const {
  Outline out;
  EdgesToPolylinePointsInto(edges, folds, out);
  return out;
}

// Gives the outline of the paper that stays flat. Take a square with edges 0 to 3, each starting
// at the corner of its number, and corner 2 folded: the flap is entered on edge 1 and left on edge
// 2. The result is corner 0, corner 1, entry, exit, corner 3.
void PaperMeshDefinition::EdgesToPolylinePointsInto(const std::vector<PaperMeshEdge>& edges,
                                                    const std::vector<PaperMeshFold>& folds, Outline& out) const {
  out.clear();
  if (folds.empty()) {
    // The start points suffice, because each edge ends where the next one starts.
    for (const PaperMeshEdge& edge : edges) AddPointToPolyline(out, edge.fromPoint);
    return;
  }
  const int edgeCount = int(edges.size());
  const int foldCount = int(folds.size());
  int firstFold = 0;
  for (int i = 0; i < edgeCount; ++i) {
    const PaperMeshEdge& edge = edges[size_t(i)];
    // Several folds may cross one edge: the one nearest its start comes first.
    float nearest = engine::Mathf::kMaxValue;
    for (int f = 0; f < foldCount; ++f) {
      const PaperMeshFold& fold = folds[size_t(f)];
      if (!fold.isValid() || fold.fromEdgeIndex != i) continue;
      float d = (fold.fromIntersectionPoint.position - edge.fromPoint.position).SqrMagnitude();
      if (d < nearest) {
        nearest = d;
        firstFold = f;
      }
    }
    // Once a flap's exit has been added on this edge, the edge's start lies in that flap.
    // fromAdded then keeps the start out when another flap is entered further along the same edge.
    bool handled = false, fromAdded = false;
    for (int k = 0; k < foldCount; ++k) {
      const PaperMeshFold& fold = folds[size_t((firstFold + k) % foldCount)];
      if (!fold.isValid()) continue;
      if (i == fold.fromEdgeIndex) {
        AddPointToPolyline(out, fold.fromIntersectionPoint);
        handled = fromAdded = true;
      }
      if (i == fold.toEdgeIndex) {
        if (!fromAdded) AddPointToPolyline(out, edge.fromPoint);
        AddPointToPolyline(out, fold.toIntersectionPoint);
        handled = true;
      }
      // Inside this flap only when the outline, going on from this edge, reaches the flap's exit
      // before its entry (an edge index outside the outline is never reached).
      if (!handled && fold.IsEdgeCompletlyFolded(edge) && fold.fromEdgeIndex >= 0 && fold.fromEdgeIndex < edgeCount) {
        const bool entryOnOutline = fold.toEdgeIndex >= 0 && fold.toEdgeIndex < edgeCount;
        // With 12 edges, exit 5 and entry 2, edge 4 is 1 step from the exit and 10 from the entry,
        // so it is inside the flap. Edge 8 is 9 and 6 steps away, so it is outside. Adding
        // edgeCount keeps the remainder from going negative.
        const int toExit = (fold.fromEdgeIndex - i + edgeCount) % edgeCount;
        const int toEntry = (fold.toEdgeIndex - i + edgeCount) % edgeCount;
        if (!entryOnOutline || toExit < toEntry) handled = true;
      }
    }
    if (!handled) AddPointToPolyline(out, edge.fromPoint);
  }
}

// ---- Back and shadow outlines -------------------------------------------------------------------

PaperMeshDefinition::Outline PaperMeshDefinition::FoldToPolylinePoints(const std::vector<PaperMeshEdge>& edges,
                                                                       const std::vector<PaperMeshFold>& folds,
                                                                       int foldIndex, Vector2 lineOffset,
                                                                       bool ommitIntersections) const {
  Outline out;
  FoldToPolylinePointsInto(edges, folds, foldIndex, lineOffset, ommitIntersections, out);
  return out;
}

// Mirrors the flap's vertices across the fold line and joins them with the two crossings, which
// lie on the line and so are not mirrored. A bad index or an invalid fold leaves the list empty.
void PaperMeshDefinition::FoldToPolylinePointsInto(const std::vector<PaperMeshEdge>& edges,
                                                   const std::vector<PaperMeshFold>& folds, int foldIndex,
                                                   Vector2 lineOffset, bool ommitIntersections, Outline& out) const {
  out.clear();
  if (foldIndex < 0 || foldIndex >= int(folds.size()) || !folds[size_t(foldIndex)].isValid()) return;
  const PaperMeshFold& fold = folds[size_t(foldIndex)];
  const Vector2 normal = MathUtils::Rotate90CCW(fold.foldPerpEnd - fold.halfPosition).Normalized();
  // Only the part of lineOffset across the fold counts, and its sign is dropped, so the shift goes
  // towards the staying side. With normal (0, 1), (3, -2) becomes (0, 2).
  const Vector2 offset = normal * std::fabs(Vector2::Dot(lineOffset, normal));
  const int edgeCount = int(edges.size());
  if (edgeCount == 0) return;
  int start = 0;
  for (int e = 0; e < edgeCount; ++e)
    if (edges[size_t(e)].pointIndex == fold.pointIndex) {
      start = e;
      break;
    }
  bool passed = false;
  int e = start;
  // Each edge is met at most once before the walk comes back to the start; the bound only
  // guards against edge indices that do not belong to this outline.
  for (int step = 0; step < 2 * edgeCount; ++step, e = (e + 1) % edgeCount) {
    // The walk begins on the start edge, so meeting it ends the loop only after the jump across
    // the fold.
    if (passed && e == start) break;
    const PaperMeshEdge& edge = edges[size_t(e)];
    if (fold.IsEdgeFromFolded(edge)) {
      PolylinePoint p = PolylinePoint::LineReflected(fold.halfPosition, fold.foldPerpEnd, edge.fromPoint);
      p.position += offset;
      AddPointToPolyline(out, p);
    }
    if (e == fold.fromEdgeIndex && !passed) {
      if (!ommitIntersections) {
        AddPointToPolyline(out, fold.fromIntersectionPoint);
        AddPointToPolyline(out, fold.toIntersectionPoint);
      }
      // The staying paper's edges are skipped: on from the edge where the flap comes back.
      e = fold.toEdgeIndex;
      passed = true;
    }
  }
  // Moves the last two points to the front without changing the order round the outline: C, B,
  // exit, entry, A becomes entry, A, C, B, exit. The size test is needed because end minus 2
  // requires two points.
  if (out.size() > 1) std::rotate(out.begin(), out.end() - 2, out.end());
}

PaperMeshDefinition::Outline PaperMeshDefinition::GetContourFoldBackPoints(int foldIndex) const {
  return FoldToPolylinePoints(*m_ContourEdges, *m_ContourFolds, foldIndex, {}, false);
}

PaperMeshDefinition::Outline PaperMeshDefinition::GetInternalFoldBackPoints(int foldIndex) const {
  return FoldToPolylinePoints(*m_InternalEdges, *m_InternalFolds, foldIndex, {}, false);
}

void PaperMeshDefinition::GetContourFoldBackPointsInto(int foldIndex, Outline& out) const {
  FoldToPolylinePointsInto(*m_ContourEdges, *m_ContourFolds, foldIndex, {}, false, out);
}

void PaperMeshDefinition::GetInternalFoldBackPointsInto(int foldIndex, Outline& out) const {
  FoldToPolylinePointsInto(*m_InternalEdges, *m_InternalFolds, foldIndex, {}, false, out);
}

PaperMeshDefinition::Outline PaperMeshDefinition::GetContourFoldShadowPoints(int foldIndex, float shadowOffset) const {
  Outline out;
  GetContourFoldShadowPointsInto(foldIndex, shadowOffset, out);
  return out;
}

// The flap outline goes into a borrowed list, so the offset step reads one list while writing
// another. The result is the shadow's outer ring, with the last colour component at 0.
void PaperMeshDefinition::GetContourFoldShadowPointsInto(int foldIndex, float shadowOffset, Outline& out) const {
  auto back = ListPool<PolylinePoint>::Get();
  FoldToPolylinePointsInto(*m_ContourEdges, *m_ContourFolds, foldIndex, {}, false, *back);
  GeometryUtils::OffsetEdgesInto(*back, shadowOffset, true, out);
  for (PolylinePoint& p : out) p.color = {255, 255, 255, 0};
  ListPool<PolylinePoint>::Release(back);
}

PaperMeshDefinition::Outline PaperMeshDefinition::GetInternalFoldShadowPoints(int foldIndex) const {
  Outline out;
  GetInternalFoldShadowPointsInto(foldIndex, out);
  return out;
}

// Reads the contour's edges and folds, not the internal ones, so the index counts contour folds.
// The points lie on the flap's own outline at full colour, against the offset ring that has its
// last component at 0.
void PaperMeshDefinition::GetInternalFoldShadowPointsInto(int foldIndex, Outline& out) const {
  FoldToPolylinePointsInto(*m_ContourEdges, *m_ContourFolds, foldIndex, {}, false, out);
  for (PolylinePoint& p : out) p.color = {255, 255, 255, 255};
}
