/*
 * Each step here waits for one thing the player or the level does, then completes itself. Apart
 * from the load step, enabling a step subscribes it to section checks and runs CheckSection, which
 * skips it when its named section is missing and otherwise decides by the active section.
 * Activation leads to OnActiveTutorial, where a step first looks up what it watches, calls the
 * base, and then attaches listeners or tests whether the goal is already met. Listeners are held
 * in subscription members that are cleared on deactivation and on disable, so a step that is out
 * of play does not react. Goals without a signal are polled in Update.
 */
#include "game/story/tutorial_steps.h"

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/character_actor.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/core/routine_starter.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_handle_events.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/story/bool_condition_global_module.h"
#include "game/story/dialogue_commands.h"
#include "game/story/hint_system.h"
#include "game/story/mid_art_controller.h"

// Each row gives the class, its registered name and its direct base, so a step moved under another
// base needs its row changed too.
PF_REGISTER_TYPE(TutorialHandleFold, "Project.TutorialHandleFold", TutorialHandleStep)
PF_REGISTER_TYPE(TutorialTapToMove, "Project.TutorialTapToMove", TutorialTask)
PF_REGISTER_TYPE(TutorialInteractActor, "Project.TutorialInteractActor", TutorialTask)
PF_REGISTER_TYPE(TutorialMidArt, "Project.TutorialMidArt", TutorialTask)
PF_REGISTER_TYPE(TutorialCompleteOnLoad, "Project.TutorialCompleteOnLoad", TutorialTask)
PF_REGISTER_TYPE(TutorialSceneEvent, "Project.TutorialSceneEvent", TutorialTask)
PF_REGISTER_TYPE(TutorialHintSystem, "Project.TutorialHintSystem", TutorialOpenCloseStep)
PF_REGISTER_TYPE(TutorialTriggerReverse, "Project.TutorialTriggerReverse", TutorialOpenCloseStep)
PF_REGISTER_TYPE(TutorialOpenCloseStep, "Project.TutorialOpenCloseStep", TutorialTask)
PF_REGISTER_TYPE(TutorialInteractCharacter, "Project.TutorialInteractCharacter", TutorialTask)
PF_REGISTER_TYPE(TutorialEnterSection, "Project.TutorialEnterSection", TutorialTask)
PF_REGISTER_TYPE(TutorialMoveOutsidePaper, "Project.TutorialMoveOutsidePaper", TutorialTask)
PF_REGISTER_TYPE(TutorialRotateActor, "Project.TutorialRotateActor", TutorialActorStep)
PF_REGISTER_TYPE(TutorialMoveActor, "Project.TutorialMoveActor", TutorialActorStep)
PF_REGISTER_TYPE(TutorialActorStep, "Project.TutorialActorStep", TutorialTask)
PF_REGISTER_TYPE(TutorialHandleJoin, "Project.TutorialHandleJoin", TutorialTask)
PF_REGISTER_TYPE(TutorialHandleOffset, "Project.TutorialHandleOffset", TutorialHandleStep)
PF_REGISTER_TYPE(TutorialSelectHandle, "Project.TutorialSelectHandle", TutorialHandleStep)
PF_REGISTER_TYPE(TutorialHandleUnfold, "Project.TutorialHandleUnfold", TutorialHandleStep)
PF_REGISTER_TYPE(TutorialHandleMove, "Project.TutorialHandleMove", TutorialHandleStep)
PF_REGISTER_TYPE(TutorialHandleGrab, "Project.TutorialHandleGrab", TutorialHandleStep)
PF_REGISTER_TYPE(TutorialHandleStep, "Project.TutorialHandleStep", TutorialTask)

namespace {

// Waits `seconds` of play (not while paused) when above 0.
engine::Routine WaitPlay(float seconds) {
  // The frame is awaited before its time is taken off, so the frame that starts the wait does not
  // count. With 0.05 seconds and frames of 0.02 the rest goes 0.03, 0.01, -0.01 and the wait ends
  // on the third frame. Zero or less returns without yielding.
  while (seconds > 0) {
    co_await engine::NextFrame{};
    seconds -= engine::Time::deltaTime();
  }
}

}  // namespace

namespace {

// The section check's first question: a section name the level does not have skips the step.
bool SkippedForSection(TutorialTask& task) {
  // True means the step has already been skipped here, so a caller must return at once and not
  // activate it.
  if (!task.SectionMissing()) return false;
  task.Skip("the level has no section '" + task.m_ActiveSectionName + "'");
  return true;
}

}  // namespace

// ---- handle steps ----------------------------------------------------------------------------------

void TutorialHandleStep::DeclareFields(engine::Fields<TutorialHandleStep>& f) {
  f.Add("m_PointIndex", &TutorialHandleStep::m_PointIndex)
      .Add("m_CompleteOnChangeActivePaper", &TutorialHandleStep::m_CompleteOnChangeActivePaper);
}

// Looked up afresh on each call and not cached. The result is null when the section has no sheet,
// the sheet has no UI, or no handle sits at the point index, so callers must test it.
PaperHandle* TutorialHandleStep::handle() const {
  PaperSheetController* sheet = PaperSheetController::Of(sectionReference());
  PaperSheetUI* ui = sheet ? sheet->UI() : nullptr;
  return ui ? ui->GetHandleByPointIndex(m_PointIndex) : nullptr;
}

// The direct call to CheckSection covers a section that is already active when the step is
// enabled.
void TutorialHandleStep::OnEnable() {
  SubscribeSectionCheck();
  CheckSection();
}

void TutorialHandleStep::OnDisable() {
  TutorialTask::OnDisable();
  m_HandleSignal.Clear();
}

void TutorialHandleStep::CheckSection() {
  if (SkippedForSection(*this)) return;
  // Outside the section the step completes only with m_CompleteOnChangeActivePaper set, and this
  // holds even if it was never activated. Without the flag nothing happens: an active step stays
  // active and keeps its handle listener, unlike the steps that deactivate here.
  if (IsSectionActive())
    ActivateTutorial();
  else if (m_CompleteOnChangeActivePaper)
    CompleteTutorialOnlyState();
}

void TutorialHandleStep::OnActiveTutorial() {
  // The handle is tested before the base call, so a step that has nothing to listen to is skipped
  // without becoming active.
  PaperHandle* watched = handle();
  if (!watched) {
    Skip("section '" + m_ActiveSectionName + "' has no handle at point " + std::to_string(m_PointIndex));
    return;
  }
  TutorialTask::OnActiveTutorial();
  // The base call can already complete the step; listening after that would tie a finished step to
  // the handle.
  if (completed()) return;
  // Listen attaches the kind's signal and returns true when the goal is already met, in which case
  // no signal needs to come.
  if (Listen(*watched)) CompleteTutorial();
}

void TutorialHandleStep::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  m_HandleSignal.Clear();
}

void TutorialHandleFold::DeclareFields(engine::Fields<TutorialHandleFold>& f) {
  f.Add("m_CompleteOn", &TutorialHandleFold::m_CompleteOn);
}

bool TutorialHandleFold::Listen(PaperHandle& watched) {
  // Any value other than Unfold counts as a fold. The offset a fold hands over is ignored, so
  // folding to any place completes the step.
  if (m_CompleteOn == FoldOrUnfold::Unfold)
    m_HandleSignal.Add(watched.onUnfold, [this] { CompleteTutorial(); });
  else
    m_HandleSignal.Add(watched.onFold, [this](engine::Vector2Int) { CompleteTutorial(); });
  // The present state is not looked at: a handle that is already folded or unfolded has to do it
  // again while the step is active.
  return false;
}

bool TutorialHandleGrab::Listen(PaperHandle& watched) {
  m_HandleSignal.Add(watched.onStartGrab, [this] { CompleteTutorial(); });
  return false;
}

bool TutorialHandleMove::Listen(PaperHandle& watched) {
  // Differs from TutorialHandleGrab only in the signal, onGrab in place of onStartGrab.
  m_HandleSignal.Add(watched.onGrab, [this] { CompleteTutorial(); });
  return false;
}

bool TutorialHandleUnfold::Listen(PaperHandle& watched) {
  m_HandleSignal.Add(watched.onUnfold, [this] { CompleteTutorial(); });
  return false;
}

bool TutorialSelectHandle::Listen(PaperHandle& watched) {
  m_HandleSignal.Add(watched.onHighlight, [this] { CompleteTutorial(); });
  return false;
}

void TutorialHandleOffset::DeclareFields(engine::Fields<TutorialHandleOffset>& f) {
  f.Add("m_FireOffset", &TutorialHandleOffset::m_FireOffset)
      .Add("m_BlockAllOtherHanldes", &TutorialHandleOffset::m_BlockAllOtherHanldes);
}

bool TutorialHandleOffset::InPlace(const PaperHandle& watched) const {
  // The comparison is exact and uses the point's gameplay offset. A handle without a point is
  // never in place.
  const PaperPoint* point = watched.paperPoint();
  return point && point->gameplayPositionOffset() == m_FireOffset;
}

void TutorialHandleOffset::SetOthersBlocked(bool blocked) {
  // The sheet's UI is reached through the watched handle, so when that handle cannot be found no
  // flag is touched.
  const PaperHandle* watched = handle();
  PaperSheetUI* ui = watched ? watched->paperUI() : nullptr;
  if (!ui) return;
  const PaperSheet* sheet = ui->paperSheet();
  const auto mark = [&](const PaperHandle* h) {
    // The watched handle is left out only while blocking; when unblocking its flag is cleared as
    // well. On a sheet with 4 corners and 4 edges, blocking marks 7 handles and unblocking clears
    // 8.
    if (!h || (h == watched && blocked)) return;
    TutorialController::SetLockFlag(sheet, h->handleType(), h->handleIndex(), blocked);
  };
  for (int i = 0; i < ui->cornerCount(); ++i) mark(ui->GetHandleCornerByIndex(i));
  for (int i = 0; i < ui->edgeCount(); ++i) mark(ui->GetHandleEdgeByIndex(i));
}

void TutorialHandleOffset::OnActiveTutorial() {
  // The locks go on before the base call because that call can complete the step at once, when the
  // handle is already in place. Set afterwards, they would be applied to a step that has finished.
  if (m_BlockAllOtherHanldes) SetOthersBlocked(true);
  TutorialHandleStep::OnActiveTutorial();
}

void TutorialHandleOffset::OnDeactiveTutorial() {
  // Every bit of the sheet goes, also those others set.
  if (m_BlockAllOtherHanldes) SetOthersBlocked(false);
  TutorialHandleStep::OnDeactiveTutorial();
}

void TutorialHandleOffset::ActivateEndBlocks() { LockAllHandles(); }
void TutorialHandleOffset::DeactivateEndBlocks() { UnlockAllHandles(); }

bool TutorialHandleOffset::Listen(PaperHandle& watched) {
  // A fold hands its committed offset.
  m_HandleSignal.Add(watched.onFold, [this](engine::Vector2Int offset) {
    // A fold to another offset is passed over and the step goes on listening. With m_FireOffset
    // (2, 0), a fold to (1, 0) does nothing and a later one to (2, 0) completes it.
    if (offset == m_FireOffset) CompleteTutorial();
  });
  // A handle that already has the offset completes the step on activation, without a new fold.
  return InPlace(watched);
}

void TutorialHandleJoin::DeclareFields(engine::Fields<TutorialHandleJoin>& f) {
  f.Add("m_PaperHandleEvent", &TutorialHandleJoin::m_PaperHandleEvent)
      .Add("m_CompleteOnChangeActivePaper", &TutorialHandleJoin::m_CompleteOnChangeActivePaper);
}

void TutorialHandleJoin::OnEnable() {
  SubscribeSectionCheck();
  CheckSection();
}

void TutorialHandleJoin::CheckSection() {
  if (SkippedForSection(*this)) return;
  // Same rule as the handle steps: leaving the section either completes the step or leaves it as
  // it is, and never deactivates it.
  if (IsSectionActive())
    ActivateTutorial();
  else if (m_CompleteOnChangeActivePaper)
    CompleteTutorialOnlyState();
}

void TutorialHandleJoin::OnActiveTutorial() {
  PaperHandleJoinEvents* join = m_PaperHandleEvent.Get();
  if (!join) {
    Skip("no handles to join");
    return;
  }
  TutorialTask::OnActiveTutorial();
  // Handles that were joined before the step became active count too.
  if (!completed() && join->joined()) CompleteTutorial();
}

void TutorialHandleJoin::Update() {
  // The join is polled each frame while the step is active, as no signal is used for it. The
  // events object is fetched again each time, so losing it only stops the check.
  if (!tutorialActive()) return;
  if (const PaperHandleJoinEvents* join = m_PaperHandleEvent.Get(); join && join->joined()) CompleteTutorial();
}

// ---- walk to a node ----------------------------------------------------------------------------------

void TutorialTapToMove::DeclareFields(engine::Fields<TutorialTapToMove>& f) {
  f.Add("m_PaperPosition", &TutorialTapToMove::m_PaperPosition)
      .Add("m_CompleteOnChangeActivePaper", &TutorialTapToMove::m_CompleteOnChangeActivePaper);
}

void TutorialTapToMove::OnEnable() {
  CheckSection();
  SubscribeSectionCheck();
}

void TutorialTapToMove::OnDisable() {
  TutorialTask::OnDisable();
  m_MapChange.Clear();
}

void TutorialTapToMove::CheckSection() {
  if (SkippedForSection(*this)) return;
  // Unlike the handle steps, this one deactivates outside the section when it may not complete
  // there. That drops the map listener, and coming back attaches it again.
  if (IsSectionActive())
    ActivateTutorial();
  else if (m_CompleteOnChangeActivePaper)
    CompleteTutorialOnlyState();
  else
    DeactivateTutorial();
}

bool TutorialTapToMove::PlayerOnNode() const {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  const PlayerActor* player = players ? players->playerActor() : nullptr;
  // The node is compared through the player's overlap test rather than by equal node positions.
  // Without a player the answer is false.
  return player && player->OverlapsMapPosition({float(m_PaperPosition.x), float(m_PaperPosition.y)});
}

void TutorialTapToMove::OnActiveTutorial() {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapNode* node = nullptr;
  // The node is only verified when a map graph exists. Without a map or graph the step still
  // activates and is not skipped, since a missing node cannot be told then.
  if (const MapGraph* graph = map ? map->mapGraph() : nullptr; graph && !graph->HasNode(m_PaperPosition, node)) {
    Skip("the map has no node (" + std::to_string(m_PaperPosition.x) + ", " + std::to_string(m_PaperPosition.y) + ")");
    return;
  }
  TutorialTask::OnActiveTutorial();
  if (completed()) return;
  // The Empty test keeps a repeated activation from adding a second listener.
  if (map && m_MapChange.Empty()) m_MapChange.Add(map->onLateMapChanged, [this] { Check(); });
  // Covers a player who already stands on the node, for whom no map change may follow.
  Check();
}

void TutorialTapToMove::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  m_MapChange.Clear();
}

void TutorialTapToMove::Check() {
  if (tutorialActive() && PlayerOnNode()) CompleteTutorial();
}

// ---- interaction with an actor -------------------------------------------------------------------------

void TutorialInteractActor::DeclareFields(engine::Fields<TutorialInteractActor>& f) {
  f.Add("m_GameActor", &TutorialInteractActor::m_GameActor)
      .Add("m_InteractType", &TutorialInteractActor::m_InteractType)
      .Add("m_PlayOnStart", &TutorialInteractActor::m_PlayOnStart);
}

void TutorialInteractActor::OnEnable() {
  CheckSection();
  SubscribeSectionCheck();
  if (!m_PlayOnStart) gameObject()->SetActive(false);
}

void TutorialInteractActor::OnDisable() {
  TutorialTask::OnDisable();
  m_ActorSignal.Clear();
}

void TutorialInteractActor::CheckSection() {
  if (SkippedForSection(*this)) return;
  if (IsSectionActive())
    ActivateTutorial();
  else
    DeactivateTutorial();
}

void TutorialInteractActor::OnActiveTutorial() {
  // The actor is resolved before the base call, so a reference that finds nothing skips the step
  // instead of leaving it active with no signal to wait for.
  GameActor* actor = m_GameActor.gameActor();
  if (!actor) {
    Skip("no actor '" + m_GameActor.guidString() + "' in the level");
    return;
  }
  TutorialTask::OnActiveTutorial();
  if (completed()) return;
  // Only one of the two signals is attached, so a user move does not complete a step set to
  // Interact, nor the other way round.
  if (m_InteractType == InteractType::UserMove)
    m_ActorSignal.Add(actor->onStartUserMove, [this] { CompleteTutorial(); });
  else if (m_InteractType == InteractType::Interact)
    m_ActorSignal.Add(actor->onPlayerInteract, [this] { CompleteTutorial(); });
}

void TutorialInteractActor::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  m_ActorSignal.Clear();
}

// ---- a mid-art -----------------------------------------------------------------------------------------

void TutorialMidArt::DeclareFields(engine::Fields<TutorialMidArt>& f) {
  f.Add("m_MidArtController", &TutorialMidArt::m_MidArtController);
}

void TutorialMidArt::OnEnable() {
  CheckSection();
  SubscribeSectionCheck();
}

void TutorialMidArt::OnDisable() {
  TutorialTask::OnDisable();
  m_MidArtComplete.Clear();
}

void TutorialMidArt::CheckSection() {
  if (SkippedForSection(*this)) return;
  if (IsSectionActive())
    ActivateTutorial();
  else
    DeactivateTutorial();
}

void TutorialMidArt::OnActiveTutorial() {
  MidArtController* art = m_MidArtController.Get();
  if (!art) {
    Skip("no mid-art to wait for");
    return;
  }
  TutorialTask::OnActiveTutorial();
  // The art is enabled for as long as the step is active; OnDeactiveTutorial turns it off again.
  art->SetEnabled(true);
  if (m_MidArtComplete.Empty()) m_MidArtComplete.Add(art->onMidArtComplete, [this] { CompleteTutorial(); });
}

void TutorialMidArt::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  // The reference is fetched again and tested, since the art may be gone by the time the step
  // ends.
  if (MidArtController* art = m_MidArtController.Get()) art->SetEnabled(false);
  m_MidArtComplete.Clear();
}

// ---- an actor moved or turned --------------------------------------------------------------------------

void TutorialActorStep::DeclareFields(engine::Fields<TutorialActorStep>& f) {
  f.Add("m_GameActor", &TutorialActorStep::m_GameActor);
}

const MapTransform* TutorialActorStep::Watched() const {
  // Null both when the actor is not found and when it has no map transform; the two cases are
  // skipped with the same message.
  const GameActor* actor = m_GameActor.gameActor();
  return actor ? actor->mapTransform() : nullptr;
}

void TutorialActorStep::OnEnable() {
  CheckSection();
  SubscribeSectionCheck();
}

void TutorialActorStep::OnDisable() {
  TutorialTask::OnDisable();
  m_MapChange.Clear();
}

void TutorialActorStep::CheckSection() {
  if (SkippedForSection(*this)) return;
  if (IsSectionActive())
    ActivateTutorial();
  else
    DeactivateTutorial();
}

void TutorialActorStep::OnActiveTutorial() {
  const MapTransform* map = Watched();
  if (!map) {
    Skip("no actor '" + m_GameActor.guidString() + "' in the level");
    return;
  }
  // The starting pose is recorded before the base call and again on each activation. An actor
  // moved while the section was inactive is therefore measured from where it stands on return.
  Begin(*map);
  TutorialTask::OnActiveTutorial();
  if (completed()) return;
  if (MapManager* maps = GlobalManagers::WhilePlaying<MapManager>(); maps && m_MapChange.Empty()) {
    // The transform is looked up at each map change instead of being captured, so the listener
    // holds no pointer to an actor that may have gone. MapCheck is for the map's committed state,
    // FrameCheck for what is drawn between changes.
    m_MapChange.Add(maps->onLateMapChanged, [this] {
      if (const MapTransform* t = Watched(); t && tutorialActive() && MapCheck(*t)) CompleteTutorial();
    });
  }
}

void TutorialActorStep::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  m_MapChange.Clear();
}

void TutorialActorStep::Update() {
  if (!tutorialActive()) return;
  // Either check is enough to complete the step: this one runs per frame, the other when the map
  // changes.
  if (const MapTransform* t = Watched(); t && FrameCheck(*t)) CompleteTutorial();
}

void TutorialMoveActor::DeclareFields(engine::Fields<TutorialMoveActor>& f) {
  f.Add("m_UseRequiredPosition", &TutorialMoveActor::m_UseRequiredPosition)
      .Add("m_RequiredNodePosition", &TutorialMoveActor::m_RequiredNodePosition)
      .Add("m_UseVisualPosition", &TutorialMoveActor::m_UseVisualPosition)
      .Add("m_VisualTolerance", &TutorialMoveActor::m_VisualTolerance);
}

void TutorialMoveActor::Begin(const MapTransform& map) {
  // Both the logical node and the drawn position are kept, because the map check compares nodes
  // and the frame check compares distances.
  m_StartPos = map.mapPosition().nodePosition;
  m_StartVisual = map.visualNodePosition();
}

bool TutorialMoveActor::MapCheck(const MapTransform& map) const {
  const engine::Vector2Int node = map.mapPosition().nodePosition;
  // Without a required position, leaving the start node is enough. Starting on (2, 3) with (4, 3)
  // required, a move to (3, 3) is not accepted and one to (4, 3) is.
  return node != m_StartPos && (!m_UseRequiredPosition || node == m_RequiredNodePosition);
}

bool TutorialMoveActor::FrameCheck(const MapTransform& map) const {
  // Must exceed the tolerance: with 0.5, a shift of exactly 0.5 does not count. The required node
  // plays no part here, so with the visual check on, a long enough drag completes the step
  // wherever it leads.
  return m_UseVisualPosition && (map.visualNodePosition() - m_StartVisual).Magnitude() > m_VisualTolerance;
}

void TutorialRotateActor::DeclareFields(engine::Fields<TutorialRotateActor>& f) {
  f.Add("m_UseRequiredRotation", &TutorialRotateActor::m_UseRequiredRotation)
      .Add("m_RequiredRotationAngle", &TutorialRotateActor::m_RequiredRotationAngle)
      .Add("m_UseVisualRotation", &TutorialRotateActor::m_UseVisualRotation)
      .Add("m_RotationToleranceAngle", &TutorialRotateActor::m_RotationToleranceAngle);
}

void TutorialRotateActor::Begin(const MapTransform& map) {
  m_StartRot = map.rotationAngle();
  // Stored without its sign, as FrameCheck compares magnitudes.
  m_StartVisualRot = std::fabs(map.visualRotationAngle());
}

bool TutorialRotateActor::MapCheck(const MapTransform& map) const {
  // Some change from the starting angle is needed first; then the rounded angle must match the
  // required one, with a small margin for float error.
  if (map.rotationAngle() == m_StartRot) return false;
  return !m_UseRequiredRotation || std::fabs(map.rotationRounded() - m_RequiredRotationAngle) < 1e-4f;
}

bool TutorialRotateActor::FrameCheck(const MapTransform& map) const {
  // Compares magnitudes of the angles, and reaching the tolerance is enough. From -10 the stored
  // start is 10; turning to 35 gives 25, which passes a tolerance of 25, while turning to 10 gives
  // 0. A negative tolerance acts as its positive value.
  return m_UseVisualRotation &&
         std::fabs(std::fabs(map.visualRotationAngle()) - m_StartVisualRot) >= std::fabs(m_RotationToleranceAngle);
}

// ---- leaving or entering the section ------------------------------------------------------------------

void TutorialMoveOutsidePaper::OnEnable() {
  SubscribeSectionCheck();
  CheckSection();
}

void TutorialMoveOutsidePaper::CheckSection() {
  if (SkippedForSection(*this)) return;
  // Activates whichever section is active, because this step waits for the player to be outside
  // its own. A step without a section reference stays inactive.
  if (canActivate() && sectionReference()) ActivateTutorial();
  // A separate test, not an else, so a step activated just above can complete in the same call.
  if (tutorialActive() && !IsSectionActive()) CompleteTutorial();
}

void TutorialMoveOutsidePaper::OnActiveTutorial() {
  TutorialTask::OnActiveTutorial();
  // If the section is already inactive on activation, there is nothing left to leave and the step
  // completes at once.
  if (!completed() && !IsSectionActive()) CompleteTutorial();
}

void TutorialEnterSection::DeclareFields(engine::Fields<TutorialEnterSection>& f) {
  f.Add("delay", &TutorialEnterSection::delay);
}

void TutorialEnterSection::OnEnable() {
  // The step becomes active before any section test, so it is already running while the player is
  // still elsewhere.
  ActivateTutorial();
  SubscribeSectionCheck();
  CheckSection();
}

void TutorialEnterSection::CheckSection() {
  if (SkippedForSection(*this)) return;
  // m_Active marks that the previous check started the routine. The check after it only clears the
  // mark, so it does not start a second routine.
  if (m_Active) {
    m_Active = false;
    return;
  }
  if (!IsSectionActive()) return;
  m_Active = true;
  StartRoutine(EnterAndComplete(), this);
}

engine::Routine TutorialEnterSection::EnterAndComplete() {
  ActivateTutorial();
  // With a delay of 0 or less the routine reaches the completion without waiting a frame.
  if (delay > 0) co_await WaitPlay(delay);
  CompleteTutorial();
}

// ---- a character's dialogue ---------------------------------------------------------------------------

void TutorialInteractCharacter::DeclareFields(engine::Fields<TutorialInteractCharacter>& f) {
  f.Add("m_CharacterActor", &TutorialInteractCharacter::m_CharacterActor)
      .Add("m_CompleteOn", &TutorialInteractCharacter::m_CompleteOn);
}

void TutorialInteractCharacter::OnEnable() {
  CheckSection();
  SubscribeSectionCheck();
}

void TutorialInteractCharacter::OnDisable() {
  TutorialTask::OnDisable();
  Unlisten();
}

void TutorialInteractCharacter::CheckSection() {
  if (SkippedForSection(*this)) return;
  if (IsSectionActive())
    ActivateTutorial();
  else
    DeactivateTutorial();
}

void TutorialInteractCharacter::OnActiveTutorial() {
  // An actor that exists but is not a character gives null here as well, and the step is skipped
  // just as for a missing one.
  auto* character = dynamic_cast<CharacterActor*>(m_CharacterActor.gameActor());
  if (!character) {
    Skip("no character '" + m_CharacterActor.guidString() + "' in the level");
    return;
  }
  TutorialTask::OnActiveTutorial();
  if (completed()) return;
  m_Dialogue.Add(character->onDialogueStarted, [this] {
    if (!tutorialActive()) return;
    // Every setting but End completes as soon as the dialogue starts.
    if (m_CompleteOn != InteractCharacterComplete::End) {
      CompleteTutorial();
      return;
    }
    // The end of the dialogue this character started.
    engine::DialogueRunner* runner = CurrentDialogueRunner();
    // m_Runner doubles as the mark that the end is already listened for, so further dialogues of
    // this character do not add more listeners.
    if (!runner || m_Runner) return;
    m_Runner = engine::Ref<engine::DialogueRunner>(runner);
    // The runner is the one current when this character's dialogue starts, so dialogues that ended
    // earlier do not count. The listener joins the same subscriptions and goes with them in
    // Unlisten.
    m_Dialogue.Add(runner->onDialogueComplete, [this] {
      if (tutorialActive()) CompleteTutorial();
    });
  });
}

void TutorialInteractCharacter::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  Unlisten();
}

void TutorialInteractCharacter::Unlisten() {
  m_Dialogue.Clear();
  // Must be reset along with the listeners: if it stayed set, the next activation would take the
  // end as already listened for and never hear it.
  m_Runner = nullptr;
}

// ---- the reverse view and the hint screen ---------------------------------------------------------------

void TutorialOpenCloseStep::DeclareFields(engine::Fields<TutorialOpenCloseStep>& f) {
  f.Add("m_CompleteOn", &TutorialOpenCloseStep::m_CompleteOn)
      .Add("m_CompleteDelay", &TutorialOpenCloseStep::m_CompleteDelay);
}

void TutorialOpenCloseStep::OnEnable() {
  SubscribeSectionCheck();
  CheckSection();
}

void TutorialOpenCloseStep::OnDisable() {
  TutorialTask::OnDisable();
  m_OpenClose.Clear();
}

void TutorialOpenCloseStep::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  m_OpenClose.Clear();
}

void TutorialOpenCloseStep::CheckSection() {
  // Without a section reference the step is neither activated nor deactivated here.
  if (SkippedForSection(*this) || !sectionReference()) return;
  if (IsSectionActive())
    ActivateTutorial();
  else
    DeactivateTutorial();
}

void TutorialOpenCloseStep::OnChange(bool opened) {
  // Drops the change that is not waited for. With Hide, opening gives true == true and returns,
  // while closing gives false == true and goes on; with any other setting it is the reverse.
  if (opened == (m_CompleteOn == CompleteOn::Hide)) return;
  // Any delay but exactly 0 goes through the routine. Once that has started, the opposite change
  // does not call it off.
  if (m_CompleteDelay == 0)
    CompleteTutorial();
  else
    StartRoutine(CompleteAfter(m_CompleteDelay), this);
}

engine::Routine TutorialOpenCloseStep::CompleteAfter(float seconds) {
  co_await WaitPlay(seconds);
  CompleteTutorial();
}

void TutorialTriggerReverse::OnActiveTutorial() {
  TutorialTask::OnActiveTutorial();
  MapOfTheReverseController* reverse = MapOfTheReverseController::Current();
  // Without a reverse controller the step is active but listens to nothing. The Empty test
  // prevents doubled listeners on a repeated activation.
  if (completed() || !reverse || !m_OpenClose.Empty()) return;
  m_OpenClose.Add(reverse->OnReverseActivated, [this] { OnChange(true); });
  m_OpenClose.Add(reverse->OnReverseDeactivated, [this] { OnChange(false); });
}

void TutorialHintSystem::OnActiveTutorial() {
  TutorialTask::OnActiveTutorial();
  // The condition is raised before the hint system is looked up, so it holds while the step is
  // active even if there is none. OnDeactiveTutorial lowers it again.
  BoolConditionGlobalModule::SetCondition(kCloseTutorialCondition, true);
  HintSystem* hints = HintSystem::current();
  if (!hints || !m_OpenClose.Empty()) return;
  m_OpenClose.Add(hints->onOpenScreen, [this] { OnChange(true); });
  m_OpenClose.Add(hints->onCloseScreen, [this] { OnChange(false); });
}

void TutorialHintSystem::OnDeactiveTutorial() {
  // Goes through the open and close step, not straight to TutorialTask, so that the screen
  // listeners are cleared as well.
  TutorialOpenCloseStep::OnDeactiveTutorial();
  BoolConditionGlobalModule::SetCondition(kCloseTutorialCondition, false);
}

// ---- scene events and the level load ------------------------------------------------------------------

void TutorialSceneEvent::DeclareFields(engine::Fields<TutorialSceneEvent>& f) {
  // The step watches nothing but its section; the event that completes it comes in through the two
  // methods registered here by name next to the fields.
  f.Add("m_CompleteOnChangeActivePaper", &TutorialSceneEvent::m_CompleteOnChangeActivePaper)
      .Add("delay", &TutorialSceneEvent::delay)
      .Method("DelayCompleteTutorial", &TutorialSceneEvent::DelayCompleteTutorial)
      .Method("DelayCompleteTutorialAfter", &TutorialSceneEvent::DelayCompleteTutorialAfter);
}

void TutorialSceneEvent::OnEnable() {
  SubscribeSectionCheck();
  CheckSection();
}

void TutorialSceneEvent::CheckSection() {
  if (SkippedForSection(*this)) return;
  if (IsSectionActive()) {
    ActivateTutorial();
    return;
  }
  // Must come before the deactivation, after which tutorialActive() would no longer hold. Only a
  // step that was active completes by leaving, unlike the handle steps, which may complete without
  // having been active.
  if (tutorialActive() && m_CompleteOnChangeActivePaper) CompleteTutorial();
  DeactivateTutorial();
}

void TutorialSceneEvent::DelayCompleteTutorialAfter(float seconds) { StartRoutine(CompleteAfter(seconds), this); }

engine::Routine TutorialSceneEvent::CompleteAfter(float seconds) {
  co_await WaitPlay(seconds);
  CompleteTutorial();
}

void TutorialCompleteOnLoad::OnEnable() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // Listens only when enabled while a level scene is being prepared. Enabled at another time, the
  // step does nothing until it is enabled again during such a load.
  if (!levels || !levels->isPreparingLevelScene() || !m_Load.Empty()) return;
  m_Load.Add(levels->onAfterLoadGameplayLevel, [this] {
    ActivateTutorial();
    // Tested again because the activation may be refused or may have completed the step already.
    if (tutorialActive()) CompleteTutorial();
  });
}

void TutorialCompleteOnLoad::OnDisable() {
  // The base OnDisable is not called here; deactivation and the release of the blocks are done
  // directly, before the load listener is dropped.
  DeactivateTutorial();
  DeactivateBlocks();
  m_Load.Clear();
}
