#pragma once
// PlayerCamera: the component on the game's single orthographic camera. The player manager gives
// it a target position, rotation and rectangle size every frame; the camera moves from where it
// was toward them along its curves, which restart whenever a target changes. The orthographic
// size fits the target rectangle in width and height, easing between the two fits; a decaying
// shake offset is added on top, and the player's reduced-motion, shake and rotation settings are
// honoured. The host's late step records whether it is panning, which tells the paper pass which
// sheets to redraw.

#include <cstdint>
#include <random>

#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
template <class C>
class Fields;
}  // namespace engine
class PlayerVirtualCamera;

class PlayerCamera : public engine::Component {
  PF_OBJECT(PlayerCamera, engine::Component)

 public:
  PlayerCamera();

  // Seconds: the time constant of the shake decay and of the width/height size blend.
  float movementSpeed = 0.2f;
  float orientationSpeed = 0.2f;
  // Progress from the start to the target against time: the position, and the rotation and size.
  engine::AnimationCurve positionAnimation;
  engine::AnimationCurve rotationAnimation;
  // When not (0, 0) it replaces every size given to the camera.
  engine::Vector2 targetOrthoSize;

  // The engine camera on this object; found on first use.
  engine::Camera* camera();

  void SetTargetPosition(engine::Vector2 position);
  void SetTargetRotation(float radians);
  void SetTargetSize(engine::Vector2 size, float margin);
  // Restarts the animation toward the current targets at the given speed factor.
  void BeginCameraAnimation(float scale);

  // (width-fit, height-fit) orthographic sizes (half heights) for a rectangle and a margin on the
  // current screen.
  engine::Vector2 GetOrthographicSize(engine::Vector2 size, float margin) const;
  // The size blend between the height fit (0) and the width fit (1), eased by lerp.
  float EvalOrientation(engine::Vector2 sizes, float lerp);
  float EvalOrientation(engine::Vector2 a, engine::Vector2 b, float rectLerp, float lerp);

  // One shake at a time: a new one stops the running one. The curve gives the strength against
  // time; the second form shakes with a fixed strength for about duration - 0.2 seconds.
  void ShakeCamera(const engine::AnimationCurve& curve);
  void ShakeCamera(float duration, float strength);
  bool isShaking() const;

  void SnapToTargetPosition();
  void SnapAllValues();
  // The frame step, from the player manager.
  void UpdateCamera();
  // The host's late step.
  virtual void UpdatePanningState();

  // The connected virtual camera blends the camera toward itself by its weights; connecting
  // another replaces it at once (the one replaced is not told).
  void ConnectVirtualCamera(PlayerVirtualCamera* camera);
  void DisconnectVirtualCamera(PlayerVirtualCamera* camera);
  PlayerVirtualCamera* virtualCamera() const;
  bool hasVirtualCamera() const { return virtualCamera() != nullptr; }
  // Connected and weighing in its point or its rectangle (the hint hides while this holds).
  bool usingVirtualCamera() const;
  double connectionVirtualCameraTime() const { return m_ConnectionVirtualCameraTime; }

  float targetRotation() const;
  // This frame's rotation, blended toward the virtual camera's by its rotation weight.
  float rotation() const;
  engine::Vector2 targetPosition() const { return m_TargetPosition; }
  engine::Vector2 targetSize() const { return m_TargetSize; }
  engine::Vector2 targetOrthographicSize() const { return m_TargetOrthographicSize; }
  engine::Vector2 calculatedPosition() const { return m_CalculatedPosition; }
  engine::Vector2 calculatedOrthographicSize() const { return m_CalculatedOrthographicSize; }
  engine::Vector3 shakeOffset() const { return m_ShakeOffset; }
  float lerpOrientation() const { return m_LerpOrientation; }
  float animationScale() const { return m_AnimationScale; }
  double animationStartTime() const { return m_AnimationStartTime; }
  engine::Vector3 depthOffset() const;
  engine::Vector2 panningDelta() const { return m_PanningDelta; }
  bool isPanning() const { return m_isPanning; }

  static void DeclareFields(engine::Fields<PlayerCamera>& f);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  friend struct TestAccess;

  void RestartAnimation();
  float AnimationTime(const engine::AnimationCurve& curve) const;
  void AddShake(float strength, float dt);
  void PlaceCamera(engine::Vector3 position, float rotation);
  engine::Routine ShakeByCurve(engine::AnimationCurve curve);
  engine::Routine ShakeByStrength(float duration, float strength);

  engine::Ref<engine::Camera> m_Camera;
  engine::Ref<PlayerVirtualCamera> m_VirtualCamera;
  double m_ConnectionVirtualCameraTime = 0;
  engine::Vector2 m_TargetPosition;
  float m_TargetRotation = 0;
  engine::Vector2 m_TargetOrthographicSize;
  engine::Vector2 m_TargetSize;
  engine::Vector3 m_ShakeOffset;
  engine::Vector2 m_CalculatedPosition;
  float m_CalculatedRotation = 0;
  engine::Vector2 m_CalculatedOrthographicSize;
  engine::Vector2 m_CalculatedSize;
  float m_LerpOrientation = 0;
  engine::Vector2 m_AnimationStartSize;
  engine::Vector2 m_AnimationStartOrthoSize;
  engine::Vector2 m_AnimationStartPosition;
  float m_AnimationStartRotation = 0;
  double m_AnimationStartTime = -1;  // never started
  float m_AnimationScale = 1;
  engine::RoutineHandle m_ShakeRoutine;
  engine::Vector3 m_PrevPosition;
  bool m_isPanning = false;
  engine::Vector2 m_PanningDelta;
  // Whether the engine camera was last switched on; -1 before the first switch.
  int m_CameraShown = -1;
  std::minstd_rand m_Random{0x5eedu};
};
