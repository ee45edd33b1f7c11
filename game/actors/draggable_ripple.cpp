/*
 * Each frame the controller turns the tile's displacement into a speed, which scales the side
 * ripples and feeds a record of about a second. A fast frame arms a ripple through CreateRipple; a
 * later slow frame calls ReleaseRipple, which instantiates the template and hands a
 * DraggableRipple its velocity, direction and scale. From then on that ripple moves, rescales and
 * destroys itself without the controller. Controller speeds are distances per frame, while the
 * released ripple's is per second.
 */
#include "game/actors/draggable_ripple.h"

#include <cmath>
#include <limits>

#include "engine/animation/sprite_animator.h"
#include "engine/assets/object_template.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/draggable_actor.h"
#include "game/map/map_transform.h"

PF_REGISTER_TYPE(DraggableRippleController, "Project.DraggableRippleController", engine::Component)
PF_REGISTER_TYPE(DraggableRipple, "Project.DraggableRipple", engine::Component)

namespace {
// A tile this slow has stopped: the next ripple goes the way it moves next.
constexpr float kStillVelocity = 0.05f;
// The average recent speed, per frame, becomes the released ripple's speed per second this way.
constexpr float kReleaseSpeedFactor = 15;
// The curve's value at t: linear between its keys (sorted by time), held past its ends.
float Evaluate(const std::vector<engine::Vector2>& keys, float t) {
  if (keys.empty()) return 1;
  if (t <= keys.front().x) return keys.front().y;
  // The first key at or past t ends the segment. With two keys at the same x, t equal to that x
  // gives the earlier key's value, and anything above it starts from the later one's.
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].x) {
      const engine::Vector2 a = keys[i - 1], b = keys[i];
      return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
    }
  return keys.back().y;
}

}  // namespace

void DraggableRippleController::DeclareFields(engine::Fields<DraggableRippleController>& f) {
  f.Add("m_DraggableActor", &DraggableRippleController::m_DraggableActor)
      .Add("m_LeftRipple", &DraggableRippleController::m_LeftRipple)
      .Add("m_RightRipple", &DraggableRippleController::m_RightRipple)
      .Add("m_Animator", &DraggableRippleController::m_Animator)
      .Add("m_RippleObject", &DraggableRippleController::m_RippleObject)
      .Add("m_MaximumVelocity", &DraggableRippleController::m_MaximumVelocity)
      .Add("m_LaunchThreshold", &DraggableRippleController::m_LaunchThreshold)
      .Add("m_VeloictyScaleX", &DraggableRippleController::m_VeloictyScaleX)
      .Add("m_VeloictyScaleY", &DraggableRippleController::m_VeloictyScaleY);
}

void DraggableRippleController::Awake() {
  // The extra slot is there because Update inserts a speed before it trims the record.
  m_VelocityList.reserve(size_t(m_RecordSize) + 1);
  if (!m_DraggableActor) {
    engine::Log::Error("Draggable Ripple Controller {0}: DraggableActor is null. Disabling", gameObject()->Name());
    gameObject()->SetActive(false);
    return;
  }
  // Starting both positions at the tile keeps the first frame's speed from being its distance to
  // the origin.
  m_CurrentPos = m_PrevPos = m_DraggableActor->transform().position();
}

// Divides by the speeds actually held, so a part-filled record is not diluted. Slow frames are
// recorded too, so a short drag after a rest gives a lower mean.
float DraggableRippleController::AverageVelocity() {
  if (m_VelocityList.empty()) {
    m_AverageVelocity = std::numeric_limits<float>::quiet_NaN();
    return m_AverageVelocity;
  }
  float sum = 0;
  for (float v : m_VelocityList) sum += v;
  m_AverageVelocity = sum / float(m_VelocityList.size());
  return m_AverageVelocity;
}

engine::Vector3 DraggableRippleController::RippleScale(float k) const {
  return {Evaluate(m_VeloictyScaleX, k), Evaluate(m_VeloictyScaleY, k), 1};
}

void DraggableRippleController::Update() {
  DraggableActor* tile = m_DraggableActor.Get();
  if (!tile || !tile->isActiveBySection()) return;
  const float dt = engine::Time::deltaTime();
  m_PrevPos = m_CurrentPos;
  m_CurrentPos = tile->transform().position();
  m_LastVeloctiy = m_CurrentVelocity;
  m_CurrentVelocity = (m_CurrentPos - m_PrevPos).Magnitude();
  // The number of frames in about one second: a dt of 0.03 gives 34. A zero dt keeps the previous
  // size.
  if (dt > 0) m_RecordSize = int32_t(std::ceil(1.0f / dt));

  // m_Direction is still last frame's here. This test must precede the m_LastLaunchDir update
  // below: on a sudden stop to 0, that update would make the directions equal and no ripple would
  // be released.
  if (m_CurrentVelocity <= m_LaunchThreshold && m_HasRipple && m_Direction != m_LastLaunchDir) {
    ReleaseRipple(AverageVelocity() * kReleaseSpeedFactor);
  } else {
    // Newest first, so the resize drops the oldest speeds, also when a lower frame rate shrinks
    // the record.
    m_VelocityList.insert(m_VelocityList.begin(), m_CurrentVelocity);
    if (m_VelocityList.size() >= size_t(m_RecordSize)) m_VelocityList.resize(size_t(m_RecordSize));
  }
  if (std::abs(m_CurrentVelocity) <= kStillVelocity) m_LastLaunchDir = m_Direction;

  const float k = engine::Mathf::Clamp(m_CurrentVelocity, 0.0f, m_MaximumVelocity) / m_MaximumVelocity;
  // The sign is opposite to the tile's, and the cast truncates: 1 becomes -1, while 0.6 becomes 0.
  m_Direction = int32_t(engine::Mathf::Clamp(-tile->DragDirection(), -1.0f, 1.0f));
  if (engine::SpriteAnimator* animator = m_Animator.Get(); animator && animator->hasController()) {
    static const int s_RippleBlendHash = engine::SpriteAnimator::StringToHash("Drag");
    animator->SetFloat(s_RippleBlendHash, k * float(m_Direction));
  }
  const engine::Vector3 s = RippleScale(k);
  // The negative x mirrors the left ripple.
  if (engine::SpriteRenderer* left = m_LeftRipple.Get()) left->transform().localScale = engine::Vector3(-s.x, s.y, 1);
  if (engine::SpriteRenderer* right = m_RightRipple.Get()) right->transform().localScale = s;
  // Arming comes after the release test, so a ripple can be released on the next frame at the
  // earliest.
  if (m_CurrentVelocity > m_LaunchThreshold && !m_HasRipple) CreateRipple();
}

void DraggableRippleController::ReleaseRipple(float v) {
  // Returns before m_HasRipple is cleared, so with no recorded speeds the ripple stays armed. A
  // missing template, by contrast, still uses it up.
  if (std::isnan(v)) return;
  m_HasRipple = false;
  m_LastLaunchDir = m_Direction;
  const engine::ObjectTemplate* t = m_RippleObject.Get();
  engine::GameObject* o = t ? t->Instantiate(nullptr, gameObject()->scene()) : nullptr;
  DraggableRipple* ripple = o ? o->GetComponent<DraggableRipple>() : nullptr;
  if (!ripple) return;
  const engine::Vector3 w = transform().position();
  // mapTransform() is null until the ripple's Awake has run.
  if (MapTransform* m = ripple->mapTransform()) m->SetVisualNodePosition(engine::Vector2(w.x - 0.5f, w.y - 0.5f));
  const DraggableActor* tile = m_DraggableActor.Get();
  const engine::Vector2 heading = tile ? tile->DragVelocity().Normalized() : engine::Vector2();
  ripple->velocity = v;
  // In radians; a zero heading gives 0, which sends the ripple along +x.
  ripple->direction = std::atan2(heading.y, heading.x);
  const float k = engine::Mathf::Clamp(m_CurrentVelocity, 0.0f, m_MaximumVelocity) / m_MaximumVelocity;
  ripple->scale = RippleScale(k);
}

// ---- The released ripple ---------------------------------------------------------------------------

void DraggableRipple::DeclareFields(engine::Fields<DraggableRipple>& f) {
  // The velocity, direction and scale are not declared, as ReleaseRipple sets them on each
  // instance.
  f.Add("lifetime", &DraggableRipple::lifetime).Add("m_Visuals", &DraggableRipple::m_Visuals);
}

MapTransform* DraggableRipple::mapTransform() const { return m_MapTransform.Get(); }

void DraggableRipple::Awake() { m_MapTransform = engine::Ref<MapTransform>(GetComponent<MapTransform>()); }

void DraggableRipple::Start() {
  // Copied once, so later changes to velocity have no effect, whereas direction and scale are read
  // on each Update.
  m_Velocity = velocity;
  if (engine::GameObject* visuals = m_Visuals.Get()) visuals->transform().localScale = scale;
}

void DraggableRipple::Update() {
  const float dt = engine::Time::deltaTime();
  m_Lifetimer += dt;
  if (MapTransform* m = m_MapTransform.Get()) {
    m->SetVisualRotation(direction);
    m->SetVisualNodePosition(m->visualNodePosition() +
                             engine::Vector2(std::cos(direction), std::sin(direction)) * (m_Velocity * dt));
  }
  // A lifetime of 0 or less counts as finished, which avoids the division; the ripple is then
  // destroyed on its first Update.
  const float t = lifetime > 0 ? engine::Mathf::Clamp01(m_Lifetimer / lifetime) : 1.0f;
  // Blends from the release scale to 1: an x scale of 0.4 is 0.7 at half the lifetime.
  if (engine::GameObject* visuals = m_Visuals.Get())
    visuals->transform().localScale = scale + (engine::Vector3(1, 1, 1) - scale) * t;
  if (m_Lifetimer >= lifetime) engine::Destroy(gameObject());
}
