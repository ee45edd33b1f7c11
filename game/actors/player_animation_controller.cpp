#include "game/actors/player_animation_controller.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/core/math_utils.h"
#include "game/map/map_transform.h"

PF_REGISTER_TYPE(PlayerAnimationController, "Project.PlayerAnimationController", engine::Component)
PF_REGISTER_TYPE(PlayerAnimationEvents, "Project.PlayerAnimationEvents", engine::Component)

namespace {
// Below this drawn speed the body stands.
constexpr float kWalkingVelocity = 0.01f;
// Interim: how far from the cell centre the stand-in body's facing marker sits.
constexpr float kMarkerReach = 0.28f;
}  // namespace

void PlayerAnimationController::DeclareFields(engine::Fields<PlayerAnimationController>& f) {
  f.Add("m_RotateSpeed", &PlayerAnimationController::m_RotateSpeed)
      .Add("m_FacingMarker", &PlayerAnimationController::m_FacingMarker);
}

void PlayerAnimationController::ChangeBodyDirection(engine::Vector2 direction) {
  m_TargetAngle = std::atan2(-direction.y, -direction.x);
}

void PlayerAnimationController::StartClimbing(bool fromTop) {
  m_Animator.bools[PlayerAnimatorValues::Climbing] = true;
  m_Animator.bools[PlayerAnimatorValues::FromTop] = fromTop;
  if (fromTop) m_Animator.rotateMulti = m_RotateSpeed * 3;
}

void PlayerAnimationController::EndClimbing(bool fromTop) {
  m_Animator.bools[PlayerAnimatorValues::Climbing] = false;
  m_Animator.bools[PlayerAnimatorValues::FromTop] = fromTop;
  m_Animator.rotateMulti = m_RotateSpeed;
}

void PlayerAnimationController::PetCat() { ++m_Animator.triggers[PlayerAnimatorValues::PetCat]; }
void PlayerAnimationController::PullLeverOn() { ++m_Animator.triggers[PlayerAnimatorValues::LeverOn]; }
void PlayerAnimationController::PullLeverOff() { ++m_Animator.triggers[PlayerAnimatorValues::LeverOff]; }

void PlayerAnimationController::SetValues(bool climbing, bool walking, bool leaning, bool pushing, float velocity) {
  m_IsClimbing = climbing;
  m_IsWalking = walking;
  m_IsLeaning = leaning;
  m_IsPushing = pushing;
  m_VisualVelocity = velocity;
}

void PlayerAnimationController::SetMapTransform(MapTransform* transform) {
  m_MapTransform = engine::Ref<MapTransform>(transform);
}

WalkDirection PlayerAnimationController::WalkDirectionFromAngle(float angle, float ownerRotation) {
  const engine::Vector2 v = MathUtils::Rotate({std::cos(angle), std::sin(angle)}, -ownerRotation);
  // The angle points away from the facing: its left half means facing right. The horizontal
  // tests come first, so a diagonal faces sideways.
  if (-v.x > 0.5f) return WalkDirection::Right;
  if (v.x > 0.5f) return WalkDirection::Left;
  if (-v.y > 0.5f) return WalkDirection::Up;
  return WalkDirection::Down;
}

void PlayerAnimationController::UpdateWalkDirection() {
  m_IsWalking = m_VisualVelocity > kWalkingVelocity && !m_IsLeaning;
  const MapTransform* m = m_MapTransform.Get();
  // A unit vector always has a component past 0.5, so one of the four tests holds.
  m_WalkDirection = WalkDirectionFromAngle(m_CurrentAngle, m ? m->visualRotation() : 0.0f);
}

void PlayerAnimationController::LateUpdate() {
  // Interim: the reverse view, which freezes these values and slows the animator, comes later.
  onUpdateAnimationValues.Raise();
  m_CurrentAngle = m_LastTargetAngle;
  UpdateWalkDirection();
  m_LastTargetAngle = m_TargetAngle;
  const MapTransform* m = m_MapTransform.Get();
  const float r = m ? m->visualRotation() : 0.0f;
  m_VisualFacingDirection = {std::cos(m_TargetAngle + r), std::sin(m_TargetAngle + r)};
  WriteParameters();
  PlaceFacingMarker();
}

void PlayerAnimationController::WriteParameters() {
  using V = PlayerAnimatorValues;
  m_Animator.bools[V::Up] = m_WalkDirection == WalkDirection::Up;
  m_Animator.bools[V::Down] = m_WalkDirection == WalkDirection::Down;
  m_Animator.bools[V::Left] = m_WalkDirection == WalkDirection::Left;
  m_Animator.bools[V::Right] = m_WalkDirection == WalkDirection::Right;
  m_Animator.bools[V::Walking] = m_IsWalking;
  m_Animator.bools[V::PushIdle] = m_IsLeaning;
  m_Animator.bools[V::Pulling] = m_IsPushing;
}

void PlayerAnimationController::PlaceFacingMarker() {
  engine::GameObject* marker = m_FacingMarker.Get();
  if (!marker) return;
  engine::Vector2 d;
  switch (m_WalkDirection) {
    case WalkDirection::Up: d = {0, 1}; break;
    case WalkDirection::Down: d = {0, -1}; break;
    case WalkDirection::Left: d = {-1, 0}; break;
    case WalkDirection::Right: d = {1, 0}; break;
  }
  marker->transform().localPosition = {0.5f + d.x * kMarkerReach, 0.5f + d.y * kMarkerReach, 0};
}

// ---- animation events ----------------------------------------------------------------------------

void PlayerAnimationEvents::DeclareFields(engine::Fields<PlayerAnimationEvents>& f) {
  f.Add("onPetCat", &PlayerAnimationEvents::onPetCat)
      .Method("DisableMovement", &PlayerAnimationEvents::DisableMovement)
      .Method("EnableMovement", &PlayerAnimationEvents::EnableMovement)
      .Method("PetCat", &PlayerAnimationEvents::PetCat);
}

void PlayerAnimationEvents::DisableMovement() {
  PlayerManager* players = GlobalManagers::isPlaying() ? GlobalManagers::playerManager() : nullptr;
  if (!players) return;
  if (PlayerActor* player = players->playerActor()) player->CancelTargetPosition();
  players->LockTutorialMovement();
}

void PlayerAnimationEvents::EnableMovement() {
  if (PlayerManager* players = GlobalManagers::isPlaying() ? GlobalManagers::playerManager() : nullptr)
    players->Unlock(PlayerLocksFlags::TutorialMovementLock);
}
