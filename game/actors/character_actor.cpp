/*
 * Drives talking characters and the small components that animate them, each from its own
 * per-frame Update. A tap, or a gamepad press and release, reaches StartDialogue, which hands over
 * to the invoker. The lines come back through OnLineStarted and OnLineEnded, which switch the talk
 * animation and set the cooldown that the gamepad handlers check. The idle and blink components
 * count a wait down by scaled frame time, act when it runs out and draw the next wait from their
 * own generator. LookAtActor has no timer: it picks a goal each frame and steps the eyes toward
 * it.
 */
#include "game/actors/character_actor.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/sprite_animator.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_manager.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_manager.h"
#include "game/core/math_utils.h"
#include "game/input/gamepad_interface.h"
#include "game/input/input_manager.h"
#include "game/map/map_transform.h"
#include "game/map/map_utils.h"

// The first two have pure virtual methods, so they cannot be created themselves; a lookup through
// them finds a subclass.
PF_DEFINE_TYPE(CharacterSpeechBubble, "Project.CharacterSpeechBubble", engine::Component)
PF_DEFINE_TYPE(CharacterDialogueInvoker, "Project.CharacterDialogueInvoker", engine::Component)
PF_REGISTER_TYPE(CharacterAnimation, "Project.CharacterAnimation", engine::Component)
PF_REGISTER_TYPE(CharacterSimpleBlink, "Project.CharacterSimpleBlink", engine::Component)
PF_REGISTER_TYPE(AnimatorCharacterBlink, "Project.AnimatorCharacterBlink", engine::Component)
PF_REGISTER_TYPE(LookAtActor, "Project.LookAtActor", engine::Component)
PF_REGISTER_TYPE(CharacterActor, "Project.CharacterActor", GameActor)

namespace {

// Hashed once at start-up, so the per-frame calls pass an int. Talk and NoBlink are used as bools,
// RandomIdle and Blink as triggers.
const int kRandomIdle = engine::SpriteAnimator::StringToHash("RandomIdle");
const int kTalk = engine::SpriteAnimator::StringToHash("Talk");
const int kBlink = engine::SpriteAnimator::StringToHash("Blink");
const int kNoBlink = engine::SpriteAnimator::StringToHash("NoBlink");
// With every blink time at zero the wait would never rise above zero, and without this bound the
// blink loop would not end.
constexpr int kMaxBlinkStepsPerFrame = 64;

// An empty or reversed range gives `a` and draws no number: (3, 1) returns 3. The distribution
// itself requires a <= b.
float RandomIn(std::minstd_rand& random, float a, float b) {
  if (b <= a) return a;
  return std::uniform_real_distribution<float>(a, b)(random);
}

// Lands exactly on `to` instead of overshooting. From (0, 0) to (3, 4) with step 1 the length is
// 5, so the result is (0.6, 0.8). The zero test keeps the division defined even for a negative
// step.
engine::Vector2 MoveTowards(engine::Vector2 from, engine::Vector2 to, float step) {
  const engine::Vector2 d = to - from;
  const float length = d.Magnitude();
  if (length <= step || length == 0) return to;
  return from + d * (step / length);
}

}  // namespace

// ---- CharacterAnimation ------------------------------------------------------------------------

void CharacterAnimation::DeclareFields(engine::Fields<CharacterAnimation>& f) {
  f.Add("m_CharacterAnimator", &CharacterAnimation::m_CharacterAnimator)
      .Add("randomIdleSecondsMin", &CharacterAnimation::randomIdleSecondsMin)
      .Add("randomIdleSecondsMax", &CharacterAnimation::randomIdleSecondsMax)
      .Add("hasTalkAnimation", &CharacterAnimation::hasTalkAnimation)
      .Add("hasRandomIdleAnimation", &CharacterAnimation::hasRandomIdleAnimation)
      .Add("talking", &CharacterAnimation::talking)
      .Method("SetTalking", &CharacterAnimation::SetTalking);
}

// Touches only the animator. The `talking` flag that holds back random idles is separate and
// changes through SetTalking.
void CharacterAnimation::PlayTalkAnimation(bool talk) {
  if (!hasTalkAnimation) return;
  if (engine::SpriteAnimator* animator = m_CharacterAnimator.Get()) animator->SetBool(kTalk, talk);
}

// The animator and the idle flag are looked at here and not when a wait ends, so turning idles on
// or off takes effect at the next enable. A wait of -1 means no idle is scheduled.
void CharacterAnimation::OnEnable() {
  m_IdleWait = m_CharacterAnimator.Get() && hasRandomIdleAnimation
                   ? RandomIn(m_Random, randomIdleSecondsMin, randomIdleSecondsMax)
                   : -1;
}

void CharacterAnimation::Update() {
  // Only a negative wait means off. Zero still counts as due, so with both bounds at zero the
  // trigger is set every frame.
  if (m_IdleWait < 0) return;
  m_IdleWait -= engine::Time::deltaTime();
  if (m_IdleWait > 0) return;
  // A talking character skips this idle; the next one comes after a new wait.
  if (!talking)
    if (engine::SpriteAnimator* animator = m_CharacterAnimator.Get()) animator->SetTrigger(kRandomIdle);
  // Replaces the wait rather than adding to it: an overshoot of 0.04 s is dropped, and one frame
  // triggers at most one idle.
  m_IdleWait = RandomIn(m_Random, randomIdleSecondsMin, randomIdleSecondsMax);
}

// ---- CharacterSimpleBlink ----------------------------------------------------------------------

void CharacterSimpleBlink::DeclareFields(engine::Fields<CharacterSimpleBlink>& f) {
  f.Add("m_Eyelids", &CharacterSimpleBlink::m_Eyelids)
      .Add("m_InverseBlink", &CharacterSimpleBlink::m_InverseBlink)
      .Add("m_MinBlinkTime", &CharacterSimpleBlink::m_MinBlinkTime)
      .Add("m_MaxBlinkTime", &CharacterSimpleBlink::m_MaxBlinkTime)
      .Add("m_BlinkDuration", &CharacterSimpleBlink::m_BlinkDuration)
      .Add("m_BlinkEyeDelay", &CharacterSimpleBlink::m_BlinkEyeDelay)
      .Add("m_Animator", &CharacterSimpleBlink::m_Animator)
      .Add("m_NoBlinkWhenAnimating", &CharacterSimpleBlink::m_NoBlinkWhenAnimating);
}

// A closed lid is shown, unless the sprites are the open eyes (then they hide).
void CharacterSimpleBlink::SetLids(size_t count, bool closed) {
  // An ordinary lid shows when closed (true != false), while an open-eye sprite hides (true !=
  // true). The count is cut to the list's size and empty references are passed over.
  for (size_t i = 0; i < count && i < m_Eyelids.size(); ++i)
    if (engine::SpriteRenderer* lid = m_Eyelids[i].Get()) lid->SetEnabled(closed != m_InverseBlink);
}

void CharacterSimpleBlink::Start() { SetLids(m_Eyelids.size(), false); }

// Restarts the rhythm with a full wait. m_Lid needs no reset here because leaving Waiting sets it
// to 0.
void CharacterSimpleBlink::OnEnable() {
  m_Phase = Phase::Waiting;
  m_Wait = RandomIn(m_Random, m_MinBlinkTime, m_MaxBlinkTime);
}

// A small state machine: Waiting, Closing, Closed, Opening, then Waiting again. Waits are added to
// what is left of m_Wait, so a long frame's overshoot carries into the next phase. With two lids,
// no eye delay and a wait of -0.01, both lids close in this frame and Closed starts with 0.2 -
// 0.01 = 0.19 s left.
void CharacterSimpleBlink::Update() {
  m_Wait -= engine::Time::deltaTime();
  // The lids close one after another (m_BlinkEyeDelay apart), stay shut m_BlinkDuration, then
  // open the same way. Waits of zero take a step each, a bounded number a frame.
  for (int steps = 0; m_Wait <= 0 && steps < kMaxBlinkStepsPerFrame; ++steps) {
    // Falls through to the block below, so the first lid closes in the same step.
    if (m_Phase == Phase::Waiting) {
      m_Phase = Phase::Closing;
      m_Lid = 0;
    }
    if (m_Phase == Phase::Closing || m_Phase == Phase::Opening) {
      const bool closing = m_Phase == Phase::Closing;
      if (m_Lid < m_Eyelids.size()) {
        if (engine::SpriteRenderer* lid = m_Eyelids[m_Lid].Get()) lid->SetEnabled(closing != m_InverseBlink);
        ++m_Lid;
        m_Wait += m_BlinkEyeDelay;
        // With a positive delay the last lid is followed by a delay too, and the phase changes on
        // the step after it. Two lids 0.1 s apart close at 0 and 0.1 s, and Closed begins at 0.2
        // s. Without a delay the last lid changes the phase at once.
        if (m_BlinkEyeDelay > 0) continue;
        if (m_Lid < m_Eyelids.size()) continue;
      }
      // An empty lid list comes straight here, so the phases still advance.
      m_Lid = 0;
      m_Phase = closing ? Phase::Closed : Phase::Waiting;
      m_Wait += closing ? m_BlinkDuration : RandomIn(m_Random, m_MinBlinkTime, m_MaxBlinkTime);
      continue;
    }
    // Only Closed gets this far. The wait is left as it is, so the next step can open the first
    // lid in the same frame.
    m_Phase = Phase::Opening;
    m_Lid = 0;
  }
  // An animation that asks for no blink keeps the eyes open whatever the rhythm is doing.
  engine::SpriteAnimator* animator = m_Animator.Get();
  // Has to come after the loop, which may just have closed a lid.
  if (animator && m_NoBlinkWhenAnimating) {
    if (animator->GetBool(kNoBlink)) {
      SetLids(m_Eyelids.size(), false);
      // Only reported through canBlink(). The loop does not read it, so the rhythm keeps running
      // underneath and shows again once NoBlink clears.
      m_CanBlink = false;
    } else {
      m_CanBlink = true;
    }
  }
}

// ---- AnimatorCharacterBlink --------------------------------------------------------------------

void AnimatorCharacterBlink::DeclareFields(engine::Fields<AnimatorCharacterBlink>& f) {
  f.Add("minBlinkTime", &AnimatorCharacterBlink::minBlinkTime)
      .Add("maxBlinkTime", &AnimatorCharacterBlink::maxBlinkTime);
}

void AnimatorCharacterBlink::Awake() {
  m_Animator = engine::Ref<engine::SpriteAnimator>(GetComponent<engine::SpriteAnimator>());
}

// Until this runs, the initial wait of -1 keeps Update from triggering anything.
void AnimatorCharacterBlink::Start() { m_Wait = RandomIn(m_Random, minBlinkTime, maxBlinkTime); }

void AnimatorCharacterBlink::Update() {
  if (m_Wait < 0) return;
  m_Wait -= engine::Time::deltaTime();
  if (m_Wait > 0) return;
  if (engine::SpriteAnimator* animator = m_Animator.Get()) animator->SetTrigger(kBlink);
  m_Wait = RandomIn(m_Random, minBlinkTime, maxBlinkTime);
}

// ---- LookAtActor -------------------------------------------------------------------------------

void LookAtActor::DeclareFields(engine::Fields<LookAtActor>& f) {
  f.Add("m_OverrideTarget", &LookAtActor::m_OverrideTarget)
      .Add("m_Eyes", &LookAtActor::m_Eyes)
      .Add("m_VisualRadius", &LookAtActor::m_VisualRadius)
      .Add("m_VisualClose", &LookAtActor::m_VisualClose)
      .Add("m_EyeRadius", &LookAtActor::m_EyeRadius)
      .Add("m_EyeSpeed", &LookAtActor::m_EyeSpeed)
      .Add("m_CanWatch", &LookAtActor::m_CanWatch)
      .Add("onSpotted", &LookAtActor::onSpotted)
      .Add("OnLost", &LookAtActor::OnLost);
}

// For a target at (3, 4), distance 5, visualClose 2 and eyeRadius 0.005, the length is 5 / 2 *
// 0.005 = 0.0125 and the offset (0.0075, 0.01). The clamp limits the offset to one unit. A target
// right at the eyes has no direction and gives zero, as does a visualClose that cannot be divided
// by.
engine::Vector2 LookAtActor::EyeOffset(engine::Vector2 toTarget, float distance, float visualClose, float eyeRadius) {
  const float length = toTarget.Magnitude();
  if (length <= 0 || visualClose <= 0) return {};
  return toTarget * (std::clamp(distance / visualClose * eyeRadius, 0.0f, 1.0f) / length);
}

void LookAtActor::Awake() {
  m_MapTransform = engine::Ref<MapTransform>(GetComponent<MapTransform>());
  // The rest position is taken once, before Update moves the eyes; later goals are measured from
  // it, so offsets do not add up.
  if (engine::GameObject* eyes = m_Eyes.Get())
    m_EyeOrigin = {eyes->transform().localPosition.x, eyes->transform().localPosition.y};
}

void LookAtActor::Update() {
  engine::GameObject* eyes = m_Eyes.Get();
  const MapTransform* self = m_MapTransform.Get();
  if (!m_CanWatch || !eyes || !self) return;
  // An override replaces the target every frame. The player is looked up only while there is no
  // target, then kept.
  if (MapTransform* t = m_OverrideTarget.Get()) {
    m_Target = engine::Ref<MapTransform>(t);
  } else if (!m_Target.Get()) {
    PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
    PlayerActor* player = players ? players->playerActor() : nullptr;
    if (player) m_Target = engine::Ref<MapTransform>(player->mapTransform());
  }
  const MapTransform* target = m_Target.Get();
  engine::Transform& eye = eyes->transform();
  const engine::Vector2 at(eye.localPosition.x, eye.localPosition.y);
  engine::Vector2 goal = m_EyeOrigin;
  // Without a target the distance equals the radius, which counts as out of range.
  const float d = target ? (self->visualNodePosition() - target->visualNodePosition()).Magnitude() : m_VisualRadius;
  if (target && d < m_VisualRadius) {
    // Raised only on the change from not watching to watching, and before the flag is set: a
    // handler that asks watchingTarget() still gets the old value. OnLost works the same way.
    if (!m_watchingTarget) onSpotted.Raise();
    m_watchingTarget = true;
    const engine::Vector3 e = eye.position();
    const engine::Vector3 c = transform().position();
    // Adds the eyes' world offset from this object to its map position, treating a world unit as a
    // cell. The direction thus starts at the eyes, while `d` is measured from the body.
    const engine::Vector2 eyeNode = engine::Vector2(e.x - c.x, e.y - c.y) + self->visualNodePosition();
    goal = m_EyeOrigin + EyeOffset(target->visualNodePosition() - eyeNode, d, m_VisualClose, m_EyeRadius);
  } else {
    if (m_watchingTarget) OnLost.Raise();
    m_watchingTarget = false;
  }
  // At the default speed an offset of 0.0125 takes 13 frames: twelve full steps and a short last
  // one.
  const engine::Vector2 next = MoveTowards(at, goal, m_EyeSpeed);
  eye.localPosition.x = next.x;
  eye.localPosition.y = next.y;
}

// ---- CharacterActor ----------------------------------------------------------------------------

void CharacterActor::DeclareFields(engine::Fields<CharacterActor>& f) {
  f.Add("characterName", &CharacterActor::characterName)
      .Add("m_DialogueBubble", &CharacterActor::m_DialogueBubble)
      .Add("m_DialogueInvoker", &CharacterActor::m_DialogueInvoker)
      .Add("m_GamepadInterface", &CharacterActor::m_GamepadInterface)
      .Add("m_Animation", &CharacterActor::m_Animation)
      .Add("m_VoiceName", &CharacterActor::m_VoiceName);
}

void CharacterActor::Awake() {
  GameActor::Awake();
  if (GamepadInterface* prompt = m_GamepadInterface.Get()) prompt->Setup(this);
  if (!m_Animation.Get()) m_Animation = engine::Ref<CharacterAnimation>(GetComponent<CharacterAnimation>());
  // Not authored: the ones on the character's own object.
  if (!m_DialogueInvoker.Get())
    m_DialogueInvoker = engine::Ref<CharacterDialogueInvoker>(GetComponent<CharacterDialogueInvoker>());
  // A bubble given through SetDialogueBubble before this point is kept.
  if (!m_DialogueBubble.Get())
    m_DialogueBubble = engine::Ref<CharacterSpeechBubble>(GetComponent<CharacterSpeechBubble>());
  CharacterSpeechBubble* bubble = m_DialogueBubble.Get();
  // Not fatal: the other uses of the bubble check for null, and StartDialogue needs only the
  // invoker.
  if (!bubble) {
    engine::Log::Error("Character '{0}' has no speech bubble", gameObject()->Name());
    return;
  }
  // Comes last, so the bubble receives a character whose animation and invoker are already looked
  // up.
  bubble->Setup(*this);
}

const engine::Typewriter* CharacterActor::textRevealPlayer() const {
  const CharacterSpeechBubble* bubble = m_DialogueBubble.Get();
  return bubble ? bubble->textRevealPlayer() : nullptr;
}

void CharacterActor::Update() {
  GameActor::Update();
  UpdateDialogueCooldown();
  UpdateBubbleScale();
}

void CharacterActor::UpdateBubbleScale() {
  CharacterSpeechBubble* bubble = m_DialogueBubble.Get();
  // Scaling a bubble on the character's own object would shrink the character with it.
  if (!bubble || bubble->gameObject() == gameObject()) return;
  const float target = MapOfTheReverseController::IsShowingNow() ? 0.0f : 1.0f;
  // The exact comparison works because the scale snaps to its target below. At rest the transform
  // is not written.
  if (m_BubbleScale == target) return;
  engine::Transform& t = bubble->transform();
  // Taken once, before the first change. Reading it again halfway through a shrink would make the
  // reduced scale the new full size.
  if (!m_BubbleScaleTaken) {
    m_BubbleAuthoredScale = t.localScale;
    m_BubbleScaleTaken = true;
  }
  // 1 - exp(-ln(100) dt / T): 99% of the way in T.
  const float k = 1 - std::exp(-4.605171f * engine::Time::unscaledDeltaTime() / kBubbleLerpTime);
  // A step of 0.1 s gives k = 0.9, so the scale goes from 1 to 0.1 and after another 0.1 s to
  // 0.01. One step of 0.2 s gives the same 0.01, whatever the frame rate.
  m_BubbleScale += (target - m_BubbleScale) * k;
  // The exponential approach alone only gets closer and closer to its target.
  if (std::fabs(target - m_BubbleScale) <= 0.0001f) m_BubbleScale = target;
  t.localScale = {m_BubbleAuthoredScale.x * m_BubbleScale, m_BubbleAuthoredScale.y * m_BubbleScale,
                  m_BubbleAuthoredScale.z};
}

void CharacterActor::UpdateDialogueCooldown() {
  // Unscaled: the cooldown runs on while the game's time stands still.
  if (m_DialogueTimer > 0)
    m_DialogueTimer = std::clamp(m_DialogueTimer - engine::Time::unscaledDeltaTime(), 0.0f, 1000.0f);
}

// Without an invoker nothing starts and no event is raised. Otherwise listeners hear of it after
// the invoker has been called.
void CharacterActor::StartDialogue() {
  CharacterDialogueInvoker* invoker = m_DialogueInvoker.Get();
  if (!invoker) return;
  engine::Log::Info("Character '{0}' starts its dialogue", characterName);
  invoker->StartDefaultDialogue();
  onDialogueStarted.Raise();
}

// This path does not look at the cooldown, which holds back only the gamepad handlers.
void CharacterActor::PlayerInteract() {
  GameActor::PlayerInteract();
  StartDialogue();
}

// The test against exactly zero relies on the countdown clamping to 0. A negative timer would not
// count down and would keep blocking, so SetDialogueTimer needs zero or more.
bool CharacterActor::DialogueBlocksGamepad() const {
  const PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  const bool talking = players && Overlaps(players->locks(), PlayerLocksFlags::DialogueRunning);
  return talking || m_DialogueTimer != 0;
}

void CharacterActor::OnJoyInteractStart() {
  if (DialogueBlocksGamepad()) return;
  m_JoyInteractDown = true;
}

// A release counts only after a press that was accepted. The flag is cleared before the dialogue
// starts, so one press starts it once.
void CharacterActor::OnJoyInteractEnd() {
  if (DialogueBlocksGamepad() || !m_JoyInteractDown) return;
  m_JoyInteractDown = false;
  StartDialogue();
}

// Writes nodePosition only when it returns true; otherwise the caller's value stays untouched.
bool CharacterActor::OverrideTargetNodePosition(engine::Vector2Int& nodePosition) {
  const InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  const MapTransform* t = mapTransform();
  if (!input || !t || !OverlapsSelectionMapPosition(input->cursorNodePositionNotSnapped() + MathUtils::halfDirOne))
    return false;
  nodePosition = MapUtils::GetPaperGameplayNodePosition(t->mapPosition());
  return true;
}

// The direction is character minus player: a character at (5, 3) and a player at (2, 3) give (3,
// 0). It is passed on without being normalised.
void CharacterActor::ForcePlayerLookAt() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  PlayerActor* player = players ? players->playerActor() : nullptr;
  const MapTransform* self = mapTransform();
  if (!player || !self || !player->mapTransform()) return;
  if (PlayerAnimationController* body = player->animationController())
    body->ChangeBodyDirection(
        engine::Vector2(self->mapPosition().nodePosition - player->mapTransform()->mapPosition().nodePosition));
}

// The player turns only toward a visible character, but the talk animation runs either way.
void CharacterActor::OnLineStarted() {
  if (IsVisibleByCamera(true)) ForcePlayerLookAt();
  if (CharacterAnimation* animation = m_Animation.Get()) animation->PlayTalkAnimation(true);
}

// Each ending line sets the timer afresh, so the full cooldown runs from the last one. Without an
// actor manager the default applies.
void CharacterActor::OnLineEnded() {
  if (CharacterAnimation* animation = m_Animation.Get()) animation->PlayTalkAnimation(false);
  const ActorManager* actors = GlobalManagers::WhilePlaying<ActorManager>();
  m_DialogueTimer = actors ? actors->NPCDialogueCooldown() : ActorManager::kDefaultNPCDialogueCooldown;
}
