#pragma once
// Characters: the people and creatures the player talks to. A `CharacterActor` stands on the map
// like every actor and is spoken to from beside it; tapping it, or the gamepad's interact press and
// release next to it, starts its dialogue through its dialogue invoker, and its lines show in its
// speech bubble, which tells the character when each line starts and ends (the character then
// talks, the player turns to it, and a short cooldown in unscaled time keeps the gamepad from
// starting the dialogue again at once). Its bubble object shrinks to nothing while the reverse view
// shows and comes back after (over 0.2 s of real time; a bubble on the character's own object is
// left alone). Around it: `CharacterAnimation` (the talk flag and random idles),
// `CharacterSimpleBlink` (eyelid sprites on a random rhythm), `AnimatorCharacterBlink` (a blink
// trigger on a random rhythm) and `LookAtActor` (eyes that follow the player, or another target,
// within a radius). The pictures of the villager and the animals are drawn by tools/animals into
// data/Actors/Animals.
//
// The speech bubble and the dialogue invoker belong to the story, declared after the actors: a
// character knows them as the abstract components below (`CharacterSpeechBubble`,
// `CharacterDialogueInvoker`), which the story's classes implement.

#include <random>
#include <string>
#include <vector>

#include "engine/event/scene_event.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "game/actors/game_actor.h"

namespace engine {
class GameObject;
class SpriteAnimator;
class SpriteRenderer;
class Typewriter;
template <class C>
class Fields;
}  // namespace engine
class CharacterActor;
class GamepadInterface;
class MapTransform;

// What a character knows of its speech bubble.
class CharacterSpeechBubble : public engine::Component {
  PF_OBJECT(CharacterSpeechBubble, engine::Component)

 public:
  // Binds the bubble to the character: it speaks the character's lines and tells it of each.
  virtual void Setup(CharacterActor& character) = 0;
  // The typewriter that reveals the bubble's text.
  virtual const engine::Typewriter* textRevealPlayer() const = 0;
};

// What a character knows of its dialogue invoker.
class CharacterDialogueInvoker : public engine::Component {
  PF_OBJECT(CharacterDialogueInvoker, engine::Component)

 public:
  // Starts the invoker's default dialogue.
  virtual void StartDefaultDialogue() = 0;
};

class CharacterAnimation : public engine::Component {
  PF_OBJECT(CharacterAnimation, engine::Component)

 public:
  engine::Ref<engine::SpriteAnimator> m_CharacterAnimator;
  float randomIdleSecondsMin = 2;
  float randomIdleSecondsMax = 10;
  bool hasTalkAnimation = true;
  bool hasRandomIdleAnimation = true;
  bool talking = false;

  // The animator's bool "Talk", when the character has a talk animation.
  void PlayTalkAnimation(bool talk);
  void SetTalking(bool value) { talking = value; }
  // Seconds until the next random idle is tried (negative: none waits).
  float nextIdleIn() const { return m_IdleWait; }

  static void DeclareFields(engine::Fields<CharacterAnimation>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override { m_IdleWait = -1; }
  void Update() override;

 private:
  float m_IdleWait = -1;
  std::minstd_rand m_Random{0xC4A7u};
};

class CharacterSimpleBlink : public engine::Component {
  PF_OBJECT(CharacterSimpleBlink, engine::Component)

 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> m_Eyelids;
  // The sprites are the open eyes, hidden during a blink.
  bool m_InverseBlink = false;
  float m_MinBlinkTime = 2, m_MaxBlinkTime = 10, m_BlinkDuration = 0.2f, m_BlinkEyeDelay = 0;
  engine::Ref<engine::SpriteAnimator> m_Animator;
  bool m_NoBlinkWhenAnimating = true;

  bool canBlink() const { return m_CanBlink; }
  static void DeclareFields(engine::Fields<CharacterSimpleBlink>& f);

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void SetLids(size_t count, bool closed);
  enum class Phase { Waiting, Closing, Closed, Opening };
  Phase m_Phase = Phase::Waiting;
  float m_Wait = 0;
  size_t m_Lid = 0;
  bool m_CanBlink = true;
  std::minstd_rand m_Random{0xB11Cu};
};

class AnimatorCharacterBlink : public engine::Component {
  PF_OBJECT(AnimatorCharacterBlink, engine::Component)

 public:
  float minBlinkTime = 0.5f, maxBlinkTime = 3;
  static void DeclareFields(engine::Fields<AnimatorCharacterBlink>& f);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteAnimator> m_Animator;
  float m_Wait = -1;
  std::minstd_rand m_Random{0xB71Au};
};

// Eyes that follow a target on the map. Their steps are per frame (not scaled by the frame time).
class LookAtActor : public engine::Component {
  PF_OBJECT(LookAtActor, engine::Component)

 public:
  engine::Ref<MapTransform> m_OverrideTarget;
  engine::Ref<engine::GameObject> m_Eyes;
  float m_VisualRadius = 8;  // cells: the target is watched within this distance
  float m_VisualClose = 2;  // cells: distance scale of the eye offset
  float m_EyeRadius = 0.005f;  // eye offset per (distance / m_VisualClose)
  float m_EyeSpeed = 0.001f;  // largest eye movement per frame
  bool m_CanWatch = true;
  engine::SceneEvent onSpotted, OnLost;

  // Where the eyes head for, from their rest position, for a target `toTarget` away (in cells,
  // from the eyes) at distance `distance`: along the target's direction, longer the farther it is.
  static engine::Vector2 EyeOffset(engine::Vector2 toTarget, float distance, float visualClose, float eyeRadius);

  bool watchingTarget() const { return m_watchingTarget; }
  MapTransform* mapTransform() const { return m_MapTransform.Get(); }
  engine::Vector2 eyeOrigin() const { return m_EyeOrigin; }
  static void DeclareFields(engine::Fields<LookAtActor>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool m_watchingTarget = false;
  engine::Ref<MapTransform> m_MapTransform;
  engine::Vector2 m_EyeOrigin;
  engine::Ref<MapTransform> m_Target;
};

class CharacterActor : public GameActor {
  PF_OBJECT(CharacterActor, GameActor)

 public:
  // The speaker name of the character's dialogue lines.
  std::string characterName;

  CharacterSpeechBubble* dialogueBubble() const { return m_DialogueBubble.Get(); }
  // For characters built in code: the bubble on another object (before the character wakes).
  void SetDialogueBubble(CharacterSpeechBubble* bubble) {
    m_DialogueBubble = engine::Ref<CharacterSpeechBubble>(bubble);
  }
  CharacterDialogueInvoker* dialogueInvoker() const { return m_DialogueInvoker.Get(); }
  const std::string& voiceName() const { return m_VoiceName; }
  float dialogueTimer() const { return m_DialogueTimer; }
  void SetDialogueTimer(float seconds) { m_DialogueTimer = seconds; }
  // The typewriter that reveals the character's text: its bubble's.
  const engine::Typewriter* textRevealPlayer() const;

  void PlayerInteract() override;
  bool OverrideTargetNodePosition(engine::Vector2Int& nodePosition) override;
  void OnJoyInteractStart() override;
  void OnJoyInteractEnd() override;
  bool ShouldSerialize() const override { return false; }
  virtual void UpdateDialogueCooldown();
  virtual void StartDialogue();
  // The bubble's scale: it shrinks away while the reverse view shows and comes back when it
  // closes, reaching 99% of the way in `kBubbleLerpTime` seconds (of real time). A bubble on the
  // character's own object is left as it is.
  static constexpr float kBubbleLerpTime = 0.2f;
  float bubbleScale() const { return m_BubbleScale; }
  void UpdateBubbleScale();
  // Raised once the character has started its dialogue.
  engine::Event<> onDialogueStarted;

  // Turns the player's body toward the character.
  void ForcePlayerLookAt();
  // The speech bubble: a line of this character starts, or ends (or the bubble goes during one).
  void OnLineStarted();
  void OnLineEnded();

  static void DeclareFields(engine::Fields<CharacterActor>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool DialogueBlocksGamepad() const;

  engine::Ref<CharacterSpeechBubble> m_DialogueBubble;
  engine::Ref<CharacterDialogueInvoker> m_DialogueInvoker;
  engine::Ref<GamepadInterface> m_GamepadInterface;
  engine::Ref<CharacterAnimation> m_Animation;
  std::string m_VoiceName;
  bool m_JoyInteractDown = false;
  float m_DialogueTimer = 0;
  float m_BubbleScale = 1;
  bool m_BubbleScaleTaken = false;
  engine::Vector3 m_BubbleAuthoredScale{1, 1, 1};
};
