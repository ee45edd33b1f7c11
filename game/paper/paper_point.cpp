/*
 * Holds one vertex's fold state and decides what kind of fold an offset makes. The sheet registers
 * the point, then InitInfo caches both neighbours and derives convexity and the inward bisector
 * from the start positions. Both offset setters rely on that angle, so they must come after
 * InitInfo: they replace an offset that points away from the paper with zero, then let Classify
 * work out the flags of that one solution.
 */
#include "game/paper/paper_point.h"

#include <cmath>

#include "engine/base/log.h"
#include "game/core/math_utils.h"
#include "game/paper/paper_sheet.h"

using engine::Vector2;
using engine::Vector2Int;

void PaperPoint::DeclareFields(engine::Fields<PaperPoint>& f) {
  f.Add("m_StartPosition", &PaperPoint::m_StartPosition);
  f.Add("shadowOffset", &PaperPoint::shadowOffset);
}

PaperPoint* PaperPoint::Neighbour(PaperPoint*& cache, int step) {
  // A failed lookup leaves the cache null, so the next call asks the sheet again. A found pointer
  // aims into the sheet's point array and is kept until RegisterPaperSheet or InitInfo clears it.
  if (!cache && m_PaperSheet) cache = m_PaperSheet->GetPointAt(m_Index + step);
  return cache;
}

PaperPoint* PaperPoint::prev() { return Neighbour(m_PrevPoint, -1); }
PaperPoint* PaperPoint::next() { return Neighbour(m_NextPoint, 1); }

Vector2 PaperPoint::visualPositionHalfOffset() const {
  return Vector2(m_StartPosition) + m_VisualPositionOffset / 2.0f -
         m_VisualPositionOffset.Normalized() * kVisualHalfOffsetPullBack;
}

Vector2 PaperPoint::gameplayPositionHalfOffset() const {
  Vector2 offset(m_GameplayPositionOffset);
  return Vector2(m_StartPosition) + offset / 2.0f - offset.Normalized() * kGameplayHalfOffsetPullBack;
}

void PaperPoint::RegisterPaperSheet(PaperSheet* sheet, int index) {
  m_PaperSheet = sheet;
  m_Index = index;
  // The cache may point into another array (the point was copied) or at old neighbours.
  m_PrevPoint = m_NextPoint = nullptr;
}

void PaperPoint::InitInfo() {
  if (!m_PaperSheet) engine::Log::Warning("Paper Point has no paper sheet assigned, maybe a memory leak?");
  m_PrevPoint = m_NextPoint = nullptr;
  prev();
  next();
  CalculateAngleInfo();
}

void PaperPoint::CalculateAngleInfo() {
  if (!m_PrevPoint || !m_NextPoint) {
    // No neighbours to measure against: the vertex cannot fold.
    m_Convex = false;
    m_InternalAngle = 0;
    return;
  }
  Vector2 start(m_StartPosition), nextStart(m_NextPoint->m_StartPosition), prevStart(m_PrevPoint->m_StartPosition);
  Vector2 a = (start - nextStart).Normalized();
  Vector2 b = (start - prevStart).Normalized();
  // For start (5,5), next (-5,5) and prev (5,-5), a is (1,0), b is (0,1) and the cross product is
  // -10: convex, with bisector (-1,-1) at -135 degrees. A reflex vertex takes a + b instead, so
  // the angle points into the paper either way. This test expects counter-clockwise points.
  m_Convex = MathUtils::Cross(a, prevStart - nextStart) < 0;
  Vector2 bisector = m_Convex ? -a - b : a + b;
  m_InternalAngle = std::atan2(bisector.y, bisector.x);
}

Vector2 PaperPoint::InwardDirection() const { return {std::cos(m_InternalAngle), std::sin(m_InternalAngle)}; }

PaperPoint::FoldFlags PaperPoint::Classify(float towardPaper, Vector2 n) {
  FoldFlags flags;
  if (!(towardPaper > 0) || !m_Convex) {
    // A reflex vertex keeps its offset but never folds; has stays false with it.
    return flags;
  }
  flags.has = true;
  // s is the sine of the angle between the offset and the bisector, so up to 30 degrees off it
  // counts as a corner fold. At the corner (5,5) above, offset (-2,-2) gives s = 0, a corner;
  // (-2,0) gives about 0.71, an edge. That offset runs along the next edge (dot 1) and square to
  // the previous one (dot 0), so only prevEdge is set.
  float s = n.x * std::sin(m_InternalAngle) - n.y * std::cos(m_InternalAngle);
  flags.corner = std::fabs(s) <= 0.5f;
  flags.edge = !flags.corner;
  PaperPoint* nextPoint = next();
  PaperPoint* prevPoint = prev();
  if (flags.edge && nextPoint && prevPoint) {
    Vector2 start(m_StartPosition);
    Vector2 alongNext = (Vector2(nextPoint->m_StartPosition) - start).Normalized();
    Vector2 alongPrev = (start - Vector2(prevPoint->m_StartPosition)).Normalized();
    flags.nextEdge = std::fabs(Vector2::Dot(n, alongNext)) <= 0.7f;
    flags.prevEdge = std::fabs(Vector2::Dot(n, alongPrev)) <= 0.7f;
  }
  return flags;
}

void PaperPoint::SetGameplayPositionOffset(Vector2Int offset) {
  Vector2 inward = InwardDirection();
  if (Vector2::Dot(Vector2(offset), inward) < 0) offset = Vector2Int::zero();
  m_GameplayPositionOffset = offset;
  Vector2 n = MathUtils::Normalized(offset);
  m_GameplayFold = Classify(Vector2::Dot(Vector2(offset), inward), n);
}

void PaperPoint::SetVisualPositionOffset(Vector2 offset) {
  Vector2 inward = InwardDirection();
  if (Vector2::Dot(offset, inward) < 0) offset = Vector2::zero();
  m_VisualPositionOffset = offset;
  // The direction decides, so a vanishing offset (normalised to zero) is no fold.
  Vector2 n = offset.Normalized();
  m_VisualFold = Classify(Vector2::Dot(n, inward), n);
  if (m_PaperSheet) m_PaperSheet->SetMeshDirty();
}
