#pragma once
// PlayerAnimationController: drives the character's animator. It keeps the body's facing angle,
// derives one of four walk directions from it and feeds the animator's parameters (by ids resolved
// once) in the late step of every frame; it knows nothing of the map: the owner pushes its walking,
// leaning, pushing and climbing state in from onUpdateAnimationValues, raised before each update.
// PlayerAnimationEvents receives the events placed in the character's clips.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class SpriteAnimator;
}  // namespace engine
class MapTransform;
class Multiple2DRenderFading;
class PlayerActorCopy;

enum class WalkDirection : uint8_t { Up = 0, Down = 1, Left = 2, Right = 3 };

// The parameter values the controller last gave the animator, by the animator's names (kept so
// a second body, such as a portal copy, can read them).
struct PlayerAnimatorValues {
  enum Bool : uint8_t { Up, Down, Left, Right, Walking, PushIdle, Pulling, Climbing, FromTop, kBoolCount };
  enum Trigger : uint8_t { PetCat, LeverOn, LeverOff, kTriggerCount };
  static constexpr std::array<const char*, kBoolCount> kBoolNames = {
      "Up", "Down", "Left", "Right", "Walking", "PushIdle", "Pulling", "Climbing", "FromTop"};
  static constexpr std::array<const char*, kTriggerCount> kTriggerNames = {"PetCat", "LeverOn", "LeverOff"};

  std::array<bool, kBoolCount> bools{};
  std::array<int, kTriggerCount> triggers{};  // times each was fired
  float rotateMulti = 1;
  float speed = 1;
};

class PlayerAnimationController : public engine::Component {
  PF_OBJECT(PlayerAnimationController, engine::Component)

 public:
  engine::Event<> onUpdateAnimationValues;
  engine::Event<> onFadeStarted;
  engine::Event<> onFadeEnded;

  // The body turns to face the direction: the angle points the opposite way, so a zero direction
  // gives -pi (facing right).
  void ChangeBodyDirection(engine::Vector2 direction);
  void StartClimbing(bool fromTop);
  void EndClimbing(bool fromTop);
  void PetCat();
  void PullLeverOn();
  void PullLeverOff();

  // The character's fading (all its renderers); onFadeStarted and onFadeEnded follow it. Without
  // one a fade is over at once: both events are raised on the call.
  Multiple2DRenderFading* fading() const;
  void SetFading(Multiple2DRenderFading* fading);
  bool isFading() const;
  void SnapIn();
  void SnapOut();
  void FadeIn();
  void FadeOut();
  // The portal pass: this body fades in walking out of the exit (rotation rOut) while the copy,
  // standing in the entrance (rotation rIn), fades out walking in; `continuation` runs once this
  // body has faded in. EndPortalTeleport stops both walks and forgets the continuation.
  void StartPortalTeleport(float rIn, float rOut, PlayerActorCopy* copy, std::function<void()> continuation);
  void EndPortalTeleport(PlayerActorCopy* copy);
  bool isInPortalPass() const { return m_InPortalPass; }

  // The direction the body faces in the owner's own frame, for an angle and the owner's rotation.
  static WalkDirection WalkDirectionFromAngle(float angle, float ownerRotation);

  // Written by the owner from onUpdateAnimationValues.
  void SetValues(bool climbing, bool walking, bool leaning, bool pushing, float visualVelocity);
  void SetMapTransform(MapTransform* transform);

  WalkDirection walkDirection() const { return m_WalkDirection; }
  float targetAngle() const { return m_TargetAngle; }
  float GetCurrentBodyAngle() const { return m_CurrentAngle; }
  void SetCurrentBodyAngle(float angle) { m_CurrentAngle = angle; }
  bool isClimbing() const { return m_IsClimbing; }
  bool isWalking() const { return m_IsWalking; }
  bool isLeaning() const { return m_IsLeaning; }
  bool isPushing() const { return m_IsPushing; }
  float visualVelocity() const { return m_VisualVelocity; }
  void SetVisualVelocity(float velocity) { m_VisualVelocity = velocity; }
  engine::Vector2 visualFacingDirection() const { return m_VisualFacingDirection; }
  const PlayerAnimatorValues& animatorValues() const { return m_Animator; }
  engine::SpriteAnimator* animator() const;

  static void DeclareFields(engine::Fields<PlayerAnimationController>& f);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void BindFadeEvents();
  void OnFadeStarted() { onFadeStarted.Raise(); }
  void OnFadeEnded() { onFadeEnded.Raise(); }
  void UpdateWalkDirection();
  void WriteParameters();
  void WriteBool(PlayerAnimatorValues::Bool which, bool value);
  void WriteRotateMulti(float value);
  void Fire(PlayerAnimatorValues::Trigger which);

  PlayerAnimatorValues m_Animator;
  engine::Ref<engine::SpriteAnimator> m_PlayerAnimator;
  engine::Ref<MapTransform> m_MapTransform;
  float m_TargetAngle = 0;
  WalkDirection m_WalkDirection = WalkDirection::Right;
  bool m_IsClimbing = false;
  bool m_IsWalking = false;
  bool m_IsLeaning = false;
  bool m_IsPushing = false;
  float m_VisualVelocity = 0;
  engine::Vector2 m_VisualFacingDirection;
  float m_RotateSpeed = 1;
  float m_CurrentAngle = 0;
  float m_LastTargetAngle = 0;
  engine::Ref<Multiple2DRenderFading> m_MultipleFading;
  bool m_FadeEventsBound = false;
  // A portal pass is under way (even one given no continuation); its continuation waits for the
  // fade's end.
  bool m_InPortalPass = false;
  engine::Subscriptions m_PortalPass{this};
};

// The handlers the character's animation clips call by name.
class PlayerAnimationEvents : public engine::Component {
  PF_OBJECT(PlayerAnimationEvents, engine::Component)

 public:
  engine::SceneEvent onPetCat;

  void DisableMovement();
  void EnableMovement();
  void PetCat() { onPetCat.Raise(); }

  static void DeclareFields(engine::Fields<PlayerAnimationEvents>& f);
};
