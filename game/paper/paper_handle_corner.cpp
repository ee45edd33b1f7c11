/*
 * Turns the drag of one sheet corner into offsets on its paper point and keeps the handle's grab
 * area, placement and flap outline in step with them. SetVisualHandleOffset writes the drawn
 * offset to the point; on release GetAdjustedOffset yields the whole-cell offset that
 * SetGameplayHandleOffset commits. The Retrieve methods go the other way, from the point back into
 * m_HandleOffset. The collider and the distance test rely on the rotation that UpdatePosition
 * sets.
 */
#include "game/paper/paper_handle_corner.h"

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

PF_REGISTER_TYPE(PaperHandleCorner, "Project.PaperHandleCorner", PaperHandle)

float PaperHandleCorner::foldAngle() const { return m_PaperPoint ? m_PaperPoint->internalAngle() : 0; }
// Without a manager the full wedge is 30 degrees, so foldMinAngle() and foldMaxAngle() lie 15
// degrees either side of the fold angle.
float PaperHandleCorner::wedgeWidth() const {
  PaperManager* paper = GlobalManagers::paperManager();
  return paper ? paper->handleCornerMinMaxAngle() : 30 * engine::Mathf::kDeg2Rad;
}

bool PaperHandleCorner::isGrabBlocked() const {
  PaperSheetUI* ui = m_PaperUI.Get();
  return PaperHandle::isGrabBlocked() || (ui && ui->IsCornerBlocked(m_PaperPointIndex));
}

// A corner folds only when no edge fold touches its point.
bool PaperHandleCorner::BlockedBy(bool visual) const {
  PaperPoint* p = m_PaperPoint;
  if (!p) return true;
  PaperPoint* prev = p->prev();
  PaperPoint* next = p->next();
  const bool has = visual ? p->hasVisualFold() : p->hasGameplayFold();
  const bool corner = visual ? p->isVisualCornerFold() : p->isGameplayCornerFold();
  // An edge fold keeps its offset on just one of its two ends, so this point can carry none while
  // an edge beside it is folded. Asking both neighbours about the edge they share with it catches
  // those folds.
  const bool prevNext = prev && (visual ? prev->isVisualNextEdgeFold() : prev->isGameplayNextEdgeFold());
  const bool nextPrev = next && (visual ? next->isVisualPrevEdgeFold() : next->isGameplayPrevEdgeFold());
  return !p->isConvex() || (has && !corner) || prevNext || nextPrev;
}

bool PaperHandleCorner::isPointVisualBlocked() const { return BlockedBy(true); }
bool PaperHandleCorner::isPointGameplayBlocked() const { return BlockedBy(false); }
// Only the negated blocked test: a flat convex corner with flat neighbours gives true as well.
bool PaperHandleCorner::isPointVisualFolded() const { return !BlockedBy(true); }

// Blends width into height by the cosine, then scales. A 6 by 4 sheet at a fold angle of 45
// degrees gives 6 - 2 * 0.707, about 4.59, and so about 6.54 cells.
float PaperHandleCorner::GetDefaultHandleDistance() const {
  const Vector2 size = sheetSize();
  return engine::Mathf::LerpUnclamped(size.x, size.y, std::fabs(std::cos(foldAngle()))) * 1.426416f;
}

void PaperHandleCorner::UpdateHoldingStateOfPaperPoints() {
  if (m_PaperPoint) m_PaperPoint->isBeingHolded = isHolding();
  SetColliderDirty();
}

float PaperHandleCorner::GetMaxDistance(const PaperSheetCollisions& solver,
                                        const PaperSheetCollisions::Polygons& obstacles, Vector2 offset) {
  return solver.GetMaxCornerDistance(m_PaperPointIndex, obstacles, m_DefaultFoldDistance, offset);
}

Vector2 PaperHandleCorner::GetAdjustedOffset() {
  const float m = SnappedMagnitude();
  const Vector2 snapped = MathUtils::AngleToDirInsideSquare(foldAngle()) * m;
  // Rounding can make the snapped offset longer than the drag, 2.6 becoming 3, so the limit is
  // worked out again for it. The limit may be fractional, hence the rounding at the end.
  const Vector2 limit = MathUtils::AngleToDir(foldAngle()) * GetHandleConstraints(snapped, true).circleRadius;
  Vector2 result;
  if (m > minFoldMagnitude()) result = snapped.SqrMagnitude() < limit.SqrMagnitude() ? snapped : limit;
  return MathUtils::Round(result);
}

void PaperHandleCorner::SetVisualHandleOffset(Vector2 offset) {
  if (m_PaperPoint) m_PaperPoint->SetVisualPositionOffset(offset);
  PaperHandle::SetVisualHandleOffset(offset);
}

void PaperHandleCorner::SetGameplayHandleOffset(Vector2Int offset) {
  if (m_PaperPoint) m_PaperPoint->SetGameplayPositionOffset(offset);
  PaperHandle::SetGameplayHandleOffset(offset);
}

void PaperHandleCorner::RetrieveHandleDataByVisual() {
  if (!m_PaperPoint) return;
  m_HandleStartPos = Vector2(m_PaperPoint->startPosition());
  m_HandleOffset = m_PaperPoint->visualPositionOffset();
}

void PaperHandleCorner::RetrieveHandleDataByGameplay() {
  if (!m_PaperPoint) return;
  m_HandleStartPos = Vector2(m_PaperPoint->startPosition());
  m_HandleOffset = Vector2(m_PaperPoint->gameplayPositionOffset());
}

void PaperHandleCorner::RestoreAndSetByVisuals() {
  RetrieveHandleDataByVisual();
  // A blocked corner clears only its own copy: the offset on the point may belong to an edge fold,
  // which writing zero there would undo. An unblocked one is rounded and written back.
  if (isPointVisualBlocked())
    m_HandleOffset = Vector2();
  else
    SetVisualHandleOffset(MathUtils::Round(m_HandleOffset));
  SetColliderDirty();
}

bool PaperHandleCorner::IsBlockedByOtherFoldByDistance() const {
  if (!m_PaperPoint || !paperSheet() || !paperSheet()->collisions()) return false;
  return std::fabs(GetPointToFoldDistance(m_PaperPoint->gameplayPosition())) <= 0.1f;
}

void PaperHandleCorner::UpdateCollider() {
  const float s = handleSize();
  const float min = minFoldMagnitude();
  auto* circle = dynamic_cast<engine::CircleCollider2D*>(m_Collider2D.Get());
  if (circle) {
    circle->radius = PaperLinks::SelectedPaperHandle() == this ? s * 1.5f : 0.0f;
    const Vector2 o = m_HandleOffset;
    // Slides the circle's centre from the fold direction to the direction against the offset as
    // the fold grows, without a jump: with a minimum of 1, an offset 0.25 long gives k = 0.25. A
    // zero offset has no direction of its own, but b then has no weight.
    const float k = engine::Mathf::Clamp01(o.Magnitude() / min);
    const Vector2 a = MathUtils::AngleToDirInsideSquare(foldAngle()) * 0.1f;
    const Vector2 b = MathUtils::AngleToDirInsideSquare(std::atan2(-o.y, -o.x)) * 0.1f;
    // The blend is in sheet axes while the collider's offset is in the handle's own, so the
    // handle's rotation is taken out.
    const engine::Vector3 local =
        transform().localRotation.Inverse() * engine::Vector3(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, 0);
    circle->offset = {local.x, local.y};
  }
  m_BlockedByOtherFold = !isFolded() && (isPointVisualBlocked() || IsBlockedByOtherFoldByDistance());
  PaperHandle::UpdateCollider();
}

void PaperHandleCorner::UpdatePosition() {
  const Vector2 p = handlePosition();
  transform().localPosition = engine::Vector3(p.x, p.y, 0);
  const Vector2 o = m_HandleOffset;
  const float angle = o.Magnitude() > minFoldMagnitude() ? std::atan2(-o.y, -o.x) : foldAngle();
  // The handle's own diagonal (1, 1) points along the angle, hence the 45 degrees taken off. A
  // fold angle of 45 gives rotation 0; an offset of (2, 2) gives -135 and rotation -180, facing
  // back to where the corner came from.
  transform().localRotation = engine::Quaternion::AboutZ(angle * engine::Mathf::kRad2Deg - 45.0f);
}

float PaperHandleCorner::GetWorldDistance(Vector2 worldPosition) const {
  if (!m_PaperPoint) return 0;
  const float s = handleSize();
  const engine::Vector3 world = transform().position();
  const engine::Vector3 turned = transform().rotation() * engine::Vector3(0.1f, 0.1f, 0);
  const Vector2 c(world.x + turned.x, world.y + turned.y);
  // Unfolded, the two arms run from the centre along the paper's edges; folded, the sign flips
  // them away from the neighbouring points.
  const float sg = isFolded() ? 1.0f : -1.0f;
  const Vector2 start(m_PaperPoint->startPosition());
  PaperPoint* next = m_PaperPoint->next();
  PaperPoint* prev = m_PaperPoint->prev();
  if (!next || !prev) return 0;
  const Vector2 e1 = (start - Vector2(next->startPosition())).Normalized() * (sg * s);
  const Vector2 e2 = (start - Vector2(prev->startPosition())).Normalized() * (sg * s);
  const Vector2 P = worldPosition;
  const float d1 = Vector2::Distance(P, MathUtils::ClosestPointOnLineSegment(c + e1, c, P));
  const float d2 = Vector2::Distance(P, MathUtils::ClosestPointOnLineSegment(c + e2, c, P));
  return std::min(d1, d2);
}

bool PaperHandleCorner::GetCornerFoldedPoints(std::array<Vector2, 5>& points, float maxDistance) const {
  if (!m_PaperPoint || !m_PaperPoint->prev() || !m_PaperPoint->next()) return false;
  const Vector2 P(m_PaperPoint->startPosition());
  points[0] = P + (Vector2(m_PaperPoint->prev()->startPosition()) - P).Normalized() * maxDistance;
  points[1] = points[2] = points[3] = P;
  points[4] = P + (Vector2(m_PaperPoint->next()->startPosition()) - P).Normalized() * maxDistance;
  PaperSheet* sheet = paperSheet();
  PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  const int fold = c ? c->GetVisualFoldIndexWithPointIndex(m_PaperPointIndex) : -1;
  if (fold < 0 || size_t(fold) >= c->visualCollisionFolds->size()) return false;
  const PaperCollisionFold& f = (*c->visualCollisionFolds)[size_t(fold)];
  points[3] = f.fromIntersectionPoint;
  points[2] = MathUtils::PointLineReflection(f.halfPosition, f.foldPerpEnd, P);
  points[1] = f.toIntersectionPoint;
  // A flap side of maxDistance or more uses up the whole length, so the outer point collapses onto
  // the cut. With maxDistance 1, a side of 0.6 is kept and the outer point stays 1 from the
  // unfolded corner.
  if ((points[3] - points[2]).Magnitude() >= maxDistance)
    points[3] = points[4] = points[2] + (points[3] - points[2]).Normalized() * maxDistance;
  if ((points[1] - points[2]).Magnitude() >= maxDistance)
    points[0] = points[1] = points[2] + (points[1] - points[2]).Normalized() * maxDistance;
  return true;
}

void PaperHandleCorner::ValidateComponents() {
  PaperHandle::ValidateComponents();
  if (!gameObject()->GetComponent<engine::CircleCollider2D>()) {
    auto* circle = gameObject()->AddComponent<engine::CircleCollider2D>();
    circle->radius = 0;
  }
  if (auto* c = gameObject()->GetComponent<engine::CircleCollider2D>()) {
    c->isTrigger = true;
    m_Collider2D = c;
  }
  MakeSureHighlighterExists<UIPaperHandleCornerHighlighter>();
}
