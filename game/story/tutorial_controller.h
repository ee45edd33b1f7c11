#pragma once
// The tutorials of a level: one TutorialController and its ordered, named tasks (TutorialTask
// components; the step kinds are in tutorial_steps.h, the guides in tutorial_guides.h).
//
// Only one task runs at a time: the first one not completed, and only once the one before it is
// completed (a task missing there, or a dialogue node running, holds the chain). A running task may
// block every paper handle, the player's walking, the reverse view (through
// `MapOfTheReverseController::SetEnabled`) and the hints, and it plays its guide timelines (start,
// then loop, then end; a second set for the gamepad cursor) on the controller's timeline player,
// whose markers show the guides; a tutorial track bound to a section hands its markers on through
// the `TutorialSectionRelay` the controller puts on that section. When the task's condition is met
// it completes: its end timeline plays, its blocks are lifted when that timeline stops (at once
// without one), the completion is reported to analytics (`TutorialAnalytics`; a silent completion,
// skipped or restored, is not), and the next task runs. The names of the completed tasks are the
// controller's saved state (its object's SaveableObject keeps it with the level), and a restored
// task never runs again.
//
// A task names its section by the section's scene name (`m_ActiveSectionName`), so tutorials can
// live in their own scene. The controller's handle locks (`m_Lock...Handles`) hold from each level
// load until a task or a scene event clears them; a tutorial that must never stand in the player's
// way authors them off.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/dialogue/dialogue_runner.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable.h"
#include "engine/timeline/playable_director.h"
#include "game/actors/tutorial_handle_lock.h"
#include "game/core/saveable_object.h"
#include "game/paper/paper_handle.h"

namespace engine {
template <class C>
class Fields;
}
class LevelSection;
class LevelSectionReference;
class PaperSheet;
class PaperSheetUI;
class TutorialController;
class TutorialHand;
class TutorialHighlight;
class TutorialLineRenderer;

class TutorialTask : public engine::Component {
  PF_OBJECT(TutorialTask, engine::Component)

 public:
  // Authored.
  std::string m_TutorialName = "Task";
  std::string m_ActiveSectionName;  // the section scene's name ("Demo_SectionA")
  std::string m_StartTimeline, m_LoopTimeline, m_EndTimeline;  // timeline data paths, "" for none
  std::string m_StartGamepadTimeline, m_LoopGamepadTimeline, m_EndGamepadTimeline;
  bool m_BlockAllHandles = false;
  bool m_BlockPlayerMovement = false;
  bool m_BlockMapOfTheReverse = false;
  bool m_BlockHintSystem = false;
  engine::SceneEvent onTutorialActivated, onTutorialActivateBlocks, onTutorialCompleted, onTutorialStateCompleted,
      onTutorialStateSkip, onTutorialCancelled, onTutorialDeactivated, onTutorialDeactivateBlocks;

  const std::string& tutorialName() const { return m_TutorialName; }
  bool canActivate() const { return m_CanActivate; }
  void SetCanActivate(bool value) { m_CanActivate = value; }
  bool completed() const { return m_Completed; }
  bool tutorialActive() const { return m_TutorialActive; }
  bool skipOnActivation() const { return m_SkipOnActivation; }
  void SetSkipOnActivation(bool value) { m_SkipOnActivation = value; }

  // The section the task runs in (null while its scene is not loaded or the name is unknown).
  LevelSectionReference* sectionReference() const;
  LevelSection* activeLevelSection() const;
  // The task's section is in the active set (neighbours not counted).
  bool IsSectionActive() const;
  // The task names a section the level does not have.
  bool SectionMissing() const { return !m_ActiveSectionName.empty() && !sectionReference(); }
  // Completes the task silently with one error line saying why it cannot run.
  void Skip(const std::string& why);

  // The cycle: activation (only as the current task), deactivation, the full completion (the
  // step's condition: analytics and the chain's advance) and the silent one (skip, restore).
  void ActivateTutorial();
  void DeactivateTutorial();
  void CompleteTutorial();
  void CompleteTutorialOnlyState();

  // For scene events.
  void LockMovement();
  void UnlockMovement();
  void LockInteractions();
  void UnlockInteractions();
  void LockAllHandles();
  void UnlockAllHandles();
  void LockMapOfTheReverse(bool value);
  void LockHintSystem(bool value);
  // Blocks walking, or folding, for `seconds` of play (re-applied each frame; a negative time
  // unlocks on the first frame).
  void BlockMovement(float seconds);
  void BlockFolding(float seconds);
  bool TutorialTimelinesMatch() const;

  static void DeclareFields(engine::Fields<TutorialTask>& f);

 protected:
  virtual void OnActiveTutorial();
  virtual void OnDeactiveTutorial();
  virtual void OnCompleteTutorial();
  virtual void OnCompleteTutorialState();
  virtual void ActivateBlocks();
  virtual void ActivateEndBlocks() {}
  virtual void DeactivateBlocks();
  virtual void DeactivateEndBlocks() {}

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Step kinds: the section check runs on enabling and on each active-section change.
  void SubscribeSectionCheck();
  void UnsubscribeSectionCheck();
  virtual void CheckSection() {}

 private:
  void OnChangeCursorMode();
  const std::string& EndTimelineInUse() const;
  engine::Routine TimedLock(float seconds, bool movement);

  bool m_CanActivate = false;
  bool m_Completed = false;
  bool m_TutorialActive = false;
  bool m_SkipOnActivation = false;
  engine::Subscriptions m_CursorMode{this};  // while the tutorial is active
  engine::Subscriptions m_SectionCheck{this};  // see SubscribeSectionCheck
  std::vector<engine::RoutineHandle> m_Routines;
};

class TutorialController : public engine::Component, public engine::INotificationReceiver, public ISaveableComponent {
  PF_OBJECT(TutorialController, engine::Component)

 public:
  static constexpr const char* kStateTypeName = "Project.TutorialController+TutorialState";

  struct TutorialTaskReference {
    std::string name;
    engine::Ref<TutorialTask> task;
    static void DeclareFields(engine::Fields<TutorialTaskReference>& f);
  };
  struct TutorialState {
    std::vector<std::string> completedTasks;
    bool operator==(const TutorialState&) const = default;
    template <class V>
    void Visit(V& v) {
      v("completedTasks", completedTasks);
    }
  };

  // The controller of the loaded level (the last one enabled), or null.
  static TutorialController* instance() { return s_Instance; }

  // Each does nothing without a controller.
  static void CheckIn(const std::string& name, TutorialTask* task);
  static void BlockMapOfTheReverse(bool value);
  static void BlockHintSystem(bool value);
  static void SetLockFlag(const PaperSheet* sheet, PaperHandleType type, int index, bool locked);
  static void QueueTutorialTimeline(const std::string& timeline, LevelSection* section, engine::DirectorWrapMode wrap);
  // Plays `timeline` ("" for none) with its section outputs bound to `section`; the callback runs
  // once when it stops. A request for the timeline already playing is ignored unless forced.
  static void RunTutorialTimeline(const std::string& timeline, LevelSection* section, engine::DirectorWrapMode wrap,
                                  bool force, std::function<void()> callback);
  static void ClearQueuedTimeline();

  // The block flag of every sheet's handle set (also on the player manager's TutorialHandleLock).
  void BlockAllPaperHandles(bool value);

  TutorialHand* hand() const;
  TutorialHighlight* highlight() const;
  // A hand, a highlight or a guide line to show the timelines with.
  bool hasGuides() const;
  // The first guide line whose object bears the name, or null.
  TutorialLineRenderer* GetLine(const std::string& name) const;
  // For levels built in code: the guides and the timeline player (before the controller is enabled).
  void SetGuides(TutorialHand* hand, engine::PlayableDirector* director);
  void SetLineGuides(std::vector<TutorialLineRenderer*> lines, TutorialHighlight* highlight);
  const std::vector<TutorialTaskReference>& tasks() const { return m_Tasks; }
  void SetTasks(std::vector<TutorialTaskReference> tasks) { m_Tasks = std::move(tasks); }
  bool lockMapOfTheReverse() const { return m_LockMapOfTheReverse; }
  bool lockHintSystem() const { return m_LockHintSystem; }
  void SetLockHorizontalEdgeHandles(bool value);
  void SetLockVerticalEdgeHandles(bool value);
  void SetLockCornerHandles(bool value);
  void SetLockMapOfTheReverse(bool value);
  void SetLockHintSystem(bool value);
  const std::string& playingTimeline() const { return m_PlayingTimeline; }

  // -1 when no task is pending or the entry before the pending one holds no completed task.
  int GetCurrentTaskIndex() const;
  std::vector<bool> GetTaskStates() const;
  std::vector<std::string> GetTaskNames() const;
  // Makes the pending task current (enabling its component) when the one before it is completed.
  void UpdateTutorials();
  void UpdateHandleLocks();
  void UpdateReverseEnabled();
  void UpdateHintSystemEnabled();
  void BlockTutorials(const std::string& node);
  void UnblockTutorials(const std::string& node);
  void SkipAllTutorials() { m_SkipAllTasks = true; }
  void SkipAllTutorialsCheck();
  void CompleteCurrentStep();
  void CompleteAt(const std::string& name);
  void OnAfterLoadLevel();

  // The guide markers of the tutorial timelines.
  void OnNotify(engine::Playable* origin, const engine::INotification& notification, engine::Object* context) override;

  YAMLObject CaptureState() override;
  void RestoreState(const YAMLObject& state) override;
  TutorialState CaptureTutorialState() const;
  void RestoreTutorialState(const TutorialState& state);

  static void DeclareFields(engine::Fields<TutorialController>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void FindPaperSheetUIs();
  void OnPlayableDirectorStopped();
  void Play(const std::string& timeline, LevelSection* section, engine::DirectorWrapMode wrap);

  std::vector<engine::Ref<TutorialLineRenderer>> m_LineRenderers;
  engine::Ref<TutorialHand> m_TutorialHand;
  engine::Ref<TutorialHighlight> m_TutorialHighlight;
  engine::Ref<engine::PlayableDirector> m_PlayableDirector;
  std::vector<TutorialTaskReference> m_Tasks;
  bool m_LockHorizontalEdgeHandles = true;
  bool m_LockVerticalEdgeHandles = true;
  bool m_LockCornerHandles = true;
  bool m_LockMapOfTheReverse = true;
  bool m_LockHintSystem = false;
  bool m_SkipAllTasks = false;

  std::string m_QueuedTimeline;
  engine::Ref<LevelSection> m_QueuedSection;
  engine::DirectorWrapMode m_QueuedWrapMode = engine::DirectorWrapMode::Hold;
  std::string m_PlayingTimeline;
  bool m_SheetsGathered = false;
  std::vector<engine::Ref<PaperSheetUI>> m_PaperSheetUIs;
  bool m_DialogueNodeRunning = false;
  bool m_ChangingTimeline = false;
  bool m_EmptyStopPending = false;
  std::function<void()> m_OnPlayablePaused;
  engine::Subscriptions m_Subscriptions{this};

  static inline TutorialController* s_Instance = nullptr;
};

// Hands the markers of a tutorial track bound to a level section on to the controller: the
// controller puts one on each section it binds such a track to.
class TutorialSectionRelay : public engine::Component, public engine::INotificationReceiver {
  PF_OBJECT(TutorialSectionRelay, engine::Component)

 public:
  void OnNotify(engine::Playable* origin, const engine::INotification& notification, engine::Object* context) override;
};
