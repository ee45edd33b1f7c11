#pragma once
// Small components that join level scenes' sprite animators to scene events: entry points the
// animator's clip events call by name, components that drive animator parameters and triggers,
// one that removes its object once its animation has played, and one that raises scene events as
// its section's paper becomes visible or hidden to the player camera. Parameter names are hashed
// once, when the component wakes. Times are game time.

#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"

namespace engine {
class SpriteAnimator;
class GameObject;
}  // namespace engine
class DoubleDoor;
class NodeModifierActor;
class PaperSheet;

class AnimationEvent : public engine::Component {
  PF_OBJECT(AnimationEvent, engine::Component)

 public:
  engine::SceneEvent animationEvent;
  void TriggerAnimationEvent() { animationEvent.Raise(); }
  static void DeclareFields(engine::Fields<AnimationEvent>& f);
};

class AnimatorEventsStartEnd : public engine::Component {
  PF_OBJECT(AnimatorEventsStartEnd, engine::Component)

 public:
  engine::SceneEvent onEndAnimation;
  engine::SceneEvent onStartAnimation;
  void OnStartEvent() { onStartAnimation.Raise(); }
  void OnEndEvent() { onEndAnimation.Raise(); }
  static void DeclareFields(engine::Fields<AnimatorEventsStartEnd>& f);
};

// Switches a node modifier actor on or off from a door's clip, unless its "Open" bool says it is
// there already.
class AnimationEventChangeModifier : public engine::Component {
  PF_OBJECT(AnimationEventChangeModifier, engine::Component)

 public:
  void TriggerAnimationEventEnableModifier();
  void TriggerAnimationEventDisableModifier();
  static void DeclareFields(engine::Fields<AnimationEventChangeModifier>& f);

 protected:
  void Awake() override;

 private:
  engine::Ref<NodeModifierActor> m_NodeModifierActor;
  engine::Ref<engine::SpriteAnimator> m_Animator;
};

// The same for one leaf of a double door (`sideLeft` chooses which): its clip's enable event puts
// the leaf in the door's way unless the leaf's "Open" is set, its disable event takes it out only
// while it is set.
class AnimationEventDoubleDoor : public engine::Component {
  PF_OBJECT(AnimationEventDoubleDoor, engine::Component)

 public:
  void TriggerAnimationEventEnableModifier();
  void TriggerAnimationEventDisableModifier();
  static void DeclareFields(engine::Fields<AnimationEventDoubleDoor>& f);
  void SetDoor(DoubleDoor* door, bool left);

 protected:
  void Awake() override;

 private:
  engine::Ref<DoubleDoor> m_DoubleDoor;
  bool sideLeft = true;
  engine::Ref<engine::SpriteAnimator> m_Animator;
};

// Sets one trigger on several animators, one after another.
class AnimationEventMultiTrigger : public engine::Component {
  PF_OBJECT(AnimationEventMultiTrigger, engine::Component)

 public:
  void TriggerNext();
  void SetAll(bool active);
  void TriggerSpecific(int index);
  void ResetSpecific(int index);
  int Count() const { return m_Count; }
  static void DeclareFields(engine::Fields<AnimationEventMultiTrigger>& f);

 protected:
  void Awake() override;

 private:
  engine::SpriteAnimator* AnimatorAt(int index) const;

  std::vector<engine::Ref<engine::SpriteAnimator>> m_Animators;
  std::string m_TriggerName;
  bool m_ResetCountOnMax = false;
  bool m_ResetTriggersOnMax = false;
  int m_TriggerHash = 0;
  int m_Count = 0;
};

// What an animation-event component offers to be called by name.
class IAnimationEvent {
 public:
  virtual ~IAnimationEvent() = default;
  virtual void EventTrigger() = 0;
};

// Stands for a behaviour on one state of its object's animator: when the animator leaves that state
// (`m_StateName`), the object's IAnimationEvent component, when there is one, is triggered.
class AnimationEventOnStateExit : public engine::Component {
  PF_OBJECT(AnimationEventOnStateExit, engine::Component)

 public:
  static void DeclareFields(engine::Fields<AnimationEventOnStateExit>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::string m_StateName;
  int m_StateHash = 0;
  engine::Subscriptions m_Subscriptions{this};
};

// Deactivates an object (it is not destroyed).
class DisableSceneObjectAnimationEvent : public engine::Component, public IAnimationEvent {
  PF_OBJECT(DisableSceneObjectAnimationEvent, engine::Component)

 public:
  engine::Ref<engine::GameObject> sceneObjectToDestroy;
  void EventTrigger() override;
  static void DeclareFields(engine::Fields<DisableSceneObjectAnimationEvent>& f);
};

// Destroys its object after its animator's current state has played, plus a delay.
class AnimatorAutoDestroy : public engine::Component {
  PF_OBJECT(AnimatorAutoDestroy, engine::Component)

 public:
  float destoryDelay = 0;
  static void DeclareFields(engine::Fields<AnimatorAutoDestroy>& f);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Ref<engine::SpriteAnimator> m_Animator;
};

// Drives a float parameter with the animation time stepped in whole frames of `framesPerSecond`,
// whatever the display rate.
class AnimatorSetFramerate : public engine::Component {
  PF_OBJECT(AnimatorSetFramerate, engine::Component)

 public:
  float framesPerSecond = 7;
  int layerIndex = 0;  // not read
  float timeScale = 1;
  float counter() const { return m_Counter; }
  static void DeclareFields(engine::Fields<AnimatorSetFramerate>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::string m_NormalizedTimeString = "NormalizedTime";
  engine::Ref<engine::SpriteAnimator> m_Animator;
  float m_Counter = 0;
  int m_NormalizedTimeStringHash = 0;
};

class AnimatorSetParameter : public engine::Component {
  PF_OBJECT(AnimatorSetParameter, engine::Component)

 public:
  enum class ParameterTypes : int32_t { Float = 0, Int = 1, Bool = 2 };
  struct SetParameters {
    ParameterTypes parameterType = ParameterTypes::Float;
    std::string ParameterName;
    float NumberValue = 0;
    bool BoolValue = false;
    static void DeclareFields(engine::Fields<SetParameters>& f);
  };

  engine::Ref<engine::SpriteAnimator> M_Animator;
  std::vector<SetParameters> Parameters;

  void SetParametersOnAnimator();
  static void DeclareFields(engine::Fields<AnimatorSetParameter>& f);

 protected:
  void Start() override { SetParametersOnAnimator(); }
};

// Sets a trigger again and again, a random time in [minTime, maxTime] apart.
class RandomAnimationTrigger : public engine::Component {
  PF_OBJECT(RandomAnimationTrigger, engine::Component)

 public:
  engine::Ref<engine::SpriteAnimator> animator;
  std::string triggerName;
  float minTime = 3;
  float maxTime = 10;
  static void DeclareFields(engine::Fields<RandomAnimationTrigger>& f);

 protected:
  void Awake() override;

 private:
  int triggerHash = 0;
};

class SetAnimatorBool : public engine::Component {
  PF_OBJECT(SetAnimatorBool, engine::Component)

 public:
  engine::Ref<engine::SpriteAnimator> animator;
  void SetBool(bool value);
  static void DeclareFields(engine::Fields<SetAnimatorBool>& f);

 protected:
  void Awake() override;

 private:
  std::string m_BoolName;
  int m_BoolHash = 0;
};

// Follows its section's sheet: `onVisible` when the player camera starts seeing it, `onNotVisible`
// when it stops (only while its object is active). It must sit on a level side object.
class EventWithPaperVisibility : public engine::Component {
  PF_OBJECT(EventWithPaperVisibility, engine::Component)

 public:
  engine::SceneEvent onVisible;
  engine::SceneEvent onNotVisible;
  bool visible() const { return m_Visible; }
  static void DeclareFields(engine::Fields<EventWithPaperVisibility>& f);

 protected:
  void OnEnable() override { Raise(); }
  void Start() override;
  void OnDestroy() override;

 private:
  void UpdateVisibility();
  void Raise();

  engine::Ref<PaperSheet> m_PaperSheet;
  bool m_Visible = false;
  engine::Subscriptions m_Subscriptions{this};
};
