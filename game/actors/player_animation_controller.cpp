/*
 * Turns an actor's movement state into animator parameters and stages the two fades of a portal
 * pass. Each frame LateUpdate asks its listeners for values, which they return through SetValues,
 * then derives walking and direction and writes them out. Writes are also recorded in m_Animator,
 * so the state exists even without an animator. A portal pass runs from StartPortalTeleport to
 * EndPortalTeleport, which puts the rotate speed and drawn velocities back. The animation events
 * at the end stop the character and lock or unlock its movement.
 */
#include "game/actors/player_animation_controller.h"

#include <cmath>

#include "engine/animation/sprite_animator.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_actor_copy.h"
#include "game/actors/player_manager.h"
#include "game/core/math_utils.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/map/map_transform.h"

PF_REGISTER_TYPE(PlayerAnimationController, "Project.PlayerAnimationController", engine::Component)
PF_REGISTER_TYPE(PlayerAnimationEvents, "Project.PlayerAnimationEvents", engine::Component)

namespace {
// Below this drawn speed the body stands.
constexpr float kWalkingVelocity = 0.01f;

// The animator's parameter identifiers, resolved once from their names.
struct ParameterIds {
  // Each identifier sits at the index of its name, so the Bool and Trigger enumerators index these
  // arrays directly; names and enumerators must keep the same order.
  std::array<int, PlayerAnimatorValues::kBoolCount> bools{};
  std::array<int, PlayerAnimatorValues::kTriggerCount> triggers{};
  int rotateMulti = 0;
  ParameterIds() {
    for (size_t i = 0; i < bools.size(); ++i)
      bools[i] = engine::SpriteAnimator::StringToHash(PlayerAnimatorValues::kBoolNames[i]);
    for (size_t i = 0; i < triggers.size(); ++i)
      triggers[i] = engine::SpriteAnimator::StringToHash(PlayerAnimatorValues::kTriggerNames[i]);
    rotateMulti = engine::SpriteAnimator::StringToHash("RotateMulti");
  }
};
const ParameterIds& Ids() {
  // Built on the first call, so the names are hashed once and later writes only index the arrays.
  static const ParameterIds s_Ids;
  return s_Ids;
}
}  // namespace

// BindFadeEvents looks up OnFadeStarted and OnFadeEnded by these exact strings, so a rename must
// be made in both places.
void PlayerAnimationController::DeclareFields(engine::Fields<PlayerAnimationController>& f) {
  f.Add("m_RotateSpeed", &PlayerAnimationController::m_RotateSpeed)
      .Add("m_PlayerAnimator", &PlayerAnimationController::m_PlayerAnimator)
      .Add("m_MultipleFading", &PlayerAnimationController::m_MultipleFading)
      .Method("OnFadeStarted", &PlayerAnimationController::OnFadeStarted)
      .Method("OnFadeEnded", &PlayerAnimationController::OnFadeEnded);
}

// ---- fading and the portal pass ---------------------------------------------------------------------

void PlayerAnimationController::Awake() { BindFadeEvents(); }

Multiple2DRenderFading* PlayerAnimationController::fading() const { return m_MultipleFading.Get(); }

void PlayerAnimationController::SetFading(Multiple2DRenderFading* fading) {
  m_MultipleFading = engine::Ref<Multiple2DRenderFading>(fading);
  // The flag still describes the previous fading. Left set, it would make BindFadeEvents return at
  // once and the new component's events would not be bound.
  m_FadeEventsBound = false;
  BindFadeEvents();
}

void PlayerAnimationController::BindFadeEvents() {
  Multiple2DRenderFading* f = fading();
  // With no fading the flag stays false, so a later SetFading can still bind. Once it is set, a
  // repeated call adds no second set of bindings, which would report each fade twice.
  if (!f || m_FadeEventsBound) return;
  m_FadeEventsBound = true;
  const auto bind = [this](engine::SceneEvent& e, const char* method) {
    engine::SceneEventBinding b;
    b.target = engine::Ref<engine::Object>(this);
    b.method = method;
    b.info = engine::FindMethod(GetType(), method);
    e.bindings.push_back(std::move(b));
  };
  // Fades in and out share the same two handlers, so the handlers are not told which direction the
  // fade had.
  bind(f->onStartFadeIn, "OnFadeStarted");
  bind(f->onStartFadeOut, "OnFadeStarted");
  bind(f->onEndFadeIn, "OnFadeEnded");
  bind(f->onEndFadeOut, "OnFadeEnded");
}

bool PlayerAnimationController::isFading() const {
  const Multiple2DRenderFading* f = fading();
  return f && f->isFading();
}

void PlayerAnimationController::SnapIn() {
  if (Multiple2DRenderFading* f = fading()) f->SnapIn();
}

void PlayerAnimationController::SnapOut() {
  if (Multiple2DRenderFading* f = fading()) f->SnapOut();
}

void PlayerAnimationController::FadeIn() {
  if (Multiple2DRenderFading* f = fading()) {
    f->FadeIn();
    return;
  }
  // With nothing to fade, start and end are reported at once, so a portal pass waiting on
  // onFadeEnded still completes, inside this very call.
  onFadeStarted.Raise();
  onFadeEnded.Raise();
}

void PlayerAnimationController::FadeOut() {
  if (Multiple2DRenderFading* f = fading()) {
    f->FadeOut();
    return;
  }
  onFadeStarted.Raise();
  onFadeEnded.Raise();
}

void PlayerAnimationController::StartPortalTeleport(float rIn, float rOut, PlayerActorCopy* copyActor,
                                                    std::function<void()> continuation) {
  PlayerAnimationController* copy = copyActor ? copyActor->animationController() : nullptr;
  // Closes a pass still under way, dropping its continuation without running it, so only the new
  // one waits for the fade.
  EndPortalTeleport(copyActor);
  WriteRotateMulti(m_RotateSpeed * 1.5f);
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
    if (PlayerActor* player = players->playerActor()) player->SetVisualVelocity(1);
  // This body walks out of the exit, facing away from its door.
  ChangeBodyDirection(MathUtils::Rotate({0, -1}, rOut));
  SnapOut();
  m_InPortalPass = true;
  // Subscribed after SnapOut, so nothing raised by the snap can run the continuation early.
  m_PortalPass.Add(onFadeEnded, std::move(continuation));
  // A drawn speed of 1 is above kWalkingVelocity, so a body that is not leaning plays its walk
  // during the pass.
  if (copyActor) copyActor->SetVisualVelocity(1);
  if (copy) {
    // The copy takes this body's angle, turned by the entrance's rotation, instead of one left
    // from its own last use.
    copy->SetCurrentBodyAngle(m_CurrentAngle + rIn);
    // The copy walks into the entrance's door.
    copy->ChangeBodyDirection(MathUtils::Rotate({0, 1}, rIn));
    copy->WriteRotateMulti(m_RotateSpeed * 1.5f);
    copy->SnapIn();
    copy->FadeOut();
  }
  // Must come last: without a fading component the pass ends inside this call, and anything set
  // afterwards would undo the continuation's work.
  FadeIn();
}

void PlayerAnimationController::EndPortalTeleport(PlayerActorCopy* copyActor) {
  // Outside a pass nothing is touched, so a stray call cannot reset the faster turning of a climb
  // from the top.
  if (!m_InPortalPass) return;
  PlayerAnimationController* copy = copyActor ? copyActor->animationController() : nullptr;
  // The continuation is dropped, not called, so a fade that ends later no longer triggers it.
  m_PortalPass.Clear();
  m_InPortalPass = false;
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
    if (PlayerActor* player = players->playerActor()) player->SetVisualVelocity(0);
  if (copyActor) copyActor->SetVisualVelocity(0);
  WriteRotateMulti(m_RotateSpeed);
  if (copy) copy->WriteRotateMulti(m_RotateSpeed);
}

engine::SpriteAnimator* PlayerAnimationController::animator() const { return m_PlayerAnimator.Get(); }

void PlayerAnimationController::WriteBool(PlayerAnimatorValues::Bool which, bool value) {
  m_Animator.bools[which] = value;
  if (engine::SpriteAnimator* a = m_PlayerAnimator.Get()) a->SetBool(Ids().bools[which], value);
}

void PlayerAnimationController::WriteRotateMulti(float value) {
  m_Animator.rotateMulti = value;
  if (engine::SpriteAnimator* a = m_PlayerAnimator.Get()) a->SetFloat(Ids().rotateMulti, value);
}

void PlayerAnimationController::Fire(PlayerAnimatorValues::Trigger which) {
  // Counted rather than flagged, so two firings of the same trigger stay distinguishable.
  ++m_Animator.triggers[which];
  if (engine::SpriteAnimator* a = m_PlayerAnimator.Get()) a->SetTrigger(Ids().triggers[which]);
}

void PlayerAnimationController::ChangeBodyDirection(engine::Vector2 direction) {
  // Stores the angle opposite to the facing, the sense WalkDirectionFromAngle expects. Direction
  // (0, 1) gives minus half pi, whose unit vector (0, -1) reads as Up when the owner is not
  // rotated. Only the target changes here; LateUpdate brings the current angle after it.
  m_TargetAngle = std::atan2(-direction.y, -direction.x);
}

void PlayerAnimationController::StartClimbing(bool fromTop) {
  WriteBool(PlayerAnimatorValues::Climbing, true);
  WriteBool(PlayerAnimatorValues::FromTop, fromTop);
  // Only a climb from the top turns the body faster; EndClimbing restores the normal rate for both
  // kinds.
  if (fromTop) WriteRotateMulti(m_RotateSpeed * 3);
}

void PlayerAnimationController::EndClimbing(bool fromTop) {
  WriteBool(PlayerAnimatorValues::Climbing, false);
  WriteBool(PlayerAnimatorValues::FromTop, fromTop);
  WriteRotateMulti(m_RotateSpeed);
}

void PlayerAnimationController::PetCat() { Fire(PlayerAnimatorValues::PetCat); }
void PlayerAnimationController::PullLeverOn() { Fire(PlayerAnimatorValues::LeverOn); }
void PlayerAnimationController::PullLeverOff() { Fire(PlayerAnimatorValues::LeverOff); }

// The walking flag is provisional: when called from onUpdateAnimationValues, UpdateWalkDirection
// replaces it in the same frame. The animator's Climbing parameter does not come from here but
// from StartClimbing and EndClimbing.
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
  // Taking the owner's rotation off gives a direction relative to the owner. With no rotation, an
  // angle of -2 has the vector (-0.42, -0.91) and reads as Up, while -2.2 has (-0.59, -0.81) and
  // already reads as Right.
  const engine::Vector2 v = MathUtils::Rotate({std::cos(angle), std::sin(angle)}, -ownerRotation);
  // The angle points away from the facing: its left half means facing right. The horizontal
  // tests come first, so a diagonal faces sideways.
  if (-v.x > 0.5f) return WalkDirection::Right;
  if (v.x > 0.5f) return WalkDirection::Left;
  if (-v.y > 0.5f) return WalkDirection::Up;
  return WalkDirection::Down;
}

void PlayerAnimationController::UpdateWalkDirection() {
  // Leaning wins over speed: at a velocity of 1 a leaning body still does not count as walking.
  m_IsWalking = m_VisualVelocity > kWalkingVelocity && !m_IsLeaning;
  const MapTransform* m = m_MapTransform.Get();
  // A unit vector always has a component past 0.5, so one of the four tests holds.
  m_WalkDirection = WalkDirectionFromAngle(m_CurrentAngle, m ? m->visualRotation() : 0.0f);
}

void PlayerAnimationController::LateUpdate() {
  // The reverse view freezes the values while it shows and slows the character to a stop as it
  // fades in.
  const MapOfTheReverseController* reverse = MapOfTheReverseController::Current();
  if (!reverse || !reverse->isShowing()) {
    // Raised first, so the velocity and leaning flag used by UpdateWalkDirection belong to this
    // frame.
    onUpdateAnimationValues.Raise();
    // The current angle takes the target seen by the previous update, so a turn shows one update
    // late: if the target goes from 0 to 1.57, this update uses 0 and the next 1.57.
    m_CurrentAngle = m_LastTargetAngle;
    UpdateWalkDirection();
    m_LastTargetAngle = m_TargetAngle;
    const MapTransform* m = m_MapTransform.Get();
    const float r = m ? m->visualRotation() : 0.0f;
    // Uses the target angle directly, so it has no such delay, and it keeps the angle's reversed
    // sense.
    m_VisualFacingDirection = {std::cos(m_TargetAngle + r), std::sin(m_TargetAngle + r)};
  }
  // Done outside the freeze so the slowdown follows the fade: a fade of 0.25 gives speed 0.75, and
  // 1 stops the animation.
  if (reverse)
    if (engine::SpriteAnimator* body = animator()) body->speed = 1 - reverse->currentFade();
  WriteParameters();
}

void PlayerAnimationController::WriteParameters() {
  using V = PlayerAnimatorValues;
  // All four directions are written, so the one left behind is cleared in the same pass that sets
  // the new one.
  WriteBool(V::Up, m_WalkDirection == WalkDirection::Up);
  WriteBool(V::Down, m_WalkDirection == WalkDirection::Down);
  WriteBool(V::Left, m_WalkDirection == WalkDirection::Left);
  WriteBool(V::Right, m_WalkDirection == WalkDirection::Right);
  WriteBool(V::Walking, m_IsWalking);
  WriteBool(V::PushIdle, m_IsLeaning);
  // The character reports pushing only while leaning, and the same flag covers pushes and pulls,
  // so Pulling comes on together with PushIdle.
  WriteBool(V::Pulling, m_IsPushing);
}

// ---- animation events ----------------------------------------------------------------------------

void PlayerAnimationEvents::DeclareFields(engine::Fields<PlayerAnimationEvents>& f) {
  f.Add("onPetCat", &PlayerAnimationEvents::onPetCat)
      .Method("DisableMovement", &PlayerAnimationEvents::DisableMovement)
      .Method("EnableMovement", &PlayerAnimationEvents::EnableMovement)
      .Method("PetCat", &PlayerAnimationEvents::PetCat);
}

void PlayerAnimationEvents::DisableMovement() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  if (!players) return;
  // The character keeps its own target, so the walk is ended here too. The lock is taken even when
  // there is no character.
  if (PlayerActor* player = players->playerActor()) player->CancelTargetPosition();
  players->LockTutorialMovement();
}

// Releases only the tutorial lock. The target dropped by DisableMovement is not restored, so the
// character waits for a new one.
void PlayerAnimationEvents::EnableMovement() {
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
    players->Unlock(PlayerLocksFlags::TutorialMovementLock);
}
