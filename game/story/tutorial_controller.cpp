/*
 * Runs a chain of tutorial tasks in the order of m_Tasks, with guide timelines played on one
 * shared director. A task enters the chain through CheckIn, UpdateTutorials permits and enables
 * the first open one, and its completion leads back to UpdateTutorials, either directly or when
 * its end timeline stops. Tasks reach the controller through s_Instance, so it has to be enabled
 * before they wake. While active, a task may hold locks on movement, paper handles, the map and
 * the hints, which outlast it until its blocks are released. Saved state is the list of completed
 * task names.
 */
#include "game/story/tutorial_controller.h"

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/timeline/timeline_asset.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/core/routine_starter.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_reference.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_manager.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/story/dialogue_commands.h"
#include "game/story/hint_system.h"
#include "game/story/tutorial_analytics.h"
#include "game/story/tutorial_guides.h"

PF_REGISTER_TYPE(TutorialTask, "Project.TutorialTask", engine::Component)
PF_REGISTER_TYPE(TutorialController, "Project.TutorialController", engine::Component)
PF_REGISTER_TYPE(TutorialSectionRelay, "Project.TutorialSectionRelay", engine::Component)

namespace {

// The initialiser runs for its side effect: it registers the state type under its name, ahead of
// the captures and restores done by controllers.
const bool kStateRegistered =
    StateTypes::Register<TutorialController::TutorialState>(TutorialController::kStateTypeName);

// Without an input manager this is false, so tasks fall back to the timelines that are not for the
// gamepad.
bool UsingGamepadCursor() {
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  return input && input->isUsingJoystickAsCursor();
}

}  // namespace

// ---- task ----------------------------------------------------------------------------------------------

void TutorialTask::DeclareFields(engine::Fields<TutorialTask>& f) {
  f.Add("m_TutorialName", &TutorialTask::m_TutorialName)
      .Add("m_ActiveSectionName", &TutorialTask::m_ActiveSectionName)
      .Add("m_StartTimeline", &TutorialTask::m_StartTimeline)
      .Add("m_LoopTimeline", &TutorialTask::m_LoopTimeline)
      .Add("m_EndTimeline", &TutorialTask::m_EndTimeline)
      .Add("m_StartGamepadTimeline", &TutorialTask::m_StartGamepadTimeline)
      .Add("m_LoopGamepadTimeline", &TutorialTask::m_LoopGamepadTimeline)
      .Add("m_EndGamepadTimeline", &TutorialTask::m_EndGamepadTimeline)
      .Add("m_BlockAllHandles", &TutorialTask::m_BlockAllHandles)
      .Add("m_BlockPlayerMovement", &TutorialTask::m_BlockPlayerMovement)
      .Add("m_BlockMapOfTheReverse", &TutorialTask::m_BlockMapOfTheReverse)
      .Add("m_BlockHintSystem", &TutorialTask::m_BlockHintSystem)
      .Add("onTutorialActivated", &TutorialTask::onTutorialActivated)
      .Add("onTutorialActivateBlocks", &TutorialTask::onTutorialActivateBlocks)
      .Add("onTutorialCompleted", &TutorialTask::onTutorialCompleted)
      .Add("onTutorialStateCompleted", &TutorialTask::onTutorialStateCompleted)
      .Add("onTutorialStateSkip", &TutorialTask::onTutorialStateSkip)
      .Add("onTutorialCancelled", &TutorialTask::onTutorialCancelled)
      .Add("onTutorialDeactivated", &TutorialTask::onTutorialDeactivated)
      .Add("onTutorialDeactivateBlocks", &TutorialTask::onTutorialDeactivateBlocks)
      .Method("CompleteTutorial", &TutorialTask::CompleteTutorial)
      .Method("CompleteTutorialOnlyState", &TutorialTask::CompleteTutorialOnlyState)
      .Method("LockMovement", &TutorialTask::LockMovement)
      .Method("UnlockMovement", &TutorialTask::UnlockMovement)
      .Method("LockInteractions", &TutorialTask::LockInteractions)
      .Method("UnlockInteractions", &TutorialTask::UnlockInteractions)
      .Method("LockAllHandles", &TutorialTask::LockAllHandles)
      .Method("UnlockAllHandles", &TutorialTask::UnlockAllHandles)
      .Method("LockMapOfTheReverse", &TutorialTask::LockMapOfTheReverse)
      .Method("LockHintSystem", &TutorialTask::LockHintSystem)
      .Method("BlockMovement", &TutorialTask::BlockMovement)
      .Method("BlockFolding", &TutorialTask::BlockFolding);
}

// Null when no level manager is at work, or when the task names no section. Callers pass that null
// on as "no section", and IsSectionActive then answers false.
LevelSectionReference* TutorialTask::sectionReference() const {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  return levels && !m_ActiveSectionName.empty() ? levels->GetLevelSectionReferenceByName(m_ActiveSectionName) : nullptr;
}

LevelSection* TutorialTask::activeLevelSection() const {
  LevelSectionReference* reference = sectionReference();
  return reference ? reference->levelSection() : nullptr;
}

bool TutorialTask::IsSectionActive() const {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  LevelSectionReference* reference = sectionReference();
  return levels && reference && levels->IsSectionActive(reference, false);
}

// The controller's list holds names, and this fills in the object behind the name. A task that
// wakes while no controller is enabled, or whose name is not listed, stays out of the chain.
void TutorialTask::Awake() { TutorialController::CheckIn(m_TutorialName, this); }

// A task that cannot run is completed instead of left open, because an open task would hold up the
// ones behind it.
void TutorialTask::Skip(const std::string& why) {
  if (m_Completed) return;
  engine::Log::Error("Tutorial task '{0}' skipped: {1}", m_TutorialName, why);
  CompleteTutorialOnlyState();
}

// Disabling an active task cancels it, unless it is already completed. DeactivateBlocks is called
// here as well because DeactivateTutorial leaves the blocks standing while an end timeline plays,
// and a disabled task must not keep them that long.
void TutorialTask::OnDisable() {
  DeactivateTutorial();
  DeactivateBlocks();
  UnsubscribeSectionCheck();
}

void TutorialTask::OnDestroy() {
  // The list keeps the handles of the timed locks started by BlockMovement and BlockFolding, so
  // that none of them goes on working with a destroyed task.
  for (engine::RoutineHandle routine : m_Routines) StopRoutine(routine);
  m_Routines.clear();
}

void TutorialTask::SubscribeSectionCheck() {
  m_SectionCheck.Add(GlobalManagers::WhilePlaying<LevelManager>(), &LevelManager::onActiveSectionChange,
                     [this] { CheckSection(); });
}

void TutorialTask::UnsubscribeSectionCheck() { m_SectionCheck.Clear(); }

void TutorialTask::ActivateTutorial() {
  // Refuses until UpdateTutorials has given leave, and also when the task is done or already
  // running, so repeated calls do no harm to a running task.
  if (!m_CanActivate || m_Completed || m_TutorialActive) return;
  // Set before the rest, since OnActiveTutorial may complete the task at once, and
  // DeactivateTutorial does nothing unless this is true.
  m_TutorialActive = true;
  engine::Log::Info("Tutorial task '{0}' started", m_TutorialName);
  ActivateBlocks();
  // Both flags are passed on even when false, so a task also lifts the map and hint locks that the
  // one before it left on.
  TutorialController::BlockMapOfTheReverse(m_BlockMapOfTheReverse);
  TutorialController::BlockHintSystem(m_BlockHintSystem);
  OnActiveTutorial();
}

void TutorialTask::ActivateBlocks() {
  onTutorialActivateBlocks.Raise();
  if (m_BlockAllHandles) LockAllHandles();
  if (m_BlockPlayerMovement) LockMovement();
}

void TutorialTask::OnActiveTutorial() {
  // The task passes through the chain without timelines: its listeners hear that it was activated,
  // then it completes. OnDeactiveTutorial tests the same flag and starts no end timeline.
  if (m_SkipOnActivation) {
    onTutorialActivated.Raise();
    CompleteTutorialOnlyState();
    return;
  }
  // The end timelines are not counted here: a task that has nothing but an end timeline runs even
  // where there is no guide.
  const bool hasGuides = !m_StartTimeline.empty() || !m_LoopTimeline.empty() || !m_StartGamepadTimeline.empty() ||
                         !m_LoopGamepadTimeline.empty();
  TutorialController* controller = TutorialController::instance();
  if (hasGuides && (!controller || !controller->hasGuides())) {
    Skip("no guide to show its timelines");
    return;
  }
  m_CursorMode.Add(GlobalManagers::WhilePlaying<InputManager>(), &InputManager::onChangeCursorMode,
                   [this] { OnChangeCursorMode(); });
  const bool pad = UsingGamepadCursor();
  LevelSection* section = activeLevelSection();
  // The start timeline must be run before the loop is queued, because RunTutorialTimeline clears
  // the queue. An empty start name is fine: Play then reports an end in the next frame, and the
  // queued loop takes over.
  TutorialController::RunTutorialTimeline(pad ? m_StartGamepadTimeline : m_StartTimeline, section,
                                          engine::DirectorWrapMode::None, false, nullptr);
  const std::string& loop = pad ? m_LoopGamepadTimeline : m_LoopTimeline;
  if (!loop.empty()) TutorialController::QueueTutorialTimeline(loop, section, engine::DirectorWrapMode::Loop);
  onTutorialActivated.Raise();
}

void TutorialTask::DeactivateTutorial() {
  if (!m_TutorialActive) return;
  // Cleared first, so a listener that calls back into this method finds the task inactive and
  // returns.
  m_TutorialActive = false;
  ActivateEndBlocks();
  OnDeactiveTutorial();
  // CompleteTutorial and CompleteTutorialOnlyState set m_Completed before they come here, so the
  // cancel event is left for a task that stops while still open.
  if (!m_Completed) {
    engine::Log::Info("Tutorial task '{0}' cancelled", m_TutorialName);
    onTutorialCancelled.Raise();
  }
}

// Decided by the cursor mode at the time of the call, not by the mode in which the task started.
const std::string& TutorialTask::EndTimelineInUse() const {
  return UsingGamepadCursor() ? m_EndGamepadTimeline : m_EndTimeline;
}

void TutorialTask::OnDeactiveTutorial() {
  if (!m_SkipOnActivation) {
    m_CursorMode.Clear();
    const std::string& end = EndTimelineInUse();
    if (!end.empty()) {
      // The blocks hold while the end timeline plays.
      engine::Ref<TutorialTask> self(this);
      TutorialController::RunTutorialTimeline(end, activeLevelSection(), engine::DirectorWrapMode::None, false, [self] {
        if (self) self->DeactivateBlocks();
      });
    } else {
      DeactivateBlocks();
    }
  }
  onTutorialDeactivated.Raise();
}

// May run more than once for one task, for instance from DeactivateTutorial and again from
// CompleteTutorialOnlyState, and OnDisable calls it even for a task that never ran. Listeners of
// onTutorialDeactivateBlocks have to bear repeats.
void TutorialTask::DeactivateBlocks() {
  onTutorialDeactivateBlocks.Raise();
  if (m_BlockAllHandles) UnlockAllHandles();
  if (m_BlockPlayerMovement) UnlockMovement();
  DeactivateEndBlocks();
}

void TutorialTask::CompleteTutorial() {
  if (m_Completed) return;
  // Set before DeactivateTutorial, which would otherwise raise the cancel event, and before the
  // listeners run, so that completing again from one of them does nothing.
  m_Completed = true;
  engine::Log::Info("Tutorial task '{0}' completed", m_TutorialName);
  DeactivateTutorial();
  onTutorialCompleted.Raise();
  OnCompleteTutorial();
  onTutorialStateCompleted.Raise();
  // Comes last because it may open the next task. By then the listeners of this one have been told
  // and its end timeline, if it has one, has been started.
  OnCompleteTutorialState();
}

void TutorialTask::OnCompleteTutorial() {
  TutorialAnalytics* analytics = TutorialAnalytics::Bound();
  if (!analytics) return;
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  LevelReference* level = levels ? levels->currentLevel() : nullptr;
  // When no current level is known the event is still sent, with LevelEnum::Other.
  analytics->PushTutorialCompleteEvent(level ? level->level() : LevelEnum::Other, m_TutorialName);
}

void TutorialTask::OnCompleteTutorialState() {
  // With an end timeline the chain moves on when it stops.
  if (!EndTimelineInUse().empty()) return;
  if (TutorialController* controller = TutorialController::instance()) controller->UpdateTutorials();
}

// Marks the task done without the completion event and without a report to analytics; used for
// skipping and for restoring a saved state. It raises onTutorialStateCompleted, as
// CompleteTutorial does, and then onTutorialStateSkip, by which listeners can tell the two apart.
void TutorialTask::CompleteTutorialOnlyState() {
  if (m_Completed) return;
  m_Completed = true;
  engine::Log::Info("Tutorial task '{0}' completed without running", m_TutorialName);
  DeactivateTutorial();
  // A task that never ran gets nothing from DeactivateTutorial, and a running one may have its
  // blocks waiting for an end timeline. This call releases them at once in both cases.
  DeactivateBlocks();
  // An index of -1 means that no task can follow now, so nobody else would set the map and hint
  // locks anew. When a next task exists they are left as they are, and its activation sets them.
  if (TutorialController* controller = TutorialController::instance();
      controller && controller->GetCurrentTaskIndex() == -1) {
    TutorialController::BlockMapOfTheReverse(false);
    TutorialController::BlockHintSystem(false);
  }
  onTutorialStateCompleted.Raise();
  onTutorialStateSkip.Raise();
  OnCompleteTutorialState();
}

void TutorialTask::LockMovement() {
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>()) players->LockTutorialMovement();
}
void TutorialTask::UnlockMovement() {
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>()) players->UnlockTutorialMovement();
}
void TutorialTask::LockInteractions() {
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>()) players->LockTutorialInteractions();
}
void TutorialTask::UnlockInteractions() {
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>()) players->UnlockTutorialInteractions();
}
void TutorialTask::LockAllHandles() {
  if (TutorialController* controller = TutorialController::instance()) controller->BlockAllPaperHandles(true);
}
void TutorialTask::UnlockAllHandles() {
  if (TutorialController* controller = TutorialController::instance()) controller->BlockAllPaperHandles(false);
}
void TutorialTask::LockMapOfTheReverse(bool value) { TutorialController::BlockMapOfTheReverse(value); }
void TutorialTask::LockHintSystem(bool value) { TutorialController::BlockHintSystem(value); }

// Counts the time down by frames and asks for the lock again in each one, so an unlock from
// elsewhere lasts until the next frame at most. With 0.05 seconds and frames of 0.02 the count
// goes 0.05, 0.03, 0.01, -0.01: three frames locked, then one unlock. Zero seconds still lock for
// one frame, since the test is >= 0.
engine::Routine TutorialTask::TimedLock(float seconds, bool movement) {
  if (movement) {
    PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
    // Drops the position the player was heading for, so that a walk begun before the lock does not
    // go on under it.
    if (PlayerActor* player = players ? players->playerActor() : nullptr) player->CancelTargetPosition();
  }
  float remaining = seconds;
  while (remaining >= 0) {
    remaining -= engine::Time::deltaTime();
    movement ? LockMovement() : LockAllHandles();
    co_await engine::NextFrame{};
  }
  movement ? UnlockMovement() : UnlockAllHandles();
}

// The handle is kept so that OnDestroy can stop a lock that is still counting.
void TutorialTask::BlockMovement(float seconds) { m_Routines.push_back(StartRoutine(TimedLock(seconds, true), this)); }

void TutorialTask::BlockFolding(float seconds) { m_Routines.push_back(StartRoutine(TimedLock(seconds, false), this)); }

bool TutorialTask::TutorialTimelinesMatch() const {
  return m_StartTimeline == m_StartGamepadTimeline && m_LoopTimeline == m_LoopGamepadTimeline &&
         m_EndTimeline == m_EndGamepadTimeline;
}

void TutorialTask::OnChangeCursorMode() {
  // With the same three timelines for both modes a switch changes nothing to be seen, and
  // restarting them would only interrupt the guide.
  if (TutorialTimelinesMatch()) return;
  const bool pad = UsingGamepadCursor();
  LevelSection* section = activeLevelSection();
  // This is the end timeline of the mode just left: with the pad now in use it is the one without
  // a pad. The start and the loop below belong to the new mode.
  const std::string& end = pad ? m_EndTimeline : m_EndGamepadTimeline;
  if (!end.empty())
    TutorialController::RunTutorialTimeline(end, section, engine::DirectorWrapMode::None, false, nullptr);
  TutorialController::RunTutorialTimeline(pad ? m_StartGamepadTimeline : m_StartTimeline, section,
                                          engine::DirectorWrapMode::None, false, nullptr);
  const std::string& loop = pad ? m_LoopGamepadTimeline : m_LoopTimeline;
  // Queued after the start timeline has been run, as in OnActiveTutorial, because that run empties
  // the queue.
  if (!loop.empty()) TutorialController::QueueTutorialTimeline(loop, section, engine::DirectorWrapMode::Loop);
}

// ---- controller ----------------------------------------------------------------------------------------

void TutorialController::TutorialTaskReference::DeclareFields(engine::Fields<TutorialTaskReference>& f) {
  f.Add("name", &TutorialTaskReference::name).Add("task", &TutorialTaskReference::task);
}

void TutorialController::DeclareFields(engine::Fields<TutorialController>& f) {
  f.Add("m_LineRenderers", &TutorialController::m_LineRenderers)
      .Add("m_TutorialHand", &TutorialController::m_TutorialHand)
      .Add("m_TutorialHighlight", &TutorialController::m_TutorialHighlight)
      .Add("m_PlayableDirector", &TutorialController::m_PlayableDirector)
      .Add("m_Tasks", &TutorialController::m_Tasks)
      .Add("m_LockHorizontalEdgeHandles", &TutorialController::m_LockHorizontalEdgeHandles)
      .Add("m_LockVerticalEdgeHandles", &TutorialController::m_LockVerticalEdgeHandles)
      .Add("m_LockCornerHandles", &TutorialController::m_LockCornerHandles)
      .Add("m_LockMapOfTheReverse", &TutorialController::m_LockMapOfTheReverse)
      .Add("m_LockHintSystem", &TutorialController::m_LockHintSystem)
      .Add("m_SkipAllTasks", &TutorialController::m_SkipAllTasks)
      .Method("UpdateTutorials", &TutorialController::UpdateTutorials)
      .Method("SkipAllTutorials", &TutorialController::SkipAllTutorials)
      .Method("CompleteCurrentStep", &TutorialController::CompleteCurrentStep)
      .Method("CompleteAt", &TutorialController::CompleteAt)
      .Method("SetLockHorizontalEdgeHandles", &TutorialController::SetLockHorizontalEdgeHandles)
      .Method("SetLockVerticalEdgeHandles", &TutorialController::SetLockVerticalEdgeHandles)
      .Method("SetLockCornerHandles", &TutorialController::SetLockCornerHandles)
      .Method("SetLockMapOfTheReverse", &TutorialController::SetLockMapOfTheReverse)
      .Method("SetLockHintSystem", &TutorialController::SetLockHintSystem);
}

void TutorialController::OnEnable() {
  // The last controller enabled is the one that the static methods and the tasks reach. Without
  // one they do nothing.
  s_Instance = this;
  m_Subscriptions.Add(TutorialHandleLock::onBlockAllPaperHandles, [this](bool block) { BlockAllPaperHandles(block); });
  // The subscription is made on the director held at this moment, so SetGuides has to come before
  // the controller is enabled for the director's stops to be heard.
  m_Subscriptions.Add(m_PlayableDirector.Get(), &engine::PlayableDirector::stopped,
                      [this](engine::PlayableDirector&) { OnPlayableDirectorStopped(); });
  if (LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>()) {
    m_Subscriptions.Add(levels->onAfterLoadGameplayLevel, [this] { OnAfterLoadLevel(); });
    m_Subscriptions.Add(levels->onAfterLoadCutsceneLevel, [this] { OnAfterLoadLevel(); });
  }
  // A dialogue holds the chain while one of its nodes runs.
  if (engine::DialogueRunner* runner = CurrentDialogueRunner()) {
    m_Subscriptions.Add(runner->onNodeStart, [this](const std::string& node) { BlockTutorials(node); });
    m_Subscriptions.Add(runner->onNodeComplete, [this](const std::string& node) { UnblockTutorials(node); });
  }
}

void TutorialController::OnDisable() {
  // Another controller may have been enabled in the meantime, and it must stay the instance.
  if (s_Instance == this) s_Instance = nullptr;
  m_Subscriptions.Clear();
}

TutorialHand* TutorialController::hand() const { return m_TutorialHand.Get(); }
TutorialHighlight* TutorialController::highlight() const { return m_TutorialHighlight.Get(); }

// One hand, highlight or line is enough. The director does not count, as it has nothing to move
// without them. Tasks ask this before they start and are skipped when it is false.
bool TutorialController::hasGuides() const {
  if (hand() || highlight()) return true;
  for (const auto& line : m_LineRenderers)
    if (line) return true;
  return false;
}

// A line is known by the name of its game object, which is what a marker's lineName must match.
// The first match wins, and null means that there is none.
TutorialLineRenderer* TutorialController::GetLine(const std::string& name) const {
  for (const auto& line : m_LineRenderers)
    if (line && line->gameObject()->Name() == name) return line.Get();
  return nullptr;
}

void TutorialController::SetLineGuides(std::vector<TutorialLineRenderer*> lines, TutorialHighlight* highlight) {
  m_LineRenderers.clear();
  for (TutorialLineRenderer* line : lines) m_LineRenderers.emplace_back(line);
  m_TutorialHighlight = engine::Ref<TutorialHighlight>(highlight);
}

void TutorialController::SetGuides(TutorialHand* hand, engine::PlayableDirector* director) {
  m_TutorialHand = engine::Ref<TutorialHand>(hand);
  m_PlayableDirector = engine::Ref<engine::PlayableDirector>(director);
}

// Ties a waking task to the first entry with its name. The place in m_Tasks is fixed by the list,
// so the order in which tasks wake does not matter.
void TutorialController::CheckIn(const std::string& name, TutorialTask* task) {
  TutorialController* controller = s_Instance;
  if (!controller) return;
  for (TutorialTaskReference& entry : controller->m_Tasks)
    if (entry.name == name) {
      entry.task = engine::Ref<TutorialTask>(task);
      return;
    }
}

void TutorialController::BlockMapOfTheReverse(bool value) {
  if (TutorialController* controller = s_Instance) controller->SetLockMapOfTheReverse(value);
}

void TutorialController::BlockHintSystem(bool value) {
  if (TutorialController* controller = s_Instance) controller->SetLockHintSystem(value);
}

// Locks or unlocks one handle of one sheet. The sheet's UI is looked for among the gathered ones,
// so a sheet outside the level's sections is left alone. Any type other than Edge is treated as a
// corner.
void TutorialController::SetLockFlag(const PaperSheet* sheet, PaperHandleType type, int index, bool locked) {
  TutorialController* controller = s_Instance;
  if (!controller || !sheet) return;
  controller->FindPaperSheetUIs();
  PaperSheetUI* target = PaperSheetController::UIOf(sheet);
  for (const auto& ui : controller->m_PaperSheetUIs) {
    if (!ui || ui.Get() != target) continue;
    if (type == PaperHandleType::Edge)
      ui->SetLockFlagEdgeHandle(index, locked);
    else
      ui->SetLockFlagCornerHandle(index, locked);
  }
}

// Holds one timeline to follow the one running now; a second call replaces the first.
// OnPlayableDirectorStopped starts it, and any new run clears it.
void TutorialController::QueueTutorialTimeline(const std::string& timeline, LevelSection* section,
                                               engine::DirectorWrapMode wrap) {
  TutorialController* controller = s_Instance;
  if (!controller) return;
  controller->m_QueuedTimeline = timeline;
  controller->m_QueuedSection = engine::Ref<LevelSection>(section);
  controller->m_QueuedWrapMode = wrap;
}

void TutorialController::ClearQueuedTimeline() {
  TutorialController* controller = s_Instance;
  if (!controller) return;
  controller->m_QueuedTimeline.clear();
  controller->m_QueuedSection = nullptr;
  controller->m_QueuedWrapMode = engine::DirectorWrapMode::None;
}

// Starts a timeline in place of the running one. The queue and the callback belong to the run they
// were set for, so both are replaced here: the callback of an interrupted timeline is never
// called.
void TutorialController::RunTutorialTimeline(const std::string& timeline, LevelSection* section,
                                             engine::DirectorWrapMode wrap, bool force,
                                             std::function<void()> callback) {
  TutorialController* controller = s_Instance;
  engine::PlayableDirector* director = controller ? controller->m_PlayableDirector.Get() : nullptr;
  if (!director) return;
  // Without force, a request for the timeline already playing leaves that run, its queue and its
  // callback untouched.
  if (!force && director->state() == engine::DirectorState::Playing && timeline == controller->m_PlayingTimeline)
    return;
  ClearQueuedTimeline();
  controller->Play(timeline, section, wrap);
  controller->m_OnPlayablePaused = std::move(callback);
}

void TutorialController::Play(const std::string& timeline, LevelSection* section, engine::DirectorWrapMode wrap) {
  engine::PlayableDirector* director = m_PlayableDirector.Get();
  // Replacing the running timeline stops it: that stop is no timeline's end.
  m_ChangingTimeline = true;
  director->SetPlayableAssetPath(timeline);
  // Kept even for an empty name, so that RunTutorialTimeline compares against the last request.
  m_PlayingTimeline = timeline;
  m_ChangingTimeline = false;
  if (timeline.empty()) {
    // No timeline: nothing plays; its "end" comes next frame, after a loop has been queued.
    m_EmptyStopPending = true;
    return;
  }
  // A pending "end" of an earlier empty timeline must not reach the one that starts now.
  m_EmptyStopPending = false;
  if (const engine::TimelineAsset* asset = director->playableAsset())
    for (const auto& track : asset->tracks())
      if (const engine::TypeInfo* type = track->bindingType(); type && type->IsA(engine::TypeOf<LevelSection>())) {
        director->SetGenericBinding(track.get(), section);
        if (section && !section->GetComponent<TutorialSectionRelay>())
          section->gameObject()->AddComponent<TutorialSectionRelay>();
      }
  director->extrapolationMode = wrap;
  director->Play();
}

void TutorialController::Update() {
  if (!m_EmptyStopPending) return;
  // Cleared before the call, which may play another empty timeline and set it again for the next
  // frame.
  m_EmptyStopPending = false;
  OnPlayableDirectorStopped();
}

void TutorialController::OnPlayableDirectorStopped() {
  if (m_ChangingTimeline) return;
  if (!m_QueuedTimeline.empty()) {
    // A copy is needed: RunTutorialTimeline takes the name by reference and clears
    // m_QueuedTimeline before it plays it. Force is set because m_PlayingTimeline still holds the
    // name that just ended, and a loop of the same name could be refused.
    const std::string queued = m_QueuedTimeline;
    RunTutorialTimeline(queued, m_QueuedSection.Get(), m_QueuedWrapMode, true, nullptr);
    return;
  }
  m_PlayingTimeline.clear();
  // The member is emptied before the call, so a callback that starts a new timeline can store its
  // own. It runs before UpdateTutorials so that the finished task releases its blocks before the
  // next task is let in; the handle block is shared, and a late release would undo the new one.
  if (auto callback = std::exchange(m_OnPlayablePaused, nullptr)) callback();
  UpdateTutorials();
}

void TutorialController::BlockAllPaperHandles(bool value) {
  FindPaperSheetUIs();
  for (const auto& ui : m_PaperSheetUIs)
    if (ui) ui->SetBlockHandles(value);
}

// Gathers the sheet UIs once and keeps them. With no level manager or no sections yet, the flag
// stays false and a later call tries again. A section without a sheet adds a null entry, which
// users of the list must skip.
void TutorialController::FindPaperSheetUIs() {
  if (m_SheetsGathered) return;
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  if (!levels) return;
  const int count = levels->levelSectionReferenceCount();
  if (count == 0) {
    engine::Log::Error("levelSectionReferenceCount is empty");
    return;
  }
  m_SheetsGathered = true;
  for (int i = 0; i < count; ++i) {
    PaperSheetController* sheet = PaperSheetController::Of(levels->GetLevelSectionReferenceByIndex(i));
    m_PaperSheetUIs.emplace_back(sheet ? sheet->UI() : nullptr);
  }
}

void TutorialController::SetLockHorizontalEdgeHandles(bool value) {
  m_LockHorizontalEdgeHandles = value;
  UpdateHandleLocks();
}
void TutorialController::SetLockVerticalEdgeHandles(bool value) {
  m_LockVerticalEdgeHandles = value;
  UpdateHandleLocks();
}
void TutorialController::SetLockCornerHandles(bool value) {
  m_LockCornerHandles = value;
  UpdateHandleLocks();
}
void TutorialController::SetLockMapOfTheReverse(bool value) {
  m_LockMapOfTheReverse = value;
  UpdateReverseEnabled();
}
void TutorialController::SetLockHintSystem(bool value) {
  m_LockHintSystem = value;
  UpdateHintSystemEnabled();
}

// Clears the tutorial's locks and builds them anew from the three flags, so turning one flag off
// does not disturb the others. Locks held under other flags are not named here. In
// BlockAxisEdgeHandles true stands for the horizontal handles and false for the vertical ones.
void TutorialController::UpdateHandleLocks() {
  FindPaperSheetUIs();
  for (const auto& ref : m_PaperSheetUIs) {
    PaperSheetUI* ui = ref.Get();
    if (!ui) continue;
    ui->UnlockCornerHandles(PaperLocksFlags::Tutorial);
    ui->UnlockEdgeHandles(PaperLocksFlags::Tutorial);
    if (m_LockHorizontalEdgeHandles) ui->BlockAxisEdgeHandles(PaperLocksFlags::Tutorial, true);
    if (m_LockVerticalEdgeHandles) ui->BlockAxisEdgeHandles(PaperLocksFlags::Tutorial, false);
    if (m_LockCornerHandles) ui->BlockCornerHandles(PaperLocksFlags::Tutorial);
  }
}

// With no map controller about, the wish stays in m_LockMapOfTheReverse, and OnAfterLoadLevel
// applies it once a level has been loaded.
void TutorialController::UpdateReverseEnabled() {
  if (MapOfTheReverseController* reverse = MapOfTheReverseController::Current())
    reverse->SetEnabled(!m_LockMapOfTheReverse);
}

void TutorialController::UpdateHintSystemEnabled() {
  if (HintSystem* hints = HintSystem::current()) hints->SetHintSystemEnabled(!m_LockHintSystem);
}

// Finds the first open task that has checked in, and returns it only if the entry just before it
// is completed. Done, done, open gives 2; done, missing, open gives -1, because the gap may be a
// task still to come. All tasks done, or an empty list, gives -1 too.
int TutorialController::GetCurrentTaskIndex() const {
  for (size_t i = 0; i < m_Tasks.size(); ++i) {
    const TutorialTask* task = m_Tasks[i].task.Get();
    if (!task || task->completed()) continue;
    if (i == 0) return 0;
    const TutorialTask* before = m_Tasks[i - 1].task.Get();
    return before && before->completed() ? int(i) : -1;
  }
  return -1;
}

void TutorialController::UpdateTutorials() {
  // UnblockTutorials calls this again when the dialogue node is complete, so a step held back here
  // is not lost.
  if (m_DialogueNodeRunning) return;
  const int index = GetCurrentTaskIndex();
  if (index < 0) return;
  TutorialTask* task = m_Tasks[size_t(index)].task.Get();
  // Leave is given before the task is enabled, because ActivateTutorial refuses without it. The
  // pointer cannot be null: GetCurrentTaskIndex skips entries without a task.
  task->SetCanActivate(true);
  if (!task->enabled()) task->SetEnabled(true);
}

// In the order of m_Tasks, so the indexes match those of GetTaskNames. A task that has not checked
// in counts as not completed.
std::vector<bool> TutorialController::GetTaskStates() const {
  std::vector<bool> states;
  for (const TutorialTaskReference& entry : m_Tasks) states.push_back(entry.task && entry.task->completed());
  return states;
}

std::vector<std::string> TutorialController::GetTaskNames() const {
  std::vector<std::string> names;
  for (const TutorialTaskReference& entry : m_Tasks) names.push_back(entry.name);
  return names;
}

void TutorialController::BlockTutorials(const std::string&) { m_DialogueNodeRunning = true; }

void TutorialController::UnblockTutorials(const std::string&) {
  m_DialogueNodeRunning = false;
  UpdateTutorials();
}

void TutorialController::SkipAllTutorialsCheck() {
  if (!m_SkipAllTasks) return;
  for (const TutorialTaskReference& entry : m_Tasks)
    if (TutorialTask* task = entry.task.Get()) task->CompleteTutorialOnlyState();
}

// Takes the first open task in the list, even when a missing one stands before it, where
// GetCurrentTaskIndex would give -1.
void TutorialController::CompleteCurrentStep() {
  for (const TutorialTaskReference& entry : m_Tasks)
    if (TutorialTask* task = entry.task.Get(); task && !task->completed()) {
      task->CompleteTutorialOnlyState();
      return;
    }
}

// Completes the tasks before the named one and leaves that one open: in a list A, B, C the name C
// completes A and B. A name that is not in the list completes them all.
void TutorialController::CompleteAt(const std::string& name) {
  for (const TutorialTaskReference& entry : m_Tasks) {
    if (entry.name == name) break;
    if (TutorialTask* task = entry.task.Get(); task && !task->completed()) task->CompleteTutorialOnlyState();
  }
  // Skipped tasks that have an end timeline do not move the chain on themselves, so this call lets
  // the named task in.
  UpdateTutorials();
}

// Skipping comes first, so that UpdateTutorials does not open a task that is about to be skipped.
// The handle locks are applied again here because the sections whose sheets they need may not have
// existed when the flags were set.
void TutorialController::OnAfterLoadLevel() {
  SkipAllTutorialsCheck();
  UpdateHandleLocks();
  UpdateTutorials();
  UpdateReverseEnabled();
}

void TutorialController::OnNotify(engine::Playable*, const engine::INotification& notification, engine::Object*) {
  // The kind of marker picks the guide. A marker for a guide that is missing, or of a kind not
  // listed here, is ignored, so timelines can be shared by scenes with fewer guides.
  if (const auto* marker = dynamic_cast<const TutorialHandMarker*>(&notification)) {
    if (TutorialHand* h = hand()) {
      h->SetPulsating(marker->pulsating);
      h->SetActive(marker->visible);
    }
  } else if (const auto* lineMarker = dynamic_cast<const TutorialLineRendererMarker*>(&notification)) {
    if (TutorialLineRenderer* line = GetLine(lineMarker->lineName)) {
      line->SetPulsating(lineMarker->pulsating);
      lineMarker->visible ? line->FadeIn() : line->FadeOut();
    }
  } else if (const auto* highlightMarker = dynamic_cast<const TutorialHighlightMarker*>(&notification)) {
    if (TutorialHighlight* h = highlight()) highlightMarker->active ? h->SetActive() : h->SetInactive();
  }
}

void TutorialSectionRelay::OnNotify(engine::Playable* origin, const engine::INotification& notification,
                                    engine::Object* context) {
  if (TutorialController* controller = TutorialController::instance())
    controller->OnNotify(origin, notification, context);
}

// Tasks are saved by name, so a save survives a change of their order but not of their names. A
// name whose task has not checked in is logged and left out.
TutorialController::TutorialState TutorialController::CaptureTutorialState() const {
  TutorialState state;
  for (const TutorialTaskReference& entry : m_Tasks) {
    if (!entry.task)
      engine::Log::Warning("Capturing: Task with name '{0}' is null", entry.name);
    else if (entry.task->completed())
      state.completedTasks.push_back(entry.name);
  }
  return state;
}

// The tasks must have checked in before this runs, since a saved name without a task behind it is
// only logged. Completion goes through CompleteTutorialOnlyState, so neither the completion event
// nor the analytics report is sent a second time. Saved names no longer in the list are passed
// over.
void TutorialController::RestoreTutorialState(const TutorialState& state) {
  for (const std::string& name : state.completedTasks) {
    for (const TutorialTaskReference& entry : m_Tasks) {
      if (entry.name != name) continue;
      if (TutorialTask* task = entry.task.Get())
        task->CompleteTutorialOnlyState();
      else
        engine::Log::Warning("Restoring: Task with name '{0}' is null", name);
      break;
    }
  }
  // Opens the first task that the save left undone, once all the saved ones are marked.
  UpdateTutorials();
}

YAMLObject TutorialController::CaptureState() { return YAMLObject::Of(CaptureTutorialState()); }

void TutorialController::RestoreState(const YAMLObject& state) {
  // Null when the saved object holds another type; the tasks then keep the state they have.
  const TutorialState* saved = state.As<TutorialState>();
  if (!saved) {
    engine::Log::Warning("'{0}' was given a state of type '{1}', not its own; ignoring...", gameObject()->Name(),
                         state.type());
    return;
  }
  RestoreTutorialState(*saved);
}
