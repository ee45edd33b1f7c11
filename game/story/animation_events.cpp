/*
 * Joins sprite animators and scene events in both directions: clips and scene events reach methods
 * by the names given in DeclareFields, and other components push parameters or triggers into an
 * animator. The stages must keep their order, since Awake hashes names and looks up animators from
 * fields that have to be loaded by then, and later calls use the stored results. References are
 * fetched with Get() and tested at the point of use, because the object behind them may be gone.
 * Timed work runs in coroutines, and subscriptions are cleared in OnDestroy.
 */
#include "game/story/animation_events.h"

#include <cmath>
#include <random>

#include "engine/animation/sprite_animator.h"
#include "engine/async/routine.h"
#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/door_actor.h"
#include "game/actors/node_modifier_actor.h"
#include "game/core/routine_starter.h"
#include "game/core/scene_object_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/level_section_side.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"

PF_REGISTER_TYPE(AnimationEvent, "Project.AnimationEvent", engine::Component)
PF_REGISTER_TYPE(AnimatorEventsStartEnd, "Project.AnimatorEventsStartEnd", engine::Component)
PF_REGISTER_TYPE(AnimationEventChangeModifier, "Project.AnimationEventChangeModifier", engine::Component)
PF_REGISTER_TYPE(AnimationEventDoubleDoor, "Project.AnimationEventDoubleDoor", engine::Component)
PF_REGISTER_TYPE(AnimationEventMultiTrigger, "Project.AnimationEventMultiTrigger", engine::Component)
PF_REGISTER_TYPE(AnimationEventOnStateExit, "Project.AnimationEventOnStateExit", engine::Component)
PF_REGISTER_TYPE(DisableSceneObjectAnimationEvent, "Project.DisableSceneObjectAnimationEvent", engine::Component)
PF_REGISTER_TYPE(AnimatorAutoDestroy, "Project.AnimatorAutoDestroy", engine::Component)
PF_REGISTER_TYPE(AnimatorSetFramerate, "Project.AnimatorSetFramerate", engine::Component)
PF_REGISTER_TYPE(AnimatorSetParameter, "Project.AnimatorSetParameter", engine::Component)
PF_REGISTER_TYPE(RandomAnimationTrigger, "Project.RandomAnimationTrigger", engine::Component)
PF_REGISTER_TYPE(SetAnimatorBool, "Project.SetAnimatorBool", engine::Component)
PF_REGISTER_TYPE(EventWithPaperVisibility, "Project.EventWithPaperVisibility", engine::Component)

namespace {
const int kOpenHash = engine::SpriteAnimator::StringToHash("Open");

// A door clip's enable event acts only while its animator's "Open" is false, its disable event
// only while it is true.
bool AnimatorOpenIs(const engine::Ref<engine::SpriteAnimator>& animator, bool open) {
  // Without an animator the answer is false for both values of `open`, so neither the enable nor
  // the disable event acts.
  engine::SpriteAnimator* a = animator.Get();
  return a && a->GetBool(kOpenHash) == open;
}
}  // namespace

// ---- clip entry points -----------------------------------------------------------------------------

void AnimationEvent::DeclareFields(engine::Fields<AnimationEvent>& f) {
  // The strings are what clips and scene data refer to, so renaming a member in C++ leaves them
  // valid while changing a string breaks existing content.
  f.Add("animationEvent", &AnimationEvent::animationEvent)
      .Method("TriggerAnimationEvent", &AnimationEvent::TriggerAnimationEvent);
}

void AnimatorEventsStartEnd::DeclareFields(engine::Fields<AnimatorEventsStartEnd>& f) {
  f.Add("onEndAnimation", &AnimatorEventsStartEnd::onEndAnimation)
      .Add("onStartAnimation", &AnimatorEventsStartEnd::onStartAnimation)
      .Method("OnStartEvent", &AnimatorEventsStartEnd::OnStartEvent)
      .Method("OnEndEvent", &AnimatorEventsStartEnd::OnEndEvent);
}

void AnimationEventChangeModifier::DeclareFields(engine::Fields<AnimationEventChangeModifier>& f) {
  f.Add("m_NodeModifierActor", &AnimationEventChangeModifier::m_NodeModifierActor)
      .Method("TriggerAnimationEventEnableModifier", &AnimationEventChangeModifier::TriggerAnimationEventEnableModifier)
      .Method("TriggerAnimationEventDisableModifier",
              &AnimationEventChangeModifier::TriggerAnimationEventDisableModifier);
}

void AnimationEventChangeModifier::Awake() { m_Animator = GetComponent<engine::SpriteAnimator>(); }

void AnimationEventChangeModifier::TriggerAnimationEventEnableModifier() {
  NodeModifierActor* actor = m_NodeModifierActor.Get();
  // An enable event that arrives after "Open" has turned true is ignored, so a clip still playing
  // out cannot put the modifier back in an opened door.
  if (actor && AnimatorOpenIs(m_Animator, false)) actor->EnableModifier();
}

void AnimationEventChangeModifier::TriggerAnimationEventDisableModifier() {
  NodeModifierActor* actor = m_NodeModifierActor.Get();
  if (actor && AnimatorOpenIs(m_Animator, true)) actor->DisableModifier();
}

void AnimationEventDoubleDoor::DeclareFields(engine::Fields<AnimationEventDoubleDoor>& f) {
  f.Add("m_DoubleDoor", &AnimationEventDoubleDoor::m_DoubleDoor)
      .Add("sideLeft", &AnimationEventDoubleDoor::sideLeft)
      .Method("TriggerAnimationEventEnableModifier", &AnimationEventDoubleDoor::TriggerAnimationEventEnableModifier)
      .Method("TriggerAnimationEventDisableModifier", &AnimationEventDoubleDoor::TriggerAnimationEventDisableModifier);
}

void AnimationEventDoubleDoor::Awake() { m_Animator = GetComponent<engine::SpriteAnimator>(); }

void AnimationEventDoubleDoor::SetDoor(DoubleDoor* door, bool left) {
  m_DoubleDoor = engine::Ref<DoubleDoor>(door);
  sideLeft = left;
}

// Handles one leaf, so a double door needs one component for each, on the object with that leaf's
// animator. With `sideLeft` true the right leaf is left alone.
void AnimationEventDoubleDoor::TriggerAnimationEventEnableModifier() {
  DoubleDoor* door = m_DoubleDoor.Get();
  if (!door || !AnimatorOpenIs(m_Animator, false)) return;
  sideLeft ? door->EnableLeft() : door->EnableRight();
}

void AnimationEventDoubleDoor::TriggerAnimationEventDisableModifier() {
  DoubleDoor* door = m_DoubleDoor.Get();
  if (!door || !AnimatorOpenIs(m_Animator, true)) return;
  sideLeft ? door->DisableLeft() : door->DisableRight();
}

void AnimationEventOnStateExit::DeclareFields(engine::Fields<AnimationEventOnStateExit>& f) {
  f.Add("m_StateName", &AnimationEventOnStateExit::m_StateName);
}

void AnimationEventOnStateExit::Awake() {
  // Computed before the handler is added, because the handler compares against it. A later change
  // of m_StateName has no effect.
  m_StateHash = engine::SpriteAnimator::StringToHash(m_StateName);
  m_Subscriptions.Add(GetComponent<engine::SpriteAnimator>(), &engine::SpriteAnimator::stateExited,
                      [this](const engine::SpriteAnimatorState& state) {
                        if (state.nameHash != m_StateHash) return;
                        // Looked up at each matching exit, so components added after Awake are
                        // found too. The first live match in component order is triggered and the
                        // search ends there; returning at once also keeps the loop from going on
                        // over a list that the event may have changed.
                        for (const auto& c : gameObject()->components())
                          if (auto* e = dynamic_cast<IAnimationEvent*>(c.get()); e && !c->IsPendingDestroy()) {
                            e->EventTrigger();
                            return;
                          }
                      });
}

void AnimationEventOnStateExit::OnDestroy() { m_Subscriptions.Clear(); }

void DisableSceneObjectAnimationEvent::DeclareFields(engine::Fields<DisableSceneObjectAnimationEvent>& f) {
  f.Add("sceneObjectToDestroy", &DisableSceneObjectAnimationEvent::sceneObjectToDestroy)
      .Method("EventTrigger", &DisableSceneObjectAnimationEvent::EventTrigger);
}

void DisableSceneObjectAnimationEvent::EventTrigger() {
  if (engine::GameObject* o = sceneObjectToDestroy.Get()) o->SetActive(false);
}

// ---- the multi-trigger -----------------------------------------------------------------------------

void AnimationEventMultiTrigger::DeclareFields(engine::Fields<AnimationEventMultiTrigger>& f) {
  f.Add("m_Animators", &AnimationEventMultiTrigger::m_Animators)
      .Add("m_TriggerName", &AnimationEventMultiTrigger::m_TriggerName)
      .Add("m_ResetCountOnMax", &AnimationEventMultiTrigger::m_ResetCountOnMax)
      .Add("m_ResetTriggersOnMax", &AnimationEventMultiTrigger::m_ResetTriggersOnMax)
      .Method("TriggerNext", &AnimationEventMultiTrigger::TriggerNext)
      .Method("SetAll", &AnimationEventMultiTrigger::SetAll)
      .Method("TriggerSpecific", &AnimationEventMultiTrigger::TriggerSpecific)
      .Method("ResetSpecific", &AnimationEventMultiTrigger::ResetSpecific);
}

void AnimationEventMultiTrigger::Awake() {
  const std::string& name = gameObject()->Name();
  if (m_Animators.empty()) {
    engine::Log::Error("AnimationEventMultiTrigger on {0}: Animators length is 0! Disabling.", name);
    SetEnabled(false);
  } else if (m_TriggerName.empty()) {
    engine::Log::Error("AnimationEventMultiTrigger on {0}: TriggerName is null or empty! Disabling.", name);
    SetEnabled(false);
  } else {
    m_TriggerHash = engine::SpriteAnimator::StringToHash(m_TriggerName);
  }
}

// A negative index, one past the end and a dead reference all give null with a warning, so callers
// need just one test. The index can come from a scene event, which makes the range check
// necessary.
engine::SpriteAnimator* AnimationEventMultiTrigger::AnimatorAt(int index) const {
  engine::SpriteAnimator* a =
      index >= 0 && size_t(index) < m_Animators.size() ? m_Animators[size_t(index)].Get() : nullptr;
  if (!a)
    engine::Log::Warning("AnimationEventMultiTrigger on {0}: Trying to trigger, but Animator is null!",
                         gameObject()->Name());
  return a;
}

void AnimationEventMultiTrigger::TriggerSpecific(int index) {
  if (engine::SpriteAnimator* a = AnimatorAt(index)) a->SetTrigger(m_TriggerHash);
}

void AnimationEventMultiTrigger::ResetSpecific(int index) {
  if (engine::SpriteAnimator* a = AnimatorAt(index)) a->ResetTrigger(m_TriggerHash);
}

// Does not touch m_Count. A dead entry costs a warning and the remaining animators are still
// handled.
void AnimationEventMultiTrigger::SetAll(bool active) {
  for (int i = 0; i < int(m_Animators.size()); ++i) active ? TriggerSpecific(i) : ResetSpecific(i);
}

// Walks the list one animator per call. With three animators, calls one to three trigger 0, 1 and
// 2; the fourth is refused, or with m_ResetCountOnMax starts again at 0 and leaves m_Count at 1.
void AnimationEventMultiTrigger::TriggerNext() {
  const int n = int(m_Animators.size());
  if (m_Count < n) {
    engine::SpriteAnimator* a = m_Animators[size_t(m_Count)].Get();
    // While the trigger is still set, the call is dropped without advancing m_Count, so the next
    // call tries the same animator. Reading the slot directly instead of through AnimatorAt leaves
    // the warning about a dead one to TriggerSpecific.
    if (a && a->GetTrigger(m_TriggerHash)) {
      engine::Log::Warning("AnimationEventMultiTrigger on {0}: Trigger {1} is already active! Unable to trigger.",
                           gameObject()->Name(), m_Count);
      return;
    }
  }
  if (m_Count >= n) {
    if (!m_ResetCountOnMax) {
      engine::Log::Info("AnimationEventMultiTrigger on {0}: Count is max and ResetOnMax is false! Unable to trigger.",
                        gameObject()->Name());
      return;
    }
    // Clearing comes before the new trigger below, which it would otherwise wipe out.
    if (m_ResetTriggersOnMax) SetAll(false);
    m_Count = 0;
  }
  TriggerSpecific(m_Count);
  // Advances even past a dead animator, so one missing entry does not block the rest.
  m_Count += 1;
}

// ---- animator drivers ------------------------------------------------------------------------------

void AnimatorAutoDestroy::DeclareFields(engine::Fields<AnimatorAutoDestroy>& f) {
  f.Add("destoryDelay", &AnimatorAutoDestroy::destoryDelay, engine::kDurationRule);
}

void AnimatorAutoDestroy::Awake() { m_Animator = GetComponent<engine::SpriteAnimator>(); }

void AnimatorAutoDestroy::Start() {
  engine::SpriteAnimator* animator = m_Animator.Get();
  // Read once, so a later change of state does not move the time of destruction. A state of 1.5
  // seconds with a delay of 0.5 gives 2 seconds; without an animator or a state the delay counts
  // alone.
  const engine::SpriteAnimatorState* state = animator ? animator->currentState() : nullptr;
  const float wait = (state ? state->Length() : 0) + destoryDelay;
  engine::GameObject* self = gameObject();
  StartRoutine(
      [](engine::GameObject* o, float seconds) -> engine::Routine {
        co_await engine::WaitForSeconds{seconds};
        engine::Destroy(o);
      }(self, wait),
      this);
}

void AnimatorSetFramerate::DeclareFields(engine::Fields<AnimatorSetFramerate>& f) {
  f.Add("framesPerSecond", &AnimatorSetFramerate::framesPerSecond)
      .Add("layerIndex", &AnimatorSetFramerate::layerIndex)
      .Add("timeScale", &AnimatorSetFramerate::timeScale)
      .Add("m_NormalizedTimeString", &AnimatorSetFramerate::m_NormalizedTimeString);
}

void AnimatorSetFramerate::Awake() {
  m_Animator = GetComponent<engine::SpriteAnimator>();
  m_NormalizedTimeStringHash = engine::SpriteAnimator::StringToHash(m_NormalizedTimeString);
}

void AnimatorSetFramerate::Update() {
  m_Counter += engine::Time::deltaTime() * timeScale;
  // Whole frames, an exact half to the even neighbour.
  const float frames = std::nearbyint(m_Counter * framesPerSecond);
  // A counter of 0.5 at 7 frames per second is 3.5, rounded to 4, which sets 4 / 7, about 0.571.
  // The value is not wrapped at 1: at 2 seconds it is 14 / 7 = 2. A rate of zero would divide by
  // zero, so the parameter is then left as it is.
  if (engine::SpriteAnimator* a = m_Animator.Get(); a && framesPerSecond != 0)
    a->SetFloat(m_NormalizedTimeStringHash, frames / framesPerSecond);
}

void AnimatorSetParameter::SetParameters::DeclareFields(engine::Fields<SetParameters>& f) {
  f.Add("parameterType", &SetParameters::parameterType)
      .Add("ParameterName", &SetParameters::ParameterName)
      .Add("NumberValue", &SetParameters::NumberValue)
      .Add("BoolValue", &SetParameters::BoolValue);
}

void AnimatorSetParameter::DeclareFields(engine::Fields<AnimatorSetParameter>& f) {
  f.Add("M_Animator", &AnimatorSetParameter::M_Animator)
      .Add("Parameters", &AnimatorSetParameter::Parameters)
      .Method("SetParametersOnAnimator", &AnimatorSetParameter::SetParametersOnAnimator);
}

void AnimatorSetParameter::SetParametersOnAnimator() {
  engine::SpriteAnimator* a = M_Animator.Get();
  if (!a) return;
  // Applied in list order, so a name listed twice with the same type ends with the later value. An
  // entry uses NumberValue or BoolValue by its type and the other is ignored.
  for (const SetParameters& p : Parameters) switch (p.parameterType) {
      case ParameterTypes::Bool: a->SetBool(p.ParameterName, p.BoolValue); break;
      case ParameterTypes::Int: a->SetInteger(p.ParameterName, int(std::trunc(p.NumberValue))); break;
      case ParameterTypes::Float: a->SetFloat(p.ParameterName, p.NumberValue); break;
    }
}

void RandomAnimationTrigger::DeclareFields(engine::Fields<RandomAnimationTrigger>& f) {
  f.Add("animator", &RandomAnimationTrigger::animator)
      .Add("triggerName", &RandomAnimationTrigger::triggerName)
      .Add("minTime", &RandomAnimationTrigger::minTime, engine::kDurationRule)
      .Add("maxTime", &RandomAnimationTrigger::maxTime, engine::kDurationRule);
}

void RandomAnimationTrigger::Awake() {
  triggerHash = engine::SpriteAnimator::StringToHash(triggerName);
  StartRoutine(
      [](RandomAnimationTrigger* self) -> engine::Routine {
        static std::mt19937 s_Random{std::random_device{}()};
        // The wait comes first, so nothing is triggered at once on waking. The times and the
        // animator are read afresh in each round, so changes to them take effect without a
        // restart.
        for (;;) {
          // Swapped limits are put in order, since the distribution needs its lower bound first:
          // 10 and 3 still give 3 to 10.
          const float lo = std::min(self->minTime, self->maxTime), hi = std::max(self->minTime, self->maxTime);
          // The distribution leaves out its upper bound, so the next float above `hi` is passed to
          // include `hi` itself. It also keeps the range from being empty when both limits are
          // equal.
          co_await engine::WaitForSeconds{
              std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1))(s_Random)};
          if (engine::SpriteAnimator* a = self->animator.Get()) a->SetTrigger(self->triggerHash);
        }
      }(this),
      this);
}

void SetAnimatorBool::DeclareFields(engine::Fields<SetAnimatorBool>& f) {
  f.Add("animator", &SetAnimatorBool::animator)
      .Add("m_BoolName", &SetAnimatorBool::m_BoolName)
      .Method("SetBool", &SetAnimatorBool::SetBool);
}

void SetAnimatorBool::Awake() { m_BoolHash = engine::SpriteAnimator::StringToHash(m_BoolName); }

// Depends on the hash from Awake; before that m_BoolHash is 0.
void SetAnimatorBool::SetBool(bool value) {
  if (engine::SpriteAnimator* a = animator.Get()) a->SetBool(m_BoolHash, value);
}

// ---- paper visibility ------------------------------------------------------------------------------

void EventWithPaperVisibility::DeclareFields(engine::Fields<EventWithPaperVisibility>& f) {
  f.Add("onVisible", &EventWithPaperVisibility::onVisible).Add("onNotVisible", &EventWithPaperVisibility::onNotVisible);
}

void EventWithPaperVisibility::Start() {
  // The sheet is found by way of side, section and reference. A missing side ends the setup with
  // no subscription; a gap further on leaves the sheet empty, and UpdateVisibility then returns at
  // once.
  LevelSectionSide* side = gameObject()->GetComponentInParent<LevelSectionSide>();
  if (!side) {
    engine::Log::Error("EventWithPaperVisibility is only for level side objects \n{0}",
                       SceneObjectUtils::GetHierarchyPath(&transform(), true));
    return;
  }
  LevelSection* section = side->levelSection();
  LevelSectionReference* reference = section ? section->levelSectionReference() : nullptr;
  m_PaperSheet = reference ? reference->paperSheet() : nullptr;
  m_Subscriptions.Add(GlobalManagers::WhilePlaying<PaperManager>(), &PaperManager::onPaperVisiblityChange,
                      [this](PaperSheet* sheet, int) {
                        // The event names the sheet concerned, and other sheets are passed over.
                        // The state itself is read from the sheet, not from the event's number.
                        if (sheet == m_PaperSheet.Get()) UpdateVisibility();
                      });
  UpdateVisibility();
  onNotVisible.Raise();
}

void EventWithPaperVisibility::OnDestroy() { m_Subscriptions.Clear(); }

void EventWithPaperVisibility::UpdateVisibility() {
  PaperSheet* sheet = m_PaperSheet.Get();
  // Notices that change nothing end here: on an active object, visible, visible, hidden raises
  // onVisible once and then onNotVisible once.
  if (!sheet || sheet->isVisibleByPlayerCamera() == m_Visible) return;
  m_Visible = sheet->isVisibleByPlayerCamera();
  Raise();
}

void EventWithPaperVisibility::Raise() {
  // While the object is inactive the event is dropped, but m_Visible has already been updated.
  // OnEnable calls Raise again, so the current state is announced when the object comes back.
  if (!gameObject()->activeInHierarchy()) return;
  if (m_Visible)
    onVisible.Raise();
  else
    onNotVisible.Raise();
}
