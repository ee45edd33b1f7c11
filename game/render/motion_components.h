#pragma once
// Small movers of decorations: curve and sine movers and a particle ticker on the 60-a-second
// base, clock hands, constant rotators, a position follower and a cursor parallax. They only
// write their own object's transform (or tick their own emitter) and keep no game state.

#include "engine/base/object.h"
#include "engine/event/event_token.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "game/render/fixed_framerate_behaviour.h"

namespace engine {
template <class C>
class Fields;
class ParticleSystem;
class SpriteRenderer;
class Transform;
}  // namespace engine
class LevelSectionReference;

class CurveMovement : public FixedFramerateBehaviour {
  PF_OBJECT(CurveMovement, FixedFramerateBehaviour)

 public:
  static void DeclareFields(engine::Fields<CurveMovement>& f);
  bool movementEnabled = true;
  engine::AnimationCurve movementCurveX, movementCurveY;
  float moveSpeed = 1;
  float moveMultiplier = 1;
  bool pingPong = false;

  // Where a curve of `length` seconds reads at time t: looped, or bounced with `pingPong`.
  static float Wrap(float t, float start, float end, bool pingPong);

 protected:
  void Start() override;
  void FixedFramerateUpdate() override;

 private:
  float Evaluate(const engine::AnimationCurve& curve, float t) const;
  engine::Vector2 m_StartPos;
  float m_RandomOffset = 0;
  float m_MoveTimer = 0;
};

// Sways its world position on a sine from where it stood when the gameplay level loaded.
class SinePosition : public FixedFramerateBehaviour {
  PF_OBJECT(SinePosition, FixedFramerateBehaviour)

 public:
  static void DeclareFields(engine::Fields<SinePosition>& f);
  float distance = 1;
  float speed = 1;
  bool moveX = true;
  bool moveY = true;

  // Takes the current position as the centre of the sway.
  void Setup();
  bool loaded() const { return m_Loaded; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedFramerateUpdate() override;

 private:
  engine::Vector3 m_StartPosition;
  float m_RandomOffset = 0;
  bool m_Loaded = false;
  bool m_HasBeenDisabled = false;
  engine::EventToken m_LoadToken;
};

class SineRotate : public FixedFramerateBehaviour {
  PF_OBJECT(SineRotate, FixedFramerateBehaviour)

 public:
  static void DeclareFields(engine::Fields<SineRotate>& f);
  bool onlyInActivePaper = false;
  float angle = 20;  // degrees
  float speed = 1;
  bool invert = false;  // sways the other way

  // Whether its section (the one named after the scene that holds it) is one of the active
  // sections, neighbours not counted; with onlyInActivePaper it sways only then.
  bool isActive() const { return m_IsActive; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedFramerateUpdate() override;

 private:
  void Apply();
  void CheckActiveSection();
  engine::Ref<LevelSectionReference> m_LevelSection;
  engine::EventToken m_SectionToken;
  float m_StartAngle = 0;
  float m_RandomOffset = 0;
  bool m_IsActive = false;
  float m_Time = 0;
};

class UpdateParticles : public FixedFramerateBehaviour {
  PF_OBJECT(UpdateParticles, FixedFramerateBehaviour)

 protected:
  void Awake() override;
  void FixedFramerateUpdate() override;

 private:
  engine::Ref<engine::ParticleSystem> m_ParticleSystem;
};

enum class TimeSetting { Hour = 0, Minute = 1, Second = 2 };

class RotateDateTime : public engine::Component {
  PF_OBJECT(RotateDateTime, engine::Component)

 public:
  static void DeclareFields(engine::Fields<RotateDateTime>& f);
  TimeSetting m_TimeToUse = TimeSetting::Hour;

  // The hand's angle in degrees, clockwise from twelve.
  static float HandAngle(TimeSetting setting, int hour, int minute, int second);

 protected:
  void Update() override;
};

class RotateOverTime : public engine::Component {
  PF_OBJECT(RotateOverTime, engine::Component)

 public:
  static void DeclareFields(engine::Fields<RotateOverTime>& f);
  float m_TimeForFullRotation = 1;  // seconds; 0 or less stands still
  float m_RotationSpeed = 1;

  float anglePerSecond() const { return m_AnglePerFrame; }

 protected:
  void Start() override;
  void Update() override;

 private:
  float m_CurrentAngle = 0;
  float m_AnglePerFrame = 0;  // degrees per second, clockwise
};

class RotateTransform : public engine::Component {
  PF_OBJECT(RotateTransform, engine::Component)

 public:
  static void DeclareFields(engine::Fields<RotateTransform>& f);
  float speed = 1;  // degrees per second

 protected:
  void Update() override;
};

class CopyTransformPosition : public engine::Component {
  PF_OBJECT(CopyTransformPosition, engine::Component)

 public:
  static void DeclareFields(engine::Fields<CopyTransformPosition>& f);
  engine::Ref<engine::GameObject> transformToCopy;

 protected:
  void LateUpdate() override;
};

// Shifts a sprite against the cursor by its sorting order: the higher the order, the further it
// moves away from where the cursor is off the screen's centre.
class ParallaxSortOrder : public engine::Component {
  PF_OBJECT(ParallaxSortOrder, engine::Component)

 public:
  static void DeclareFields(engine::Fields<ParallaxSortOrder>& f);
  bool overrideSortOrder = false;
  int sortOverride = 0;

  // The local position for a sorting order, a cursor in screen pixels and a screen size.
  static engine::Vector2 Offset(engine::Vector2 start, int sortOrder, engine::Vector2 cursor, engine::Vector2Int screen);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Vector2 m_StartPosition;
};
