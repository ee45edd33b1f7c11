#pragma once
// DraggableRippleController: the ripples of a draggable tile that floats on water: two side
// ripples that stretch with the speed it is dragged at, an animator blend ("Drag") that leans with
// the drag direction, and, when a fast drag stops, a released ripple (DraggableRipple, made from
// an authored template) that travels on in the drag direction, growing as it fades.

#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class GameObject;
class ObjectTemplate;
class SpriteAnimator;
class SpriteRenderer;
}  // namespace engine
class DraggableActor;
class MapTransform;

class DraggableRippleController : public engine::Component {
  PF_OBJECT(DraggableRippleController, engine::Component)

 public:
  static void DeclareFields(engine::Fields<DraggableRippleController>& f);

  float Velocity() const { return m_CurrentVelocity; }
  void CreateRipple() { m_HasRipple = true; }
  bool hasRipple() const { return m_HasRipple; }
  int direction() const { return m_Direction; }
  int recordSize() const { return m_RecordSize; }
  const std::vector<float>& velocityList() const { return m_VelocityList; }
  // The mean of the recent speeds; not a number for none.
  float AverageVelocity();
  // Releases a ripple travelling at velocity (cells per second); nothing for not a number.
  void ReleaseRipple(float velocity);

 protected:
  void Awake() override;
  void Update() override;

 private:
  friend struct TestAccess;

  engine::Vector3 RippleScale(float k) const;

  engine::Ref<DraggableActor> m_DraggableActor;
  engine::Ref<engine::SpriteRenderer> m_LeftRipple;
  engine::Ref<engine::SpriteRenderer> m_RightRipple;
  engine::Ref<engine::SpriteAnimator> m_Animator;
  engine::Ref<engine::ObjectTemplate> m_RippleObject;
  float m_MaximumVelocity = 5;
  float m_LaunchThreshold = 0.1f;
  // (speed ratio, scale) keys, linear between them; empty is a scale of 1.
  std::vector<engine::Vector2> m_VeloictyScaleX;
  std::vector<engine::Vector2> m_VeloictyScaleY;
  float m_CurrentVelocity = 0;
  engine::Vector3 m_PrevPos;
  engine::Vector3 m_CurrentPos;
  float m_LastVeloctiy = 0;
  bool m_HasRipple = false;
  int32_t m_Direction = 0;
  int32_t m_LastLaunchDir = 0;
  std::vector<float> m_VelocityList;
  float m_AverageVelocity = 0;
  int32_t m_RecordSize = 60;
};

class DraggableRipple : public engine::Component {
  PF_OBJECT(DraggableRipple, engine::Component)

 public:
  static void DeclareFields(engine::Fields<DraggableRipple>& f);

  float velocity = 0;
  float direction = 0;
  engine::Vector3 scale{1, 1, 1};
  float lifetime = 1;

  MapTransform* mapTransform() const;
  float age() const { return m_Lifetimer; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  friend struct TestAccess;

  engine::Ref<engine::GameObject> m_Visuals;
  float m_Lifetimer = 0;
  float m_Velocity = 0;
  engine::Ref<MapTransform> m_MapTransform;
};
