#pragma once
// The tutorial's step kinds (TutorialTask, tutorial_controller.h). Each checks its section when
// it is enabled and on every active-section change, listens to one gameplay signal while it runs
// and completes when that signal meets its condition:
// - TutorialHandleFold: the handle of point `m_PointIndex` of its section's sheet folds (or, with
//   `m_CompleteOn` Unfold, unfolds).
// - TutorialTapToMove: the player stands on node `m_PaperPosition` (after a map rebuild, and at
//   once when it already does).
// - TutorialInteractActor: the actor of `m_GameActor` is interacted with (or starts moving by the
//   player's hand).
// - TutorialMidArt: the mid-art `m_MidArtController` completes (the controller is enabled only
//   while the step runs).
// A step naming a handle, a cell or an actor the level does not have says so once and is skipped;
// so is a step with guide timelines when the controller has no hand to show them.

#include <string>

#include "engine/event/event_token.h"
#include "engine/math/vector2.h"
#include "game/actors/actor_manager.h"
#include "game/story/tutorial_controller.h"

class MidArtController;
class PaperHandle;

class TutorialHandleFold : public TutorialTask {
  PF_OBJECT(TutorialHandleFold, TutorialTask)

 public:
  enum class FoldOrUnfold : int32_t { Fold = 0, Unfold = 1 };

  int m_PointIndex = 0;
  FoldOrUnfold m_CompleteOn = FoldOrUnfold::Fold;
  bool m_CompleteOnChangeActivePaper = false;

  // The watched handle, or null.
  PaperHandle* handle() const;
  static void DeclareFields(engine::Fields<TutorialHandleFold>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActiveTutorial() override;
  void OnDeactiveTutorial() override;
  void CheckSection() override;

 private:
  void Unlisten();

  engine::Ref<PaperHandle> m_Listening;
  engine::EventToken m_FoldToken, m_UnfoldToken;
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
  engine::EventToken m_MapToken;
  bool m_Listening = false;
};

class TutorialInteractActor : public TutorialTask {
  PF_OBJECT(TutorialInteractActor, TutorialTask)

 public:
  enum class InteractType : int32_t { UserMove = 0, Interact = 1 };

  GameActorReference m_GameActor;
  InteractType m_InteractType = InteractType::Interact;

  static void DeclareFields(engine::Fields<TutorialInteractActor>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActiveTutorial() override;
  void OnDeactiveTutorial() override;
  void CheckSection() override;

 private:
  void Unlisten();
  engine::Ref<GameActor> m_Listening;
  engine::EventToken m_Token;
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
  engine::EventToken m_Token;
  bool m_Listening = false;
};
