#pragma once
// The tutorial's step kinds (TutorialTask, tutorial_controller.h). Each checks its section when
// it is enabled and on every active-section change, listens to one gameplay signal while it runs
// and completes when that signal meets its condition. Handle steps watch the handle of point
// `m_PointIndex` of their section's sheet:
// - TutorialHandleFold: it folds (or, with `m_CompleteOn` Unfold, unfolds);
// - TutorialHandleGrab / TutorialHandleMove: it is taken / dragged;
// - TutorialHandleUnfold: it is unfolded; TutorialSelectHandle: it is highlighted under the cursor;
// - TutorialHandleOffset: its committed fold reaches `m_FireOffset` (at once when it is there
//   already); with `m_BlockAllOtherHanldes` only it can be taken on its sheet while it runs;
// - TutorialHandleJoin: the handles of its `PaperHandleJoinEvents` meet (at once when they have).
// A handle step with `m_CompleteOnChangeActivePaper` is skipped silently while its section is not
// the active one. The others:
// - TutorialTapToMove: the player stands on node `m_PaperPosition` (after a map rebuild, and at
//   once when it already does).
// - TutorialMoveActor / TutorialRotateActor: the actor of `m_GameActor` moves to another node (to
//   `m_RequiredNodePosition`) or turns (to `m_RequiredRotationAngle`); or, drawn, moves or turns
//   further than a tolerance.
// - TutorialMoveOutsidePaper / TutorialEnterSection: the player leaves / enters its section.
// - TutorialInteractActor: the actor of `m_GameActor` is interacted with (or starts moving by the
//   player's hand).
// - TutorialInteractCharacter: the character's dialogue starts or ends.
// - TutorialTriggerReverse / TutorialHintSystem: the reverse view / the hint screen opens or
//   closes (after `m_CompleteDelay` seconds of play).
// - TutorialMidArt: the mid-art `m_MidArtController` completes (the controller is enabled only
//   while the step runs).
// - TutorialSceneEvent: a scene event calls `DelayCompleteTutorial`.
// - TutorialCompleteOnLoad: the gameplay level has loaded.
// A step naming a handle, a cell or an actor the level does not have says so once and is skipped;
// so is a step with guide timelines when the controller has no guide to show them.

#include <string>

#include "engine/async/routine_runner.h"
#include "engine/base/subscriptions.h"
#include "engine/dialogue/dialogue_runner.h"
#include "engine/math/vector2.h"
#include "game/actors/actor_manager.h"
#include "game/story/tutorial_controller.h"

class CharacterActor;
class HintSystem;
class MapOfTheReverseController;
class MapTransform;
class MidArtController;
class PaperHandle;
class PaperHandleJoinEvents;

// The steps on one handle: the handle check, and one signal of the handle while the step runs.
class TutorialHandleStep : public TutorialTask {
  PF_OBJECT(TutorialHandleStep, TutorialTask)

 public:
  int m_PointIndex = 0;
  bool m_CompleteOnChangeActivePaper = false;

  // The watched handle, or null.
  PaperHandle* handle() const;
  static void DeclareFields(engine::Fields<TutorialHandleStep>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActiveTutorial() override;
  void OnDeactiveTutorial() override;
  void CheckSection() override;
  // Subscribes (through m_HandleSignal) to the signal that completes the step; true when it
  // completes at once.
  virtual bool Listen(PaperHandle& watched) = 0;

  engine::Subscriptions m_HandleSignal{this};  // while the step is active
};

class TutorialHandleFold : public TutorialHandleStep {
  PF_OBJECT(TutorialHandleFold, TutorialHandleStep)

 public:
  enum class FoldOrUnfold : int32_t { Fold = 0, Unfold = 1 };
  FoldOrUnfold m_CompleteOn = FoldOrUnfold::Fold;
  static void DeclareFields(engine::Fields<TutorialHandleFold>& f);

 protected:
  bool Listen(PaperHandle& watched) override;
};

// Taken (the press on the handle), dragged, unfolded, highlighted under the cursor.
class TutorialHandleGrab : public TutorialHandleStep {
  PF_OBJECT(TutorialHandleGrab, TutorialHandleStep)

 protected:
  bool Listen(PaperHandle& watched) override;
};

class TutorialHandleMove : public TutorialHandleStep {
  PF_OBJECT(TutorialHandleMove, TutorialHandleStep)

 protected:
  bool Listen(PaperHandle& watched) override;
};

class TutorialHandleUnfold : public TutorialHandleStep {
  PF_OBJECT(TutorialHandleUnfold, TutorialHandleStep)

 protected:
  bool Listen(PaperHandle& watched) override;
};

class TutorialSelectHandle : public TutorialHandleStep {
  PF_OBJECT(TutorialSelectHandle, TutorialHandleStep)

 protected:
  bool Listen(PaperHandle& watched) override;
};

class TutorialHandleOffset : public TutorialHandleStep {
  PF_OBJECT(TutorialHandleOffset, TutorialHandleStep)

 public:
  engine::Vector2Int m_FireOffset;
  bool m_BlockAllOtherHanldes = false;
  static void DeclareFields(engine::Fields<TutorialHandleOffset>& f);

 protected:
  void OnActiveTutorial() override;
  void OnDeactiveTutorial() override;
  void ActivateEndBlocks() override;
  void DeactivateEndBlocks() override;
  bool Listen(PaperHandle& watched) override;

 private:
  bool InPlace(const PaperHandle& watched) const;
  void SetOthersBlocked(bool blocked);
};

// The handles of `m_PaperHandleEvent` meet: read each frame while the step runs.
class TutorialHandleJoin : public TutorialTask {
  PF_OBJECT(TutorialHandleJoin, TutorialTask)

 public:
  engine::Ref<PaperHandleJoinEvents> m_PaperHandleEvent;
  bool m_CompleteOnChangeActivePaper = false;
  static void DeclareFields(engine::Fields<TutorialHandleJoin>& f);

 protected:
  void OnEnable() override;
  void OnActiveTutorial() override;
  void CheckSection() override;
  void Update() override;
};

class TutorialTapToMove : public TutorialTask {
  PF_OBJECT(TutorialTapToMove, TutorialTask)

 public:
  engine::Vector2Int m_PaperPosition;
  bool m_CompleteOnChangeActivePaper = false;

  // The player stands on the node.
  bool PlayerOnNode() const;
  static void DeclareFields(engine::Fields<TutorialTapToMove>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActiveTutorial() override;
  void OnDeactiveTutorial() override;
  void CheckSection() override;

 private:
  void Check();
  engine::Subscriptions m_MapChange{this};
};

class TutorialInteractActor : public TutorialTask {
  PF_OBJECT(TutorialInteractActor, TutorialTask)

 public:
  enum class InteractType : int32_t { UserMove = 0, Interact = 1 };

  GameActorReference m_GameActor;
  InteractType m_InteractType = InteractType::Interact;
  bool m_PlayOnStart = true;  // unset: the step's object switches itself off when enabled

  static void DeclareFields(engine::Fields<TutorialInteractActor>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActiveTutorial() override;
  void OnDeactiveTutorial() override;
  void CheckSection() override;

 private:
  engine::Subscriptions m_ActorSignal{this};
};

class TutorialMidArt : public TutorialTask {
  PF_OBJECT(TutorialMidArt, TutorialTask)

 public:
  engine::Ref<MidArtController> m_MidArtController;

  static void DeclareFields(engine::Fields<TutorialMidArt>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActiveTutorial() override;
  void OnDeactiveTutorial() override;
  void CheckSection() override;

 private:
  engine::Subscriptions m_MidArtComplete{this};
};

// Shared by the actor steps: the plain check, and the actor named by GUID (skipped when missing).
class TutorialActorStep : public TutorialTask {
  PF_OBJECT(TutorialActorStep, TutorialTask)

 public:
  GameActorReference m_GameActor;
  static void DeclareFields(engine::Fields<TutorialActorStep>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActiveTutorial() override;
  void OnDeactiveTutorial() override;
  void CheckSection() override;
  void Update() override;
  // Records the start; the checks after each map rebuild and each frame.
  virtual void Begin(const MapTransform& map) = 0;
  virtual bool MapCheck(const MapTransform& map) const = 0;
  virtual bool FrameCheck(const MapTransform& map) const = 0;

 private:
  const MapTransform* Watched() const;
  engine::Subscriptions m_MapChange{this};
};

class TutorialMoveActor : public TutorialActorStep {
  PF_OBJECT(TutorialMoveActor, TutorialActorStep)

 public:
  bool m_UseRequiredPosition = false;
  engine::Vector2Int m_RequiredNodePosition;
  bool m_UseVisualPosition = false;
  float m_VisualTolerance = 0.25f;
  static void DeclareFields(engine::Fields<TutorialMoveActor>& f);

 protected:
  void Begin(const MapTransform& map) override;
  bool MapCheck(const MapTransform& map) const override;
  bool FrameCheck(const MapTransform& map) const override;

 private:
  engine::Vector2Int m_StartPos;
  engine::Vector2 m_StartVisual;
};

class TutorialRotateActor : public TutorialActorStep {
  PF_OBJECT(TutorialRotateActor, TutorialActorStep)

 public:
  bool m_UseRequiredRotation = false;
  float m_RequiredRotationAngle = 0;  // radians, against the rounded rotation
  bool m_UseVisualRotation = false;
  float m_RotationToleranceAngle = 15;  // degrees
  static void DeclareFields(engine::Fields<TutorialRotateActor>& f);

 protected:
  void Begin(const MapTransform& map) override;
  bool MapCheck(const MapTransform& map) const override;
  bool FrameCheck(const MapTransform& map) const override;

 private:
  float m_StartRot = 0;
  float m_StartVisualRot = 0;
};

// Completes once the player is out of its section (at once when it already is).
class TutorialMoveOutsidePaper : public TutorialTask {
  PF_OBJECT(TutorialMoveOutsidePaper, TutorialTask)

 protected:
  void OnEnable() override;
  void OnActiveTutorial() override;
  void CheckSection() override;
};

// Completes `delay` seconds after the player enters its section.
class TutorialEnterSection : public TutorialTask {
  PF_OBJECT(TutorialEnterSection, TutorialTask)

 public:
  float delay = 0;
  static void DeclareFields(engine::Fields<TutorialEnterSection>& f);

 protected:
  void OnEnable() override;
  void CheckSection() override;

 private:
  engine::Routine EnterAndComplete();
  bool m_Active = false;
};

class TutorialInteractCharacter : public TutorialTask {
  PF_OBJECT(TutorialInteractCharacter, TutorialTask)

 public:
  enum class InteractCharacterComplete : int32_t { End = 0, Start = 1 };
  GameActorReference m_CharacterActor;
  InteractCharacterComplete m_CompleteOn = InteractCharacterComplete::End;
  static void DeclareFields(engine::Fields<TutorialInteractCharacter>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActiveTutorial() override;
  void OnDeactiveTutorial() override;
  void CheckSection() override;

 private:
  void Unlisten();
  engine::Ref<engine::DialogueRunner> m_Runner;  // the dialogue whose end is awaited
  engine::Subscriptions m_Dialogue{this};
};

// The view or screen steps: an opening or a closing (or either) starts the completion, which
// waits `m_CompleteDelay` seconds of play when above 0; a pending wait is never cancelled.
class TutorialOpenCloseStep : public TutorialTask {
  PF_OBJECT(TutorialOpenCloseStep, TutorialTask)

 public:
  enum class CompleteOn : int32_t { Show = 0, Hide = 1 };
  CompleteOn m_CompleteOn = CompleteOn::Show;
  float m_CompleteDelay = 0;
  static void DeclareFields(engine::Fields<TutorialOpenCloseStep>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDeactiveTutorial() override;
  void CheckSection() override;
  void OnChange(bool opened);

  engine::Subscriptions m_OpenClose{this};  // the view's or screen's opening and closing

 private:
  engine::Routine CompleteAfter(float seconds);
};

class TutorialTriggerReverse : public TutorialOpenCloseStep {
  PF_OBJECT(TutorialTriggerReverse, TutorialOpenCloseStep)

 protected:
  void OnActiveTutorial() override;
};

class TutorialHintSystem : public TutorialOpenCloseStep {
  PF_OBJECT(TutorialHintSystem, TutorialOpenCloseStep)

 public:
  static constexpr const char* kCloseTutorialCondition = "Hint.ShowCloseTutorial";

 protected:
  void OnActiveTutorial() override;
  void OnDeactiveTutorial() override;
};

// Completed by scene events through DelayCompleteTutorial, after a delay of play.
class TutorialSceneEvent : public TutorialTask {
  PF_OBJECT(TutorialSceneEvent, TutorialTask)

 public:
  bool m_CompleteOnChangeActivePaper = false;
  float delay = 0;
  void DelayCompleteTutorial() { DelayCompleteTutorialAfter(delay); }
  void DelayCompleteTutorialAfter(float seconds);
  static void DeclareFields(engine::Fields<TutorialSceneEvent>& f);

 protected:
  void OnEnable() override;
  void CheckSection() override;

 private:
  engine::Routine CompleteAfter(float seconds);
};

// Completes right after the gameplay level it was enabled in has loaded.
class TutorialCompleteOnLoad : public TutorialTask {
  PF_OBJECT(TutorialCompleteOnLoad, TutorialTask)

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscriptions m_Load{this};
};
