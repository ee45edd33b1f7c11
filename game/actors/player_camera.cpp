/*
 * Eases an orthographic camera from its last computed position, rotation and size toward stored
 * targets, then lays shake and a connected virtual camera's blend over the result. The target
 * setters only record a goal and restart one shared animation clock; UpdateCamera does the moving,
 * once a frame, and writes the transform and the engine camera. Shake routines add jitter to a
 * common offset, which UpdateCamera decays. UpdatePanningState must run after UpdateCamera,
 * because it widens the panning flag that UpdateCamera sets afresh.
 */
#include "game/actors/player_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layer_mask.h"
#include "engine/serialize/reflect.h"
#include "game/actors/game_actor.h"
#include "game/actors/player_manager.h"
#include "game/actors/player_virtual_camera.h"
#include "game/core/math_utils.h"
#include "game/core/routine_starter.h"
#include "game/host/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/paper/paper_manager.h"

PF_REGISTER_TYPE(PlayerCamera, "Project.PlayerCamera", engine::Component)

namespace {

// ln 100: an easing factor exp(-kLn100 * dt / T) covers 99 % of the way in T seconds.
constexpr float kLn100 = 4.605171f;
// A shake's progress step divides by duration - this; shorter shakes end on their first frame.
constexpr float kShakeTail = 0.2f;

// An empty curve gives 0, which pins AnimationTime to 0 and makes a curve shake last a single
// frame.
float LastKeyTime(const engine::AnimationCurve& curve) {
  return curve.length() > 0 ? curve[curve.length() - 1].time : 0.0f;
}

// Falls back to 1 while the screen has no size, so the division by the aspect in
// GetOrthographicSize stays finite.
float ScreenAspect() {
  const int w = engine::Screen::width();
  const int h = engine::Screen::height();
  return w > 0 && h > 0 ? float(w) / float(h) : 1.0f;
}

// 0 when the height fit is the larger of the two sizes (for positive sizes), else 1.
float Orientation(engine::Vector2 s, float aspect) { return aspect > s.x * aspect / s.y ? 0.0f : 1.0f; }

// m is the weight of the width fit. With Orientation's choice the larger fit wins, so the whole
// rectangle is visible: (5, 4) gives orientation 1 and size 5.
float Blend(engine::Vector2 s, float m) { return s.x * m + s.y * (1 - m); }

}  // namespace

// Both default curves go from 0 to 1 in one second; an animation scale of 2 halves that.
PlayerCamera::PlayerCamera()
    : positionAnimation(engine::AnimationCurve::Linear(0, 0, 1, 1)),
      rotationAnimation(engine::AnimationCurve::EaseInOut(0, 0, 1, 1)) {}

void PlayerCamera::DeclareFields(engine::Fields<PlayerCamera>& f) {
  f.Add("movementSpeed", &PlayerCamera::movementSpeed)
      .Add("orientationSpeed", &PlayerCamera::orientationSpeed)
      .Add("targetOrthoSize", &PlayerCamera::targetOrthoSize);
}

// The lookup repeats until it succeeds, and the result is null on an object without a camera, so
// callers test it.
engine::Camera* PlayerCamera::camera() {
  if (!m_Camera) m_Camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
  return m_Camera.Get();
}

void PlayerCamera::Awake() {
  // What a fold covers is drawn by the paper pass, under the flaps.
  if (engine::Camera* cam = camera())
    cam->cullingMask &= ~engine::LayerMask::LayerBit(engine::LayerMask::NameToLayer(GameActor::kUnderFoldLayerName));
  const float size = camera() ? camera()->orthographicSize : 5.0f;
  // Target, start and computed sizes begin equal, so no zoom plays before the first target size
  // arrives.
  m_TargetOrthographicSize = {size, size};
  m_CalculatedOrthographicSize = m_TargetOrthographicSize;
  m_AnimationStartOrthoSize = m_TargetOrthographicSize;
  const engine::Vector3 p = transform().position();
  m_PrevPosition = p;
}

void PlayerCamera::OnEnable() {
  // A camera placed in a scene gives way to the one the player manager made.
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  PlayerCamera* owned = players ? players->playerCamera() : nullptr;
  // With no player manager, or one that owns no camera yet, this camera stays.
  if (owned && owned != this) engine::Destroy(gameObject());
}

// The stored target survives while rotation is switched off; only the value read here becomes 0,
// so switching it back on restores the angle.
float PlayerCamera::targetRotation() const {
  GameManager* settings = GlobalManagers::WhilePlaying<GameManager>();
  return !settings || settings->cameraRotationEnabled() ? m_TargetRotation : 0.0f;
}

engine::Vector3 PlayerCamera::depthOffset() const {
  PaperManager* paper = GlobalManagers::WhilePlaying<PaperManager>();
  return {0, 0, paper ? paper->cameraDistance() : 0.0f};
}

// ---- targets ---------------------------------------------------------------------------------------

void PlayerCamera::SetTargetPosition(engine::Vector2 position) {
  // Moves under about 0.03 units (the root of 0.001) are ignored, as each restart puts the curve
  // back to its beginning. The comparison is with the last accepted target, so slow drift adds up
  // until it passes the threshold.
  if (MathUtils::SqrDistance(position, m_TargetPosition) < 0.001f) return;
  m_TargetPosition = position;
  m_AnimationScale = 1;
  RestartAnimation();
}

void PlayerCamera::SetTargetRotation(float radians) {
  if (radians == m_TargetRotation) return;
  m_AnimationScale = 1;
  RestartAnimation();
  m_TargetRotation = radians;
}

void PlayerCamera::SetTargetSize(engine::Vector2 size, float margin) {
  if (targetOrthoSize != engine::Vector2()) size = targetOrthoSize;
  const engine::Vector2 ortho = GetOrthographicSize(size, margin);
  // The fits are compared, not the rectangle, so a change of screen aspect alone also starts an
  // animation.
  if (MathUtils::SqrDistance(ortho, m_TargetOrthographicSize) < 0.001f) return;
  m_TargetSize = size;
  m_TargetOrthographicSize = ortho;
  // The animation scale is kept here, so a resize runs at the speed set last.
  RestartAnimation();
}

void PlayerCamera::BeginCameraAnimation(float scale) {
  m_AnimationScale = scale;
  RestartAnimation();
}

// Position, rotation and size share this clock, so a change to one restarts all three from where
// they are now. The starts come from the computed values, not the transform, which keeps shake and
// the virtual camera's blend out of them.
void PlayerCamera::RestartAnimation() {
  m_AnimationStartTime = engine::Time::time();
  m_AnimationStartOrthoSize = m_CalculatedOrthographicSize;
  m_AnimationStartPosition = m_CalculatedPosition;
  m_AnimationStartRotation = m_CalculatedRotation;
}

// Past the last key the time holds there, so a finished animation rests on the curve's end value.
// The initial start time of -1 already gives t = 1 at time 0, the end of the default curves.
float PlayerCamera::AnimationTime(const engine::AnimationCurve& curve) const {
  const float t = float(engine::Time::time() - m_AnimationStartTime) * m_AnimationScale;
  return std::clamp(t, 0.0f, LastKeyTime(curve));
}

// ---- sizes -----------------------------------------------------------------------------------------

engine::Vector2 PlayerCamera::GetOrthographicSize(engine::Vector2 size, float margin) const {
  if (targetOrthoSize != engine::Vector2()) size = targetOrthoSize;
  const float a = ScreenAspect();
  // The margin is added to the full extent, half of it on each side. Size (16, 9) with margin 3 at
  // aspect 2 gives (19 / 2 / 2, 12 / 2) = (4.75, 6).
  return {(std::fabs(size.x) + margin) * 0.5f / a, (std::fabs(size.y) + margin) * 0.5f};
}

// Each call advances the stored blend, so this is not a plain query; lerp = 1 snaps it. From a
// blend of 1, sizes (4.75, 6) and lerp 0.25 move it to 0.75 and give 4.75 * 0.75 + 6 * 0.25 =
// 5.0625.
float PlayerCamera::EvalOrientation(engine::Vector2 s, float lerp) {
  const float o = Orientation(s, ScreenAspect());
  m_LerpOrientation = (1 - lerp) * m_LerpOrientation + o * lerp;
  return Blend(s, m_LerpOrientation);
}

float PlayerCamera::EvalOrientation(engine::Vector2 a, engine::Vector2 b, float rectLerp, float lerp) {
  const float aspect = ScreenAspect();
  const float oa = Orientation(a, aspect);
  const float ob = Orientation(b, aspect);
  // The two rectangles may be limited by different sides, so their orientations are mixed by the
  // same weight as their sizes, and one eased blend then serves both.
  const float target = ob * rectLerp + (1 - rectLerp) * oa;
  m_LerpOrientation = engine::Mathf::Lerp(m_LerpOrientation, target, lerp);
  const float m = m_LerpOrientation;
  return (1 - rectLerp) * Blend(a, m) + rectLerp * Blend(b, m);
}

// ---- frame -----------------------------------------------------------------------------------------

void PlayerCamera::PlaceCamera(engine::Vector3 position, float rotation) {
  transform().SetPosition(position);
  transform().SetRotation(engine::Quaternion::AboutZ(rotation));
}

void PlayerCamera::UpdateCamera() {
  engine::Camera* cam = camera();
  if (LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>()) {
    const int shown = levels->isInMenuScene() || levels->isInCutsceneLevel() || levels->isInGameplayLevel() ? 1 : 0;
    // The -1 start value makes the first pass write the state; later passes write only on a
    // change.
    if (cam && shown != m_CameraShown) {
      cam->SetEnabled(shown == 1);
      m_CameraShown = shown;
    }
  }
  GameManager* settings = GlobalManagers::WhilePlaying<GameManager>();
  const bool reduced = settings && settings->reducedCameraMotion();
  const float dt = engine::Time::deltaTime();
  // The share of the offset that survives this frame, independent of frame rate: dt = 0.02 and 0.2
  // s give exp(-0.46) = 0.63, and ten such frames leave 1 %. A time of zero or less drops it at
  // once.
  const float km = movementSpeed > 0 ? std::exp(-kLn100 * dt / movementSpeed) : 0.0f;
  const float ko = orientationSpeed > 0 ? std::exp(-kLn100 * dt / orientationSpeed) : 0.0f;

  // Reduced motion takes the progress as complete, so the camera jumps to its target.
  const float p = reduced ? 1.0f : positionAnimation.Evaluate(AnimationTime(positionAnimation));
  m_CalculatedPosition = engine::Vector2::Lerp(m_AnimationStartPosition, m_TargetPosition, p);

  // The shake decays toward rest; with shaking switched off it is gone at once.
  m_ShakeOffset.x *= km;
  m_ShakeOffset.y *= km;
  m_ShakeOffset.z = 0;
  if (settings && !settings->cameraShake()) m_ShakeOffset = {};

  // This curve drives the size as well as the rotation.
  const float r = reduced ? 1.0f : rotationAnimation.Evaluate(AnimationTime(rotationAnimation));
  m_CalculatedOrthographicSize = engine::Vector2::Lerp(m_AnimationStartOrthoSize, m_TargetOrthographicSize, r);
  m_CalculatedSize = m_TargetSize;
  m_CalculatedRotation = MathUtils::LerpAngleRadians(m_AnimationStartRotation, targetRotation(), r);

  engine::Vector2 point = m_CalculatedPosition;
  float size = 0;
  if (PlayerVirtualCamera* v = virtualCamera()) {
    // The jitter comes after the decay and the setting, so it shows even with shaking off.
    AddShake(v->shakeStrength, dt);
    const engine::Vector2 q = engine::Vector2::Lerp(v->targetPosition(), v->recPosition(), v->rectLerping);
    // At a position weight of 0 the camera keeps its own point, whatever the rectangle weight is.
    point = engine::Vector2::Lerp(m_CalculatedPosition, q, v->positionPercentage);
    const float diff = v->orthographicSizeDiff * v->orthoSizeDiffPercentage;
    // The difference goes onto both fits, so it zooms by the same amount whichever one is in
    // force.
    const engine::Vector2 a = m_CalculatedOrthographicSize + engine::Vector2(diff, diff);
    const engine::Vector2 b =
        engine::Vector2::Lerp(m_CalculatedOrthographicSize, GetOrthographicSize(v->rectSize(), 3), v->rectLerping);
    size = EvalOrientation(a, b, v->rectLerping, 1 - ko);
  } else {
    size = EvalOrientation(m_CalculatedOrthographicSize, 1 - ko);
  }

  const engine::Vector3 depth = depthOffset();
  const engine::Vector3 position(point.x + m_ShakeOffset.x + depth.x, point.y + m_ShakeOffset.y + depth.y,
                                 depth.z + m_ShakeOffset.z);
  // Must be read before PlaceCamera, or the distance below would be zero. The new position
  // includes the shake, so shaking counts as panning.
  const engine::Vector3 now = transform().position();
  const engine::Vector3 d = now - position;
  m_isPanning = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > 0.001f;
  PlaceCamera(position, rotation());
  if (cam) cam->orthographicSize = size;
}

// ---- virtual camera --------------------------------------------------------------------------------

PlayerVirtualCamera* PlayerCamera::virtualCamera() const { return m_VirtualCamera.Get(); }

// The rotation weight does not count: a virtual camera that only turns the view is not reported as
// in use.
bool PlayerCamera::usingVirtualCamera() const {
  const PlayerVirtualCamera* v = virtualCamera();
  return v && (v->positionPercentage > 0 || v->rectLerping > 0);
}

void PlayerCamera::ConnectVirtualCamera(PlayerVirtualCamera* camera) {
  // Connecting the same camera again changes nothing, so its connection time is not renewed.
  if (!camera || camera == virtualCamera()) return;
  m_VirtualCamera = engine::Ref<PlayerVirtualCamera>(camera);
  m_ConnectionVirtualCameraTime = engine::Time::time();
  engine::Log::Info("Virtual camera '{0}' connected", camera->gameObject()->Name());
}

void PlayerCamera::DisconnectVirtualCamera(PlayerVirtualCamera* camera) {
  // Only the connected camera can disconnect; a late call from one already replaced is ignored.
  if (!camera || camera != virtualCamera()) return;
  // Told while still connected, so virtualCamera() returns it during the call.
  camera->NotifyDisconnected();
  m_VirtualCamera = nullptr;
  // The time is stamped on disconnection too, so it marks the last change of either kind.
  m_ConnectionVirtualCameraTime = engine::Time::time();
}

float PlayerCamera::rotation() const {
  const PlayerVirtualCamera* v = virtualCamera();
  if (!v) return m_CalculatedRotation;
  return MathUtils::LerpAngleRadians(m_CalculatedRotation, v->targetRotation(),
                                     std::clamp(v->rotationPercentage, 0.0f, 1.0f));
}

// Leaves the rotation alone. The z of 0 lasts until UpdateCamera next applies the depth offset.
void PlayerCamera::SnapToTargetPosition() {
  m_AnimationStartPosition = m_TargetPosition;
  m_CalculatedPosition = m_TargetPosition;
  transform().SetPosition({m_TargetPosition.x, m_TargetPosition.y, 0});
  m_CalculatedOrthographicSize = m_TargetOrthographicSize;
  const float size = EvalOrientation(m_TargetOrthographicSize, 1);
  if (engine::Camera* cam = camera()) cam->orthographicSize = size;
}

// With every start equal to its target, any progress on the curves yields the target, so the clock
// needs no reset.
void PlayerCamera::SnapAllValues() {
  m_AnimationStartSize = m_TargetSize;
  m_AnimationStartOrthoSize = m_TargetOrthographicSize;
  m_AnimationStartPosition = m_TargetPosition;
  m_AnimationStartRotation = targetRotation();
  m_CalculatedPosition = m_TargetPosition;
  m_CalculatedRotation = targetRotation();
  PlaceCamera({m_TargetPosition.x, m_TargetPosition.y, 0}, m_CalculatedRotation);
  m_CalculatedOrthographicSize = m_TargetOrthographicSize;
  const float size = EvalOrientation(m_TargetOrthographicSize, 1);
  if (engine::Camera* cam = camera()) cam->orthographicSize = size;
}

void PlayerCamera::UpdatePanningState() {
  const engine::Vector3 p = transform().position();
  m_PanningDelta = {p.x - m_PrevPosition.x, p.y - m_PrevPosition.y};
  // Keeps UpdateCamera's verdict and adds moves made outside it, such as a snap since the last
  // late step.
  m_isPanning = m_PanningDelta.Magnitude() > 0.01f || m_isPanning;
  m_PrevPosition = p;
}

// ---- shakes ----------------------------------------------------------------------------------------

void PlayerCamera::AddShake(float strength, float dt) {
  // Each axis shifts by up to strength * dt, so strength 10 at dt = 0.02 adds at most 0.2 units;
  // successive shifts accumulate against the decay.
  std::uniform_real_distribution<float> range(-1.0f, 1.0f);
  m_ShakeOffset.x += range(m_Random) * strength * dt;
  m_ShakeOffset.y += range(m_Random) * strength * dt;
}

bool PlayerCamera::isShaking() const { return IsRoutineRunning(m_ShakeRoutine); }

void PlayerCamera::ShakeCamera(const engine::AnimationCurve& curve) {
  StopRoutine(m_ShakeRoutine);
  m_ShakeRoutine = StartRoutine(ShakeByCurve(curve), this);
}

void PlayerCamera::ShakeCamera(float duration, float strength) {
  StopRoutine(m_ShakeRoutine);
  m_ShakeRoutine = StartRoutine(ShakeByStrength(duration, strength), this);
}

// The curve is taken by value because the routine outlives the call, and a reference could dangle
// after the first wait.
engine::Routine PlayerCamera::ShakeByCurve(engine::AnimationCurve curve) {
  const float last = LastKeyTime(curve);
  // The end is inclusive, so at least one frame of jitter is given even when the last key is at 0.
  for (float t = 0; t <= last;) {
    const float dt = engine::Time::deltaTime();
    AddShake(curve.Evaluate(t), dt);
    t += dt;
    co_await engine::NextFrame{};
  }
}

engine::Routine PlayerCamera::ShakeByStrength(float duration, float strength) {
  // The progress step is dt / (duration - 0.2): a duration of 0.2 s or less would make it
  // infinite or negative and the shake endless, so such a shake gives one frame of jitter.
  const float span = duration - kShakeTail;
  for (float t = 0;;) {
    const float dt = engine::Time::deltaTime();
    AddShake(strength, dt);
    if (span <= 0) break;
    // Progress runs from 0 to 1 over the span: a duration of 1.2 at dt = 0.4 steps 0.4, 0.8, 1.2
    // and ends on the third jitter.
    t += dt / span;
    if (t > 1) break;
    co_await engine::NextFrame{};
  }
}
