/*
 * Keeps two placements of a grid object, the logical one and the drawn one, and writes whichever
 * m_UseVisualPosition selects into the scene transform. Setters store their value and go through
 * UpdateTransform, which also records the position it wrote. Update compares that record with the
 * scene position each frame, so a move made from outside becomes a node offset, after which the
 * drawn placement is snapped back onto the logical one. Code that writes the scene position
 * directly must refresh the record too, as Copy does.
 */
#include "game/map/map_transform.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/core/math_utils.h"
#include "game/map/map_utils.h"

using engine::Mathf;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

PF_REGISTER_TYPE(MapTransform, "Project.MapTransform", engine::Component)

namespace engine {
bool Codec<MapPosition>::Read(const YAML::Node& n, MapPosition& v, ReadContext& ctx, const std::string& f) {
  if (!n.IsMap()) {
    ctx.Error(f, "expected a map with nodePosition and worldSide");
    return false;
  }
  // Reading fills a fresh value, so a missing key takes its default (Front for the side) rather
  // than keeping what v held.
  MapPosition out;
  bool ok = true;
  if (n["nodePosition"]) ok &= Codec<Vector2Int>::Read(n["nodePosition"], out.nodePosition, ctx, f + ".nodePosition");
  if (n["worldSide"]) {
    int32_t side = 0;
    ok &= Codec<int32_t>::Read(n["worldSide"], side, ctx, f + ".worldSide");
    // The range test runs only if both reads succeeded. A bad side is still cast below, but it
    // stays in the local value because v is assigned only when ok.
    if (ok && (side < 0 || side > 2)) {
      ctx.Error(f + ".worldSide", "expected 0 (Front), 1 (Back) or 2 (Paper)");
      ok = false;
    }
    out.worldSide = WorldSide(side);
  }
  if (ok) v = out;
  return ok;
}

YAML::Node Codec<MapPosition>::Write(const MapPosition& v, WriteContext& ctx) {
  YAML::Node n(YAML::NodeType::Map);
  n["nodePosition"] = Codec<Vector2Int>::Write(v.nodePosition, ctx);
  n["worldSide"] = int32_t(v.worldSide);
  return n;
}
}  // namespace engine

// m_WrittenPosition and m_Written are not declared here: they describe the live scene transform,
// not authored state.
void MapTransform::DeclareFields(engine::Fields<MapTransform>& f) {
  f.Add("m_MapPosition", &MapTransform::m_MapPosition)
      .Add("m_RotationAngle", &MapTransform::m_RotationAngle)
      .Add("m_FlipX", &MapTransform::m_FlipX)
      .Add("m_UseVisualPosition", &MapTransform::m_UseVisualPosition)
      .Add("m_VisualRotationAngle", &MapTransform::m_VisualRotationAngle)
      .Add("m_VisualNodePosition", &MapTransform::m_VisualNodePosition);
}

void MapTransform::SetMapPosition(const MapPosition& position) {
  m_MapPosition = position;
  UpdateTransform();
}

// Rounds on reading as well, because a loaded m_RotationAngle has not passed through the setter. A
// field of 100 degrees gives 90, returned as about 1.571 radians.
float MapTransform::rotationRounded() const {
  return MapUtils::RoundDegreesToQuarterTurn(m_RotationAngle) * Mathf::kDeg2Rad;
}

void MapTransform::SetRotationRounded(float radians) {
  m_RotationAngle = MapUtils::RoundDegreesToQuarterTurn(radians * Mathf::kRad2Deg);
  UpdateTransform();
}

float MapTransform::visualRotation() const { return m_VisualRotationAngle * Mathf::kDeg2Rad; }

void MapTransform::SetVisualRotation(float radians) {
  m_VisualRotationAngle = radians * Mathf::kRad2Deg;
  UpdateTransform();
}

float MapTransform::visualRotationRounded() const {
  return MapUtils::RoundDegreesToQuarterTurn(m_VisualRotationAngle) * Mathf::kDeg2Rad;
}

void MapTransform::SetVisualRotationRounded(float radians) {
  m_VisualRotationAngle = MapUtils::RoundDegreesToQuarterTurn(radians * Mathf::kRad2Deg);
  UpdateTransform();
}

void MapTransform::SetUseVisualPosition(bool use) {
  m_UseVisualPosition = use;
  UpdateTransform();
}

void MapTransform::SetVisualNodePosition(Vector2 position) {
  m_VisualNodePosition = position;
  UpdateTransform();
}

void MapTransform::SetFlipX(bool flip) {
  m_FlipX = flip;
  UpdateTransform();
}

MapNodeDirection MapTransform::nodeDirection() const { return MapUtils::AngleToNodeDir(rotationRounded()); }

// Rounding comes after the rotation, so float error from turning cannot leave the result off a
// whole cell.
Vector3 MapTransform::worldPosition() const {
  const Vector2 p = MapUtils::RotateNodePosition(m_MapPosition.worldNodePosition(), rotationRounded());
  const Vector2Int r = MathUtils::RoundToInt(p);
  return {float(r.x), float(r.y), 0};
}

// The side comes from the logical position, as the drawn placement has none of its own. The result
// stays unrounded so that a move can be drawn between cells.
Vector3 MapTransform::worldVisualPosition() const {
  const Vector3 w = MapUtils::GetWorldNodePosition(m_VisualNodePosition, m_MapPosition.worldSide, nullptr);
  const Vector2 p = MapUtils::RotateNodePosition({w.x, w.y}, visualRotation(), m_FlipX);
  return {p.x, p.y, 0};
}

Vector3 MapTransform::worldVisualPositionRounded() const {
  const Vector3 w = MapUtils::GetWorldNodePosition(m_VisualNodePosition, m_MapPosition.worldSide, nullptr);
  const Vector2Int r = MathUtils::RoundToInt(MapUtils::RotateNodePosition({w.x, w.y}, visualRotationRounded()));
  return {float(r.x), float(r.y), 0};
}

void MapTransform::UpdateTransform() {
  // Without a game object the setters still store their values; only the scene write is skipped.
  if (!gameObject()) return;
  engine::Transform& t = transform();
  m_WrittenPosition = m_UseVisualPosition ? worldVisualPosition() : worldPosition();
  t.SetPosition(m_WrittenPosition);
  t.SetRotation(engine::Quaternion::AboutZ(m_UseVisualPosition ? m_VisualRotationAngle : m_RotationAngle));
  t.localScale = localScale();
  // Reading the position back matters under a parent: the conversion to local and back may change
  // the last bits, and CheckTransformChanged would take that for an outside move.
  m_WrittenPosition = t.position();  // as the hierarchy stores it
  m_Written = true;
}

void MapTransform::ValidateVisualTransform() {
  m_VisualNodePosition = Vector2(m_MapPosition.nodePosition);
  m_VisualRotationAngle = m_RotationAngle;
  UpdateTransform();
}

// Only the position is watched, not rotation or scale. With an expected position of (3, 4), a
// scene position of (4.2, 4) gives the offset (1, 0) and moves the node, while (3.3, 4) rounds to
// no offset and is written back to (3, 4).
bool MapTransform::CheckTransformChanged() {
  if (!gameObject()) return false;
  const Vector3 now = transform().position();
  if (m_Written && now == m_WrittenPosition) return false;
  const Vector3 e = m_UseVisualPosition ? worldVisualPosition() : worldPosition();
  const Vector2Int offset(Mathf::RoundToInt(now.x - e.x), Mathf::RoundToInt(now.y - e.y));
  const bool moved = offset != Vector2Int(0, 0);
  if (moved)
    OffsetNodes(offset);
  else
    UpdateTransform();
  return moved;
}

void MapTransform::OffsetNodes(Vector2Int offset) {
  // The drawn placement must follow at once, so any drawn offset or free rotation in progress is
  // dropped here.
  m_MapPosition.nodePosition += offset;
  ValidateVisualTransform();
}

void MapTransform::Copy(const MapTransform& other) {
  m_MapPosition = other.m_MapPosition;
  m_VisualNodePosition = other.m_VisualNodePosition;
  m_RotationAngle = other.m_RotationAngle;
  m_VisualRotationAngle = other.m_VisualRotationAngle;
  m_FlipX = other.m_FlipX;
  // The placement fields are copied even when either side lacks a game object. m_UseVisualPosition
  // is left out, so the receiver keeps its own choice of placement.
  if (!gameObject() || !other.gameObject()) return;
  transform().localPosition = other.transform().localPosition;
  transform().localRotation = other.transform().localRotation;
  transform().localScale = other.transform().localScale;
  // Records the copied position so that the next check does not read the copy as an outside move.
  m_WrittenPosition = transform().position();
}

void MapTransform::SetSide(WorldSide side) {
  if (side == m_MapPosition.worldSide) return;
  m_MapPosition.worldSide = side;
  UpdateTransform();
}

// Answers for another side without changing this object, and leaves its rotation out.
Vector2Int MapTransform::GetWorldNodePosition(WorldSide side, PaperSheet* sheet) const {
  const MapPosition p = m_MapPosition.ChangeSide(side);
  return MathUtils::RoundToInt(sheet ? p.GetWorldNodePosition(sheet) : p.worldNodePosition());
}

// Replaces any loaded drawn values with the logical placement and makes the first scene write.
void MapTransform::Awake() { ValidateVisualTransform(); }

void MapTransform::Update() { CheckTransformChanged(); }
