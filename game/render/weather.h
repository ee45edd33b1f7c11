#pragma once
// Weather: GlobalWeather holds the level's rain and lightning amounts, moves them smoothly when a
// section asks for other weather, feeds the shader globals "_RainStrength" and "_LightningStrength"
// (`ShaderGlobals`, handed to the device as each frame begins) and fires lightning flashes at
// random intervals. ChangeWeatherByActiveSection sets the weather as the player enters its section;
// RainGlobal keeps a rain emitter above the front or back side's copy of the camera's view,
// emitting by the rain amount, so its drops are drawn into the sheets' pictures by their
// rendering-layer bits; RainParticles emits drops round a rectangle; RotateWithWind and
// MoveInCircleWithWind sway decorations.

#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/base/subscriptions.h"
#include "engine/math/animation_curve.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/map/map_types.h"
#include "game/render/fixed_framerate_behaviour.h"

namespace engine {
template <class C>
class Fields;
class ParticleSystem;
}  // namespace engine

class LevelSectionReference;
class PaperSheet;

class GlobalWeather : public engine::Component {
  PF_OBJECT(GlobalWeather, engine::Component)

 public:
  float lightning = 0;
  float rain = 0;
  float transitionDuration = 1;  // seconds
  // A flash's brightness over its second (set by code: curves are not authored yet).
  engine::AnimationCurve lightningCurve{{0, 0}, {0.1f, 1}, {0.3f, 0.2f}, {0.45f, 0.8f}, {1, 0}};
  engine::RoutineHandle lightningFlashRoutine;

  static GlobalWeather* Instance() { return s_Instance.Get(); }
  // A transition of the amount from where it is to `target` over transitionDuration.
  void SetRain(float target);
  void SetLightning(float target);
  // The lightning flashes started so far.
  int flashCount() const { return m_FlashCount; }

  static void DeclareFields(engine::Fields<GlobalWeather>& f);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine RainLoop();
  engine::Routine LightningLoop();
  engine::Routine Flash();
  engine::Routine Transition(float GlobalWeather::*amount, float target);
  int m_FlashCount = 0;
  static inline engine::Ref<GlobalWeather> s_Instance;
};

class ChangeWeatherByActiveSection : public engine::Component {
  PF_OBJECT(ChangeWeatherByActiveSection, engine::Component)

 public:
  engine::Ref<LevelSectionReference> levelSection;
  float lightning = 0;
  float rain = 0;
  static void DeclareFields(engine::Fields<ChangeWeatherByActiveSection>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnActiveSectionChange();
  engine::Subscriptions m_Subscriptions{this};
};

// Keeps its object's particle emitter above the camera's view of `worldSide` and emits across it,
// `startEmissionRate` x the rain amount drops a second.
class RainGlobal : public engine::Component {
  PF_OBJECT(RainGlobal, engine::Component)

 public:
  engine::Vector2 offset;
  WorldSide worldSide = WorldSide::Front;
  float startEmissionRate = 0;
  bool startPositionSet = false;
  // Half the width the drops are emitted across (1.5 view widths, as last placed).
  float shapeRadius() const { return m_ShapeRadius; }
  static void DeclareFields(engine::Fields<RainGlobal>& f);

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::ParticleSystem> m_ParticleSystem;
  float m_ShapeRadius = 0;
  float m_Pending = 0;  // drops owed to the emission rate, carried between frames
};

// Emits a drop a frame at most, at a random point of the perimeter of a rectangle round it.
class RainParticles : public engine::Component {
  PF_OBJECT(RainParticles, engine::Component)

 public:
  float emissionRate = 100;  // drops a second
  engine::Vector2 m_size{1, 1};
  static engine::Vector2 RandomPointOnPerimeter(float width, float height, engine::Vector2 origin);
  static void DeclareFields(engine::Fields<RainParticles>& f);

 protected:
  void Awake() override;

 private:
  engine::Routine Spawn();
  engine::Ref<engine::ParticleSystem> m_ParticleSystem;
};

class RotateWithWind : public FixedFramerateBehaviour {
  PF_OBJECT(RotateWithWind, FixedFramerateBehaviour)

 public:
  float angle = 20;  // degrees
  float speed = 1;
  float time = 0;
  bool isActive() const { return m_IsActive; }
  static void DeclareFields(engine::Fields<RotateWithWind>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void CheckPaperSheet(PaperSheet* sheet, int index);
  engine::Quaternion m_StartRotation;
  bool m_IsActive = false;
  engine::Ref<PaperSheet> m_PaperSheet;
  engine::Subscriptions m_Subscriptions{this};
};

class MoveInCircleWithWind : public FixedFramerateBehaviour {
  PF_OBJECT(MoveInCircleWithWind, FixedFramerateBehaviour)

 public:
  float speed = 2;  // radians a second
  float radius = 0.1f;
  static void DeclareFields(engine::Fields<MoveInCircleWithWind>& f);

 protected:
  void Start() override;
  void Update() override;
  void FixedFramerateUpdate() override;

 private:
  engine::Vector2 m_Centre;
  float m_Angle = 0;
};
