/*
 * Computes small idle motions from elapsed time, the wall clock or the cursor. The curve, sine and
 * parallax movers remember a start pose and write start plus offset on each update, so their
 * offsets do not pile up, while the two constant rotators turn on from the previous angle. Random
 * time offsets keep decorations with equal settings out of step. The sine movers also listen to
 * the level manager: SinePosition to learn when to take its centre, SineRotate to learn whether
 * its section is active.
 */
#include "game/render/motion_components.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/base/time.h"
#include "engine/math/quaternion.h"
#include "engine/runtime/particle_system.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/render/decor_random.h"

PF_REGISTER_TYPE(ParallaxSortOrder, "Project.ParallaxSortOrder", engine::Component)
PF_REGISTER_TYPE(CurveMovement, "Project.CurveMovement", FixedFramerateBehaviour)
PF_REGISTER_TYPE(SinePosition, "Project.SinePosition", FixedFramerateBehaviour)
PF_REGISTER_TYPE(SineRotate, "Project.SineRotate", FixedFramerateBehaviour)
PF_DEFINE_TYPE(UpdateParticles, "Project.UpdateParticles", FixedFramerateBehaviour)
PF_REGISTER_TYPE(RotateDateTime, "Project.RotateDateTime", engine::Component)
PF_REGISTER_TYPE(RotateOverTime, "Project.RotateOverTime", engine::Component)
PF_REGISTER_TYPE(RotateTransform, "Project.RotateTransform", engine::Component)
PF_REGISTER_TYPE(CopyTransformPosition, "Project.CopyTransformPosition", engine::Component)

void CurveMovement::DeclareFields(engine::Fields<CurveMovement>& f) {
  f.Add("movementEnabled", &CurveMovement::movementEnabled)
      .Add("moveSpeed", &CurveMovement::moveSpeed)
      .Add("moveMultiplier", &CurveMovement::moveMultiplier)
      .Add("pingPong", &CurveMovement::pingPong);
}

void SinePosition::DeclareFields(engine::Fields<SinePosition>& f) {
  f.Add("distance", &SinePosition::distance)
      .Add("speed", &SinePosition::speed)
      .Add("moveX", &SinePosition::moveX)
      .Add("moveY", &SinePosition::moveY);
}

void SineRotate::DeclareFields(engine::Fields<SineRotate>& f) {
  f.Add("onlyInActivePaper", &SineRotate::onlyInActivePaper)
      .Add("angle", &SineRotate::angle)
      .Add("speed", &SineRotate::speed)
      .Add("invert", &SineRotate::invert);
}

void RotateDateTime::DeclareFields(engine::Fields<RotateDateTime>& f) {
  f.Add("m_TimeToUse", &RotateDateTime::m_TimeToUse);
}

void RotateOverTime::DeclareFields(engine::Fields<RotateOverTime>& f) {
  f.Add("m_TimeForFullRotation", &RotateOverTime::m_TimeForFullRotation)
      .Add("m_RotationSpeed", &RotateOverTime::m_RotationSpeed);
}

void RotateTransform::DeclareFields(engine::Fields<RotateTransform>& f) {
  f.Add("speed", &RotateTransform::speed);
}

void CopyTransformPosition::DeclareFields(engine::Fields<CopyTransformPosition>& f) {
  f.Add("transformToCopy", &CopyTransformPosition::transformToCopy);
}

float CurveMovement::Wrap(float t, float start, float end, bool pingPong) {
  const float length = end - start;
  // Covers a curve with a single key, whose length is 0, and also a NaN length, which a plain
  // "length <= 0" would let through.
  if (!(length > 0)) return start;
  float u = std::fmod(t - start, pingPong ? 2 * length : length);
  // fmod keeps the sign of its first argument: over a length of 2, t - start = -0.5 stays -0.5 and
  // becomes 1.5 here.
  if (u < 0) u += pingPong ? 2 * length : length;
  if (pingPong && u > length) u = 2 * length - u;
  return start + u;
}

// An empty curve gives 0, which leaves that axis at its start position. The range runs from the
// first key's time to the last key's.
float CurveMovement::Evaluate(const engine::AnimationCurve& curve, float t) const {
  if (curve.length() == 0) return 0;
  return curve.Evaluate(Wrap(t, curve[0].time, curve[curve.length() - 1].time, pingPong));
}

void CurveMovement::Start() {
  m_StartPos = {transform().localPosition.x, transform().localPosition.y};
  // Added to the curve's time, so it shifts the motion by up to one unit along the curve and
  // leaves its size alone.
  m_RandomOffset = DecorRandom::Range(0.0f, 1.0f);
}

void CurveMovement::FixedFramerateUpdate() {
  if (!movementEnabled) return;
  const float t = m_RandomOffset + m_MoveTimer;
  transform().localPosition = {Evaluate(movementCurveX, t) * moveMultiplier + m_StartPos.x,
                               Evaluate(movementCurveY, t) * moveMultiplier + m_StartPos.y, 0};
  // Speed is applied as the timer grows, so changing moveSpeed alters the pace without a jump. The
  // timer stands still while movement is disabled, and the motion resumes where it stopped.
  m_MoveTimer += engine::Time::deltaTime() * moveSpeed;
}

void SinePosition::OnEnable() {
  if (LevelManager* levels = GlobalManagers::levelManager())
    m_LoadToken = levels->onAfterLoadGameplayLevel.Add([this] { Setup(); }, this);
  // An object disabled before the level finished loading may have missed the event, so it takes
  // its centre when enabled again. On its first enabling it waits for the event, and once loaded
  // it keeps its centre through later disabling.
  if (m_HasBeenDisabled && !m_Loaded) Setup();
}

void SinePosition::OnDisable() {
  // Recorded before the early return, so that OnEnable sees it whether or not play is running.
  m_HasBeenDisabled = true;
  if (!GlobalManagers::isPlaying()) return;
  if (LevelManager* levels = GlobalManagers::levelManager()) levels->onAfterLoadGameplayLevel.Remove(m_LoadToken);
}

// Whatever position the object has now becomes the centre, so a call in the middle of a sway would
// shift the whole motion.
void SinePosition::Setup() {
  m_Loaded = true;
  m_StartPosition = transform().position();
  m_RandomOffset = DecorRandom::Range(0.0f, 1.0f);
}

void SinePosition::FixedFramerateUpdate() {
  if (!m_Loaded) return;
  // Speed is in radians per second: at speed 1 a full sway takes about 6.3 seconds. The global
  // clock is used, so the phase runs on while the object is disabled.
  const float wave = std::sin((float(engine::Time::time()) + m_RandomOffset) * speed) * distance;
  const engine::Vector3 p = transform().position();
  // An axis that is switched off is written back to its start value each time, while z keeps
  // whatever value it has now.
  transform().SetPosition({moveX ? m_StartPosition.x + wave : m_StartPosition.x,
                           moveY ? m_StartPosition.y + wave : m_StartPosition.y, p.z});
}

void SineRotate::OnEnable() {
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  m_SectionToken = levels->onActiveSectionChange.Add([this] { CheckActiveSection(); }, this);
  const engine::Scene* scene = gameObject()->scene();
  m_LevelSection =
      engine::Ref<LevelSectionReference>(scene ? levels->GetLevelSectionReferenceByName(scene->Name()) : nullptr);
  // The event reports only later changes, so the present state has to be asked for once here.
  CheckActiveSection();
}

void SineRotate::OnDisable() {
  if (!GlobalManagers::isPlaying()) return;
  if (LevelManager* levels = GlobalManagers::levelManager()) levels->onActiveSectionChange.Remove(m_SectionToken);
}

void SineRotate::CheckActiveSection() {
  const LevelManager* levels = GlobalManagers::levelManager();
  // Without a level manager or a section named after the scene this is false, and with
  // onlyInActivePaper set the object then stays at the angle Start gave it.
  m_IsActive = levels && m_LevelSection && levels->IsSectionActive(m_LevelSection.Get(), false);
}

void SineRotate::Start() {
  // Read before Apply overwrites the rotation. The one Apply here gives the object its offset pose
  // even if its section is not active.
  m_StartAngle = transform().localRotation.ZDegrees();
  m_RandomOffset = DecorRandom::Range(0.0f, 1.0f);
  Apply();
}

void SineRotate::Apply() {
  const float x = (m_Time + m_RandomOffset) * speed;
  // With angle 20 and a start angle of 10, the object swings between -10 and 30 degrees; invert
  // mirrors the phase, not the range.
  const float sway = std::sin(x) * (invert ? -angle : angle);
  transform().localRotation = engine::Quaternion::AboutZ(sway + m_StartAngle);
}

void SineRotate::FixedFramerateUpdate() {
  if (onlyInActivePaper && !m_IsActive) return;
  Apply();
  // Time advances only when the sway is applied, so after a pause it carries on from the same
  // angle.
  m_Time += 1.0f / FRAMES_PER_SECOND;
}

void UpdateParticles::Awake() { m_ParticleSystem = GetComponent<engine::ParticleSystem>(); }

void UpdateParticles::FixedFramerateUpdate() {
  // Steps the emitter by one fixed frame per tick, whatever the screen's frame rate; without a
  // particle system nothing happens.
  if (engine::ParticleSystem* particles = m_ParticleSystem.Get()) particles->Simulate(1.0f / FRAMES_PER_SECOND);
}

float RotateDateTime::HandAngle(TimeSetting setting, int hour, int minute, int second) {
  switch (setting) {
    // The hour hand moves 30 degrees an hour, so half a degree a minute and 1/120 a second. The
    // hour is not reduced to twelve: 15:30 gives 465, the same direction as 105.
    case TimeSetting::Hour: return float(hour) * 30 + float(minute) * 0.5f + float(second) / 120;
    case TimeSetting::Minute: return float(minute) * 6 + float(second) * 0.1f;
    case TimeSetting::Second: return float(second) * 6;
  }
  return 0;
}

void RotateDateTime::Update() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  const float a = HandAngle(m_TimeToUse, local.tm_hour, local.tm_min, local.tm_sec);
  // Positive turns about z run anticlockwise, so the clockwise angle is taken from 360: three
  // o'clock is 90 clockwise and is written as 270.
  transform().localRotation = engine::Quaternion::AboutZ(360 - a);
}

void RotateOverTime::Start() {
  // A full turn in no time (or at no speed) has no rate to turn at: the object stands still
  // rather than spinning by an infinite or undefined angle.
  const float seconds = m_RotationSpeed != 0 ? m_TimeForFullRotation / m_RotationSpeed : 0;
  // A full turn of 10 seconds at speed 2 takes 5 seconds, which gives -72 degrees per second; the
  // minus sign makes it clockwise. A negative speed or time alone gives negative seconds and also
  // stands still.
  m_AnglePerFrame = seconds > 0 && std::isfinite(seconds) ? -360.0f / seconds : 0;
  m_CurrentAngle = transform().rotation().ZDegrees();
}

void RotateOverTime::Update() {
  float angle = std::fmod(m_CurrentAngle + m_AnglePerFrame * engine::Time::deltaTime(), 360.0f);
  // The clockwise rate takes the angle below 0, and fmod keeps the sign: -2 becomes 358.
  if (angle < 0) angle += 360;
  m_CurrentAngle = angle;
  // Writes the world rotation as a pure turn about z, so a turning parent does not add to it.
  transform().SetRotation(engine::Quaternion::AboutZ(m_CurrentAngle));
}

void RotateTransform::Update() {
  // Multiplying on the right turns the object about its own z axis and keeps any tilt it has. A
  // positive speed turns anticlockwise, unlike RotateOverTime.
  transform().localRotation = transform().localRotation * engine::Quaternion::AboutZ(speed * engine::Time::deltaTime());
}

void CopyTransformPosition::LateUpdate() {
  // Running in the late step lets it pick up moves the target made in Update of the same frame.
  // Without a target the object stays where it is.
  if (engine::GameObject* target = transformToCopy.Get()) transform().SetPosition(target->transform().position());
}

void ParallaxSortOrder::DeclareFields(engine::Fields<ParallaxSortOrder>& f) {
  f.Add("overrideSortOrder", &ParallaxSortOrder::overrideSortOrder).Add("sortOverride", &ParallaxSortOrder::sortOverride);
}

engine::Vector2 ParallaxSortOrder::Offset(engine::Vector2 start, int sortOrder, engine::Vector2 cursor,
                                          engine::Vector2Int screen) {
  // At order 100 the factor is 0.001, so a cursor 200 pixels right of the centre moves the sprite
  // 0.2 to the left. Order 0 does not move, and a negative order moves with the cursor.
  const float k = float(sortOrder) * 0.00001f;
  return {start.x - k * (cursor.x - float(screen.x) / 2), start.y - k * (cursor.y - float(screen.y) / 2)};
}

void ParallaxSortOrder::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  m_StartPosition = {transform().localPosition.x, transform().localPosition.y};
}

void ParallaxSortOrder::Update() {
  InputManager* input = GlobalManagers::inputManager();
  if (!input) return;
  // With neither an override nor a sprite renderer the order stays 0, which puts the object at its
  // start position.
  int order = 0;
  if (overrideSortOrder) order = sortOverride;
  else if (engine::SpriteRenderer* sprite = m_SpriteRenderer.Get()) order = sprite->sortingOrder;
  const engine::Vector2 at = Offset(m_StartPosition, order, input->cursorPosition(),
                                    {engine::Screen::width(), engine::Screen::height()});
  // Built from the position saved in Awake, so the shift depends only on where the cursor is now;
  // z is set to 0.
  transform().localPosition = {at.x, at.y, 0};
}
