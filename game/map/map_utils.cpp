/*
 * Converts between the forms in which the paper map stores places and turns: cells to scene
 * positions, rotations to cell shifts, directions to vectors and flags, and positions on a sheet's
 * back to where they land across a fold. Nothing is cached here; managers and sheets are looked up
 * on each call, and a missing one gives an unshifted or unreflected result. The fold lookups share
 * one path: node to section, sheet, collisions, fold index, then reflection. Gameplay and visual
 * folds are separate lists, so an index found in one must not be used in the other.
 */
#include "game/map/map_utils.h"

#include <cmath>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

using engine::Mathf;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

namespace {
// Distance from the centre of a unit cell to a corner, the square root of 0.5.
constexpr float kHalfDiagonal = 0.70710677f;
}

// ---- Scene positions -------------------------------------------------------------------------

Vector3 MapUtils::GetWorldNodePosition(Vector2 p, WorldSide side, PaperSheet* sheet) {
  // A sheet is looked up just for the Paper side, and its local z is kept so the result lies at
  // the sheet's depth.
  if (side == WorldSide::Paper) {
    if (!sheet) sheet = GetPaperSheetByNodePosition(p);
    if (!sheet) return {p.x, p.y, 0};
    const Vector3 local = sheet->transform().localPosition;
    return {p.x + local.x, p.y + local.y, local.z};
  }
  PaperManager* paper = GlobalManagers::paperManager();
  // Every side that is neither Paper nor Back takes the front offset. Without a paper manager the
  // offset is zero.
  const Vector2Int offset =
      paper ? paper->GetPaperSideOffset(side == WorldSide::Back ? PaperSide::Back : PaperSide::Front) : Vector2Int();
  return {p.x + float(offset.x), p.y + float(offset.y), 0};
}

// Cell n spans n to n + 1, so taking off half a cell lets plain rounding find the cell: (3.7, 2.2)
// becomes (3.2, 1.7), which rounds to cell (3, 2).
Vector2 MapUtils::GetMapSidePosition(Vector3 w) { return {w.x - 0.5f, w.y - 0.5f}; }

// Null when there is no level manager, no section at the position or no sheet on the section, so
// callers have to test the result.
PaperSheet* MapUtils::GetPaperSheetByNodePosition(Vector2 position) {
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionReference* section = levels ? levels->sections().GetByNodePosition(position) : nullptr;
  return section ? section->paperSheet() : nullptr;
}

// ---- Turns -----------------------------------------------------------------------------------

Vector2 MapUtils::RotateNodePosition(Vector2 p, float r) {
  // Seen from the centre, the lower-left corner lies at 5/4 pi, so r is added to that angle. With
  // r = 0 the corner comes back to p; with r = pi / 2 the angle is 7/4 pi and the result is p +
  // (1, 0).
  const float a = r + Mathf::kPi + Mathf::kPi / 4;
  return p + MathUtils::halfDirOne + Vector2(std::cos(a), std::sin(a)) * kHalfDiagonal;
}

Vector2 MapUtils::RotateNodePosition(Vector2 p, float r, bool flipX) {
  Vector2 q = RotateNodePosition(p, r);
  // A flipped cell is anchored at its other bottom corner, one unit along the turned x axis: p +
  // (1, 0) for r = 0 and p + (1, 1) for r = pi / 2.
  if (flipX) q += Vector2(std::cos(r), std::sin(r));
  return q;
}

// The whole-cell shift of a turned cell at the origin, (1, 1) for r = pi. Rounding removes the
// small errors of sine and cosine.
Vector2Int MapUtils::WorldRotationOffset(float r) { return MathUtils::RoundToInt(RotateNodePosition({0, 0}, r)); }

// 135 is 1.5 quarters and gives 180, while 45 is 0.5 quarters and gives 0.
float MapUtils::RoundDegreesToQuarterTurn(float degrees) { return Mathf::Round(degrees / 90.0f) * 90.0f; }

// ---- Directions ------------------------------------------------------------------------------

MapNodeDirection MapUtils::AngleToNodeDir(float radians) {
  // If both components round to nonzero values the vector matches no direction, and the result is
  // None.
  return VectorIntToNodeDir(MathUtils::RoundToInt(MathUtils::AngleToDirInsideSquare(radians)));
}

// Matches exact unit steps with y pointing up. Longer or diagonal vectors such as (0, 2) or (1, 1)
// are not reduced to a direction but give None.
MapNodeDirection MapUtils::VectorIntToNodeDir(Vector2Int v) {
  if (v == Vector2Int(0, 1)) return MapNodeDirection::Up;
  if (v == Vector2Int(0, -1)) return MapNodeDirection::Down;
  if (v == Vector2Int(-1, 0)) return MapNodeDirection::Left;
  if (v == Vector2Int(1, 0)) return MapNodeDirection::Right;
  return MapNodeDirection::None;
}

Vector2Int MapUtils::NodeDirToVectorInt(MapNodeDirection d) {
  switch (d) {
    case MapNodeDirection::Up: return {0, 1};
    case MapNodeDirection::Down: return {0, -1};
    case MapNodeDirection::Left: return {-1, 0};
    case MapNodeDirection::Right: return {1, 0};
    // None becomes the zero vector, which VectorIntToNodeDir turns back into None.
    default: return {0, 0};
  }
}

Vector2Int MapUtils::NodeDirToVectorInt(MapNodeDiagonalDirection d) {
  switch (d) {
    case MapNodeDiagonalDirection::UpLeft: return {-1, 1};
    case MapNodeDiagonalDirection::UpRight: return {1, 1};
    case MapNodeDiagonalDirection::DownLeft: return {-1, -1};
    case MapNodeDiagonalDirection::DownRight: return {1, -1};
    default: return {0, 0};
  }
}

MapNodeDiagonalDirection MapUtils::VectorIntToNodeDiagonalDir(Vector2Int v) {
  if (v == Vector2Int(-1, 1)) return MapNodeDiagonalDirection::UpLeft;
  if (v == Vector2Int(1, 1)) return MapNodeDiagonalDirection::UpRight;
  if (v == Vector2Int(-1, -1)) return MapNodeDiagonalDirection::DownLeft;
  if (v == Vector2Int(1, -1)) return MapNodeDiagonalDirection::DownRight;
  return MapNodeDiagonalDirection::None;
}

MapNodeDirection MapUtils::InvertNodeDir(MapNodeDirection d) {
  switch (d) {
    case MapNodeDirection::Up: return MapNodeDirection::Down;
    case MapNodeDirection::Down: return MapNodeDirection::Up;
    case MapNodeDirection::Left: return MapNodeDirection::Right;
    case MapNodeDirection::Right: return MapNodeDirection::Left;
    default: return MapNodeDirection::None;
  }
}

// For callers that know the direction is set; where None can occur, TryGetEdgeKey reports it
// without an exception.
MapEdge::EdgeKey MapUtils::GetEdgeKey(Vector2Int p, MapNodeDirection d) {
  MapEdge::EdgeKey key;
  if (!TryGetEdgeKey(p, d, key)) throw std::invalid_argument("Node direction is None");
  return key;
}

MapNodeDirectionFlag MapUtils::FlipMapNodeDirections(MapNodeDirectionFlag set, bool horizontal, bool vertical) {
  using F = MapNodeDirectionFlag;
  // The tests read the untouched input while the result is built in out, so a set holding both Up
  // and Down swaps them instead of losing one. Left and Up flipped horizontally give Right and Up.
  auto has = [set](F f) { return Overlaps(set, f); };
  F out = F::None;
  if (has(F::Up)) out |= vertical ? F::Down : F::Up;
  if (has(F::Down)) out |= vertical ? F::Up : F::Down;
  if (has(F::Left)) out |= horizontal ? F::Right : F::Left;
  if (has(F::Right)) out |= horizontal ? F::Left : F::Right;
  return out;
}

MapNodeDirectionFlag MapUtils::RotateMapNodeDirections(MapNodeDirectionFlag set, float radians) {
  using F = MapNodeDirectionFlag;
  // Rounds to the nearest quarter turn and drops full circles: 5/2 pi is 5 quarters and leaves 1.
  int k = Mathf::RoundToInt(radians / (Mathf::kPi / 2)) % 4;  // the sign of the dividend: -3 to 3
  if (k == 0) return set;
  // A clockwise turn becomes the matching number of counter-clockwise ones: -pi / 2 gives k = -1,
  // then 3, and three steps take Up to Right.
  if (k < 0) k += 4;
  // One quarter turn counter-clockwise: Up -> Left -> Down -> Right -> Up.
  auto turn = [](F f) {
    switch (f) {
      case F::Up: return F::Left;
      case F::Left: return F::Down;
      case F::Down: return F::Right;
      default: return F::Up;
    }
  };
  F out = F::None;
  // Each member is turned from its own start value and collected in a new set, so a direction that
  // was already turned is not turned again.
  for (F f : {F::Up, F::Down, F::Left, F::Right}) {
    if (!Overlaps(set, f)) continue;
    F g = f;
    for (int i = 0; i < k; ++i) g = turn(g);
    out |= g;
  }
  return out;
}

// ---- Axes ------------------------------------------------------------------------------------

void MapUtils::GetDirectionsFromNodeAxis(MapNodeAxis axis, float& v, float& h, bool& forward) {
  // The outputs are reset first because the cases set just what differs; an axis without a case
  // leaves 0, 0 and false.
  forward = false;
  v = h = 0;
  switch (axis) {
    case MapNodeAxis::HorizontalNVertical:
      v = 1;
      h = 1;
      break;
    // Horizontal gives the same values as BackRight, and Vertical the same as BackUp, so
    // GetNodeAxisFromDirections returns the Back form for them and not the original axis.
    case MapNodeAxis::Horizontal:
    case MapNodeAxis::BackRight: h = 1; break;
    case MapNodeAxis::Vertical:
    case MapNodeAxis::BackUp: v = 1; break;
    case MapNodeAxis::ForwardUp:
      v = 1;
      forward = true;
      break;
    case MapNodeAxis::ForwardDown:
      v = -1;
      forward = true;
      break;
    case MapNodeAxis::BackDown: v = -1; break;
    case MapNodeAxis::BackLeft: h = -1; break;
    case MapNodeAxis::ForwardRight:
      h = 1;
      forward = true;
      break;
    case MapNodeAxis::ForwardLeft:
      h = -1;
      forward = true;
      break;
  }
}

MapNodeAxis MapUtils::GetNodeAxisFromDirections(float v, float h, bool forward) {
  // The cross component may stray up to 0.1, but the main one needs just the right sign. If both
  // are tiny and positive, the order of the tests decides: forward gives ForwardUp, otherwise
  // BackRight. Two zeros match no test and reach the fallback.
  auto small = [](float x) { return std::fabs(x) <= 0.1f; };
  if (v > 0 && small(h) && forward) return MapNodeAxis::ForwardUp;
  if (small(v) && h > 0 && !forward) return MapNodeAxis::BackRight;
  if (v < 0 && small(h) && forward) return MapNodeAxis::ForwardDown;
  if (h < 0 && small(v) && !forward) return MapNodeAxis::BackLeft;
  if (v > 0 && small(h) && !forward) return MapNodeAxis::BackUp;
  if (small(v) && h > 0 && forward) return MapNodeAxis::ForwardRight;
  if (v < 0 && small(h) && !forward) return MapNodeAxis::BackDown;
  if (small(v) && h < 0 && forward) return MapNodeAxis::ForwardLeft;
  return MapNodeAxis::HorizontalNVertical;
}

// ---- Rectangles ------------------------------------------------------------------------------

namespace {
void CornersInto(Vector2 c, Vector2 size, float margin, std::vector<Vector2>& points) {
  // The margin is spread over both sides: a width of 2 with margin 0.2 has a half extent of 1.1,
  // so each side moves out by 0.1.
  const float hx = (size.x + margin) / 2, hy = (size.y + margin) / 2;
  points.clear();
  points.push_back({c.x + hx, c.y + hy});
  points.push_back({c.x - hx, c.y + hy});
  points.push_back({c.x - hx, c.y - hy});
  points.push_back({c.x + hx, c.y - hy});
}
}  // namespace

void MapUtils::RectToPolyline(const engine::Rect& r, std::vector<Vector2>& points, float margin) {
  CornersInto(r.center(), r.size(), margin, points);
}

void MapUtils::RectIntToPolyline(const engine::RectInt& r, std::vector<Vector2>& points, float margin) {
  // The whole-number size is converted before it is halved, so a width of 3 keeps its half extent
  // of 1.5.
  CornersInto(r.center(), Vector2(float(r.width), float(r.height)), margin, points);
}

// ---- Back nodes on the paper -----------------------------------------------------------------

namespace {
// Null when there is no sheet under the node or the sheet has no collisions; the callers then
// leave the position or rotation as it is.
PaperSheetCollisions* CollisionsUnder(Vector2 node) {
  PaperSheet* sheet = MapUtils::GetPaperSheetByNodePosition(node);
  return sheet ? sheet->collisions() : nullptr;
}
}  // namespace

namespace {
// The gameplay twin of both position kinds: whole cells stay whole, float positions stay unrounded.
template <class Position>
auto PaperGameplay(const Position& p, int& foldIndex) -> decltype(p.nodePosition) {
  // Set before the early returns, so -1 reliably tells the caller that nothing was reflected.
  foldIndex = -1;
  if (!p.isBackPosition()) return p.nodePosition;
  PaperSheetCollisions* c = CollisionsUnder(Vector2(p.nodePosition));
  if (!c) return p.nodePosition;
  // GetWorldRotation passes the same -0.1 for a node. The two must stay alike, or an object's
  // position and rotation could come from different folds.
  foldIndex = c->GetGameplayFoldIndexOfBackNodePosition(p.nodePosition, -0.1f);
  return foldIndex != -1 ? c->ReflectGameplayFoldNodePosition(p.nodePosition, foldIndex) : p.nodePosition;
}
}  // namespace

Vector2Int MapUtils::GetPaperGameplayNodePosition(const MapPosition& p, int& foldIndex) {
  return PaperGameplay(p, foldIndex);
}

Vector2 MapUtils::GetPaperGameplayNodePosition(const VisualMapPosition& p, int& foldIndex) {
  return PaperGameplay(p, foldIndex);
}

Vector2Int MapUtils::GetPaperVisualNodePosition(const MapPosition& p, int& foldIndex) {
  foldIndex = -1;
  if (!p.isBackPosition()) return p.nodePosition;
  PaperSheetCollisions* c = CollisionsUnder(Vector2(p.nodePosition));
  if (!c) return p.nodePosition;
  // Searches the visual folds, with 0.1 where the gameplay lookup has -0.1. GetPaperVisualPosition
  // makes the same search, so both report the same fold for one position and differ just in how
  // they reflect it.
  foldIndex = c->GetVisualFoldIndexOfBackNodePosition(Vector2(p.nodePosition), 0.1f);
  return foldIndex != -1 ? c->ReflectVisualFoldNodePosition(p.nodePosition, foldIndex) : p.nodePosition;
}

Vector2 MapUtils::GetPaperVisualPosition(const MapPosition& p, int& foldIndex) {
  foldIndex = -1;
  const Vector2 node(p.nodePosition);
  if (!p.isBackPosition()) return node;
  PaperSheetCollisions* c = CollisionsUnder(node);
  if (!c) return node;
  foldIndex = c->GetVisualFoldIndexOfBackNodePosition(node, 0.1f);
  return foldIndex != -1 ? c->ReflectVisualFoldPosition(node, foldIndex) : node;
}

float MapUtils::GetWorldRotation(const MapTransform& t) {
  const MapManager* map = GlobalManagers::mapManager();
  const MapTransform* player = map ? map->playerTransform() : nullptr;
  // A missing map manager or player counts as no rotation. The sum is not wrapped, so the result
  // may exceed a full circle.
  float r = (player ? player->visualRotation() : 0.0f) + t.visualRotation();
  if (!t.mapPosition().isBackPosition()) return r;
  const Vector2Int node = t.mapPosition().nodePosition;
  PaperSheetCollisions* c = CollisionsUnder(Vector2(node));
  if (!c) return r;
  // An index of -1 fails the range test below, and the rotation stays as it is. A fold at angle pi
  // / 4 adds pi / 2 + pi, which is 3/2 pi.
  const int f = c->GetGameplayFoldIndexOfBackNodePosition(node, -0.1f);
  // The index came from the gameplay folds: its angle is read there too.
  if (f >= 0 && f < int(c->gameplayCollisionFolds->size()))
    r += 2 * (*c->gameplayCollisionFolds)[size_t(f)].foldAngle() + Mathf::kPi;
  return r;
}

void MapUtils::TransformByVisualFold(MapTransform& t, const MapTransform& ref, const PaperSheetCollisions& c,
                                     int foldIndex) {
  // Both checks come before the first change to t, so a rejected call logs an error and leaves t
  // as it was.
  if (!ref.mapPosition().isPaperPosition()) {
    engine::Log::Error("Trying to transform fold with {0} no set in side {1}", "MapTransform",
                       ToString(ref.mapPosition().worldSide));
    return;
  }
  if (foldIndex < 0 || foldIndex >= int(c.visualCollisionFolds->size())) {
    engine::Log::Error("Trying to transform fold with {0} across fold {1}, which the sheet does not have",
                       "MapTransform", foldIndex);
    return;
  }
  const float foldAngle = (*c.visualCollisionFolds)[size_t(foldIndex)].foldAngle();
  t.SetUseVisualPosition(true);
  t.SetVisualNodePosition(c.ReflectVisualFoldNodePosition(ref.visualNodePosition(), foldIndex));
  // The cell comes from the reflected reference, but t keeps its own side.
  t.SetMapPosition(
      {c.ReflectVisualFoldNodePosition(ref.mapPosition().nodePosition, foldIndex), t.mapPosition().worldSide});
  // Mirroring a direction r across a line at foldAngle gives 2 foldAngle - r. The extra pi belongs
  // to the flip set below, since a flipped x axis points the opposite way. With r = 0 and a fold
  // at pi / 2 the result is 2 pi: the image stands upright and is just flipped. Rotation and flip
  // must therefore change together.
  t.SetRotationRounded(Mathf::kPi - ref.rotationRounded() + 2 * foldAngle);
  t.SetVisualRotation(Mathf::kPi - ref.visualRotation() + 2 * foldAngle);
  t.SetFlipX(!ref.flipX());
}
