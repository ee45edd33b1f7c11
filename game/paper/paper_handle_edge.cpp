/*
 * Folds a whole edge of a sheet, though the offset is stored on only one of the edge's two points.
 * Which one carries it follows from the lean of m_HandleOffset along the edge, so activePoint()
 * and nonActivePoint() can swap during a drag, and the setters write the offset to one end and
 * zero to the other. Holding flags, notifications and the drag limit use the same pair.
 * UpdatePosition places the handle with the help of the mirrored edge that GetEdgeFoldedPoints
 * works out from the sheet's visual folds.
 */
#include "game/paper/paper_handle_edge.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/core/math_utils.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/paper/ui_paper_handle_highlighter.h"

using engine::Vector2;
using engine::Vector2Int;

PF_REGISTER_TYPE(PaperHandleEdge, "Project.PaperHandleEdge", PaperHandle)

PaperPoint* PaperHandleEdge::nextPoint() const { return m_PaperPoint ? m_PaperPoint->next() : nullptr; }

Vector2 PaperHandleEdge::endpointVector() const {
  PaperPoint* q = nextPoint();
  return m_PaperPoint && q ? Vector2(q->startPosition()) - Vector2(m_PaperPoint->startPosition()) : Vector2();
}

// An offset square to the edge goes to m_PaperPoint. On an edge from (0, 0) to (4, 0), the offset
// (1, 2) has dot 4 and picks the first point, while (-1, 2) has dot -4 and picks the next one.
PaperPoint* PaperHandleEdge::activePoint() const {
  return Vector2::Dot(m_HandleOffset, endpointVector()) >= 0 ? m_PaperPoint : nextPoint();
}

PaperPoint* PaperHandleEdge::nonActivePoint() const {
  return Vector2::Dot(m_HandleOffset, endpointVector()) >= 0 ? nextPoint() : m_PaperPoint;
}

// Follows the carrying end, so the value can change in mid-drag while handleIndex() stays fixed.
int PaperHandleEdge::paperPointIndex() const {
  PaperPoint* p = activePoint();
  return p ? p->index() : m_PaperPointIndex;
}

bool PaperHandleEdge::ContainsPaperIndex(int index) const {
  PaperPoint* a = activePoint();
  PaperPoint* n = nonActivePoint();
  return (a && a->index() == index) || (n && n->index() == index);
}

// Turns the point's bisector by 45 degrees, which is square to the edge when the point has a right
// angle: a bisector at 45 degrees gives 90.
float PaperHandleEdge::foldAngle() const {
  return m_PaperPoint ? m_PaperPoint->internalAngle() + engine::Mathf::kPi / 4 : 0;
}
float PaperHandleEdge::wedgeWidth() const {
  PaperManager* paper = GlobalManagers::paperManager();
  return paper ? paper->handleEdgeMinMaxAngle() : 15 * engine::Mathf::kDeg2Rad;
}

bool PaperHandleEdge::isGrabBlocked() const {
  PaperSheetUI* ui = m_PaperUI.Get();
  return PaperHandle::isGrabBlocked() || (ui && ui->IsEdgeBlocked(m_PaperPointIndex));
}

// An edge folds only when neither end carries a corner fold and neither neighbouring edge is
// folded; its own edge's fold does not block it.
bool PaperHandleEdge::BlockedBy(bool visual, bool testConvex) const {
  PaperPoint* p = m_PaperPoint;
  PaperPoint* q = nextPoint();
  if (!p || !q) return true;
  auto corner = [visual](PaperPoint* x) { return visual ? x->isVisualCornerFold() : x->isGameplayCornerFold(); };
  auto nextEdge = [visual](PaperPoint* x) {
    return x && (visual ? x->isVisualNextEdgeFold() : x->isGameplayNextEdgeFold());
  };
  auto prevEdge = [visual](PaperPoint* x) {
    return x && (visual ? x->isVisualPrevEdgeFold() : x->isGameplayPrevEdgeFold());
  };
  if (testConvex && (!p->isConvex() || !q->isConvex())) return true;
  // Each neighbouring edge is asked about from both of its ends, since an edge fold's offset sits
  // on just one of them.
  return corner(p) || corner(q) || nextEdge(q) || prevEdge(p) || nextEdge(p->prev()) || prevEdge(q->next());
}

bool PaperHandleEdge::isPointVisualBlocked() const { return BlockedBy(true, true); }
bool PaperHandleEdge::isPointGameplayBlocked() const { return BlockedBy(false, true); }
bool PaperHandleEdge::isPointVisualFolded() const { return !BlockedBy(true, false); }

// The sine picks the side the fold travels along: on a 6 by 4 sheet a fold angle of 90 degrees
// gives the height, 4, and an angle of 0 the width, 6.
float PaperHandleEdge::GetDefaultHandleDistance() const {
  const Vector2 size = sheetSize();
  return engine::Mathf::LerpUnclamped(size.x, size.y, std::fabs(std::sin(foldAngle())));
}

void PaperHandleEdge::UpdateHoldingStateOfPaperPoints() {
  if (PaperPoint* n = nonActivePoint()) n->isBeingHolded = isHolding();
  if (PaperPoint* a = activePoint()) a->isBeingHolded = isHolding();
  SetColliderDirty();
}

float PaperHandleEdge::GetMaxDistance(const PaperSheetCollisions& solver,
                                      const PaperSheetCollisions::Polygons& obstacles, Vector2 offset) {
  PaperPoint* a = activePoint();
  PaperPoint* n = nonActivePoint();
  if (!a || !n) return 0;
  return solver.GetMaxEdgeDistance(m_PaperPointIndex, a->index(), n->index(), obstacles, m_DefaultFoldDistance, offset);
}

Vector2 PaperHandleEdge::GetAdjustedOffset() {
  const float m = SnappedMagnitude();
  if (m <= minFoldMagnitude()) return {};
  // Not capped: the commit rounds it.
  return MathUtils::AngleToDirInsideSquare(foldAngle()) * m;
}

void PaperHandleEdge::SetVisualHandleOffset(Vector2 offset) {
  PaperPoint* p = m_PaperPoint;
  PaperPoint* q = nextPoint();
  if (p && q) {
    // Picked from the new offset, not from m_HandleOffset as activePoint() does. The other end is
    // cleared because a drag that swings past square to the edge changes carriers, and the old one
    // would otherwise keep its offset.
    PaperPoint* carrier = IsPredominantCurrentPoint(offset) ? p : q;
    PaperPoint* other = carrier == p ? q : p;
    carrier->SetVisualPositionOffset(offset);
    other->SetVisualPositionOffset(Vector2());
  }
  PaperHandle::SetVisualHandleOffset(offset);
}

void PaperHandleEdge::SetGameplayHandleOffset(Vector2Int offset) {
  // The ends come from m_HandleOffset, not from the argument, so the handle's offset must already
  // lean the way the committed one does.
  PaperPoint* a = activePoint();
  PaperPoint* n = nonActivePoint();
  if (a && n) {
    a->SetGameplayPositionOffset(offset);
    n->SetGameplayPositionOffset(Vector2Int());
  }
  PaperHandle::SetGameplayHandleOffset(offset);
}

void PaperHandleEdge::NotifyChangePaperPoint() {
  PaperManager* paper = GlobalManagers::paperManager();
  PaperPoint* a = activePoint();
  PaperPoint* n = nonActivePoint();
  if (!paper || !a || !n) {
    if (PaperSheet* sheet = paperSheet()) sheet->UpdateGameplayColliders();
    return;
  }
  // Both indices are read before the first notification, so the second still names the other end
  // whatever the first call sets off.
  const int active = a->index(), other = n->index();
  paper->NotifyChangePaperPoint(paperSheet(), active);
  paper->NotifyChangePaperPoint(paperSheet(), other);
}

void PaperHandleEdge::NotifyVisualChangePaperPoint() {
  PaperManager* paper = GlobalManagers::paperManager();
  PaperPoint* a = activePoint();
  PaperPoint* n = nonActivePoint();
  if (!paper || !a || !n) return;
  const int active = a->index(), other = n->index();
  paper->NotifyVisualChangePaperPoint(paperSheet(), active);
  paper->NotifyVisualChangePaperPoint(paperSheet(), other);
}

void PaperHandleEdge::RetrieveHandleDataByVisual() {
  PaperPoint* p = m_PaperPoint;
  PaperPoint* q = nextPoint();
  if (!p || !q) return;
  // The handle rests at the middle of the edge, (2, 0) for ends (0, 0) and (4, 0). The offset is
  // read from the next point when that one shows the edge fold, otherwise from the first.
  m_HandleStartPos = Vector2(p->startPosition()) + endpointVector() / 2;
  m_HandleOffset = q->isVisualPrevEdgeFold() ? q->visualPositionOffset() : p->visualPositionOffset();
}

void PaperHandleEdge::RetrieveHandleDataByGameplay() {
  PaperPoint* p = m_PaperPoint;
  PaperPoint* q = nextPoint();
  if (!p || !q) return;
  m_HandleStartPos = Vector2(p->startPosition()) + endpointVector() / 2;
  m_HandleOffset = Vector2(q->isVisualPrevEdgeFold() ? q->gameplayPositionOffset() : p->gameplayPositionOffset());
}

void PaperHandleEdge::RestoreAndSetByVisuals() {
  RetrieveHandleDataByVisual();
  // A blocked edge zeroes its own copy, as the offset found may belong to a corner fold at one
  // end. Unlike the corner handle, nothing is rounded or written back to the points.
  if (isPointVisualBlocked()) m_HandleOffset = Vector2();
  SetColliderDirty();
}

bool PaperHandleEdge::IsBlockedByOtherFoldByDistance() const {
  PaperPoint* q = nextPoint();
  if (!m_PaperPoint || !q || !paperSheet() || !paperSheet()->collisions()) return false;
  return std::fabs(GetSegmentToFoldDistance(Vector2(m_PaperPoint->startPosition()), Vector2(q->startPosition()))) <=
         0.1f;
}

void PaperHandleEdge::UpdateCollider() {
  const float s = handleSize();
  auto* capsule = dynamic_cast<engine::CapsuleCollider2D*>(m_Collider2D.Get());
  if (capsule) {
    const float length = endpointVector().Magnitude();
    // Local x points along the fold and local y along the edge: with a handle size of 0.5 and an
    // edge of 4 the capsule is 1 by 3.5.
    capsule->size = PaperLinks::SelectedPaperHandle() == this ? Vector2(2 * s, length - s) : Vector2();
    const Vector2 o = m_HandleOffset;
    const float k = engine::Mathf::Clamp01(o.Magnitude() / minFoldMagnitude());
    const Vector2 a = MathUtils::AngleToDirInsideSquare(foldAngle()) * 0.1f;
    const Vector2 b = MathUtils::AngleToDirInsideSquare(std::atan2(-o.y, -o.x)) * 0.1f;
    const engine::Vector3 local =
        transform().localRotation.Inverse() * engine::Vector3(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, 0);
    capsule->offset = Vector2(local.x, local.y) + Vector2(0.001f, 0.001f);
  }
  m_BlockedByOtherFold = !isFolded() && IsBlockedByOtherFoldByDistance();
  PaperHandle::UpdateCollider();
}

void PaperHandleEdge::UpdatePosition() {
  PaperPoint* p = m_PaperPoint;
  PaperPoint* q = nextPoint();
  if (!p || !q) return;
  const Vector2 o = m_HandleOffset;
  Vector2 start, end;
  bool isIntersection = false;
  GetEdgeFoldedPoints(start, end, isIntersection);
  Vector2 position = (Vector2(p->startPosition()) + o + Vector2(q->startPosition()) + o) / 2;
  if (isIntersection) {
    // The folded edge crossing the handle's own path from its start to twice its offset.
    const Vector2 a2 = m_HandleStartPos + o * 2, b2 = m_HandleStartPos;
    // Solves start + r * t = a2 + sv * u, with t along the folded edge and u along the path. Both
    // must lie within 0 to 1, give or take rounding; parallel lines, or a zero offset, have d = 0
    // and keep the shifted middle.
    const Vector2 r = end - start, sv = b2 - a2;
    const float d = MathUtils::Cross(r, sv);
    if (d != 0) {
      const float t = MathUtils::Cross(a2 - start, sv) / d, u = MathUtils::Cross(a2 - start, r) / d;
      const float eps = 1e-5f;
      if (t >= -eps && t <= 1 + eps && u >= -eps && u <= 1 + eps) position = start + r * t;
    }
  }
  transform().localPosition = engine::Vector3(position.x, position.y, 0);
  const bool folding = q->isVisualPrevEdgeFold() || p->isVisualNextEdgeFold();
  const float angle = folding ? std::atan2(-o.y, -o.x) : foldAngle();
  transform().localRotation = engine::Quaternion::AboutZ(angle * engine::Mathf::kRad2Deg);
}

float PaperHandleEdge::GetWorldDistance(Vector2 worldPosition) const {
  PaperPoint* q = nextPoint();
  if (!m_PaperPoint || !q) return 0;
  const float s = handleSize();
  const engine::Vector3 world = transform().position();
  const engine::Vector3 turned = transform().rotation() * engine::Vector3(0.1f, 0, 0);
  const Vector2 c(world.x + turned.x, world.y + turned.y);
  const Vector2 e = Vector2(m_PaperPoint->startPosition()) - Vector2(q->startPosition());
  // Takes one handle size off each end but keeps at least one in all: with size 0.5, an edge of 4
  // gives 3 and an edge of 1 gives 0.5.
  const float len = std::max(s, e.Magnitude() - 2 * s);
  const Vector2 v = e.Normalized() * len;
  return Vector2::Distance(worldPosition, MathUtils::ClosestPointOnLineSegment(c + v / 2, c - v / 2, worldPosition));
}

bool PaperHandleEdge::GetEdgeFoldedPoints(Vector2& start, Vector2& end, bool& isIntersection) const {
  // Stays true on the early returns, so UpdatePosition, which ignores the return value, still
  // tries the crossing with the ends filled in so far.
  isIntersection = true;
  PaperPoint* p = m_PaperPoint;
  PaperPoint* q = nextPoint();
  if (!p || !q) return false;
  const Vector2 o = m_HandleOffset;
  const Vector2 si(p->startPosition()), sj(q->startPosition());
  const float a = Vector2::Dot(o, endpointVector());
  start = a >= 0 ? si : sj;
  end = a >= 0 ? sj : si;
  if (o.SqrMagnitude() <= 0.001f) {
    start += o;
    end += o;
    return false;
  }
  PaperSheet* sheet = paperSheet();
  PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  PaperPoint* active = activePoint();
  const int fold = c && active ? c->GetVisualFoldIndexWithPointIndex(active->index()) : -1;
  if (fold < 0 || size_t(fold) >= c->visualCollisionFolds->size()) return false;
  const PaperCollisionFold& f = (*c->visualCollisionFolds)[size_t(fold)];
  const float L = (start - end).Magnitude();
  // Rounding can push the dot of two unit vectors just past 1, where acos gives NaN, hence the
  // clamp.
  const float cosAlpha =
      std::clamp(Vector2::Dot((f.foldPerpEnd - f.halfPosition).Normalized(), (start - end).Normalized()), -1.0f, 1.0f);
  const float alpha = std::acos(cosAlpha);
  const Vector2 se = start - end;
  const float base = std::atan2(se.y, se.x);
  start += o;
  // Mirroring in the fold line turns the edge by twice the angle between them: 10 degrees becomes
  // a turn of 20, and a fold parallel to the edge only shifts it by the offset.
  end = start - MathUtils::AngleToDir(2 * alpha + base) * L;
  isIntersection = false;
  // When the fold line crosses the edge itself, the mirrored far end lands on the other side of
  // the edge's line from the carrier. The part past the crossing stays flat, so the folded edge is
  // cut there: at the from-intersection when the first point carries the fold, at the
  // to-intersection when the next one does.
  if (MathUtils::Cross(sj - end, si - end) > 0) {
    end = a >= 0 ? f.fromIntersectionPoint : f.toIntersectionPoint;
    isIntersection = true;
  }
  return true;
}

void PaperHandleEdge::ValidateComponents() {
  PaperHandle::ValidateComponents();
  if (!gameObject()->GetComponent<engine::CapsuleCollider2D>()) {
    auto* capsule = gameObject()->AddComponent<engine::CapsuleCollider2D>();
    capsule->size = Vector2();
  }
  if (auto* c = gameObject()->GetComponent<engine::CapsuleCollider2D>()) {
    c->isTrigger = true;
    m_Collider2D = c;
  }
  MakeSureHighlighterExists<UIPaperHandleEdgeHighlighter>();
}
