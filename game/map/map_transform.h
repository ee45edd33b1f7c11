#pragma once
// MapTransform: the map placement of an object that stands on the grid: its logical place (a
// map position, a rotation in whole quarter turns, a horizontal flip) and the drawn place a move
// animates (a float node position and a free rotation). It writes the object's scene transform
// from one of the two, and turns whole-cell moves of the scene transform back into node moves.
// Rotations are radians in every operation and degrees in the fields.

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/serialize/reflect.h"
#include "game/map/map_types.h"

namespace engine {
// A map position is authored as { nodePosition: [x, y], worldSide: 2 }.
template <>
struct Codec<MapPosition> {
  static bool Read(const YAML::Node& n, MapPosition& v, ReadContext& ctx, const std::string& f);
  static YAML::Node Write(const MapPosition& v, WriteContext& ctx);
};
}  // namespace engine

class MapTransform : public engine::Component {
  PF_OBJECT(MapTransform, engine::Component)

 public:
  static void DeclareFields(engine::Fields<MapTransform>& f);

  const MapPosition& mapPosition() const { return m_MapPosition; }
  void SetMapPosition(const MapPosition& position);
  // Whole quarter turns, radians.
  float rotationRounded() const;
  void SetRotationRounded(float radians);
  float rotationAngle() const { return m_RotationAngle; }
  float visualRotation() const;
  void SetVisualRotation(float radians);
  float visualRotationRounded() const;
  void SetVisualRotationRounded(float radians);
  float visualRotationAngle() const { return m_VisualRotationAngle; }
  engine::Quaternion worldRotation() const { return engine::Quaternion::AboutZ(m_RotationAngle); }
  engine::Quaternion worldVisualRotation() const { return engine::Quaternion::AboutZ(m_VisualRotationAngle); }
  float worldVisualRotationAngle() const { return visualRotation(); }
  engine::Vector3 localScale() const { return {m_FlipX ? -1.0f : 1.0f, 1, 1}; }
  bool useVisualPosition() const { return m_UseVisualPosition; }
  void SetUseVisualPosition(bool use);
  engine::Vector2 visualNodePosition() const { return m_VisualNodePosition; }
  void SetVisualNodePosition(engine::Vector2 position);
  bool flipX() const { return m_FlipX; }
  void SetFlipX(bool flip);
  MapNodeDirection nodeDirection() const;
  // The scene position of the logical placement (whole cells, no flip offset), z 0.
  engine::Vector3 worldPosition() const;
  // The scene position of the drawn placement, with the flip offset.
  engine::Vector3 worldVisualPosition() const;
  engine::Vector3 worldVisualPositionRounded() const;

  // Writes the scene transform from the logical or the drawn placement.
  void UpdateTransform();
  // The drawn placement back onto the logical one.
  void ValidateVisualTransform();
  // An outside move of the scene transform becomes a whole-cell move of the node; true when the
  // node moved. Run every frame.
  bool CheckTransformChanged();
  void OffsetNodes(engine::Vector2Int offset);
  virtual void Copy(const MapTransform& other);
  virtual void SetSide(WorldSide side);
  virtual void SetSide(PaperSide side) { SetSide(ToWorldSide(side)); }
  engine::Vector2Int GetWorldNodePosition(WorldSide side, PaperSheet* sheet = nullptr) const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  friend class MapUtils;

  MapPosition m_MapPosition;
  float m_RotationAngle = 0;
  bool m_FlipX = false;
  bool m_UseVisualPosition = false;
  float m_VisualRotationAngle = 0;
  engine::Vector2 m_VisualNodePosition;
  // What UpdateTransform last wrote: a different local position is an outside move.
  engine::Vector3 m_WrittenPosition;
  bool m_Written = false;
};
