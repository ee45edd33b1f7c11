#include "game/story/tutorial_steps.h"

#include "engine/base/log.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/host/global_managers.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/story/mid_art_controller.h"

PF_REGISTER_TYPE(TutorialHandleFold, "Project.TutorialHandleFold", TutorialTask)
PF_REGISTER_TYPE(TutorialTapToMove, "Project.TutorialTapToMove", TutorialTask)
PF_REGISTER_TYPE(TutorialInteractActor, "Project.TutorialInteractActor", TutorialTask)
PF_REGISTER_TYPE(TutorialMidArt, "Project.TutorialMidArt", TutorialTask)

namespace {

MapManager* Map() { return GlobalManagers::isPlaying() ? GlobalManagers::mapManager() : nullptr; }

}  // namespace

namespace {

// The section check's first question: a section name the level does not have skips the step.
bool SkippedForSection(TutorialTask& task) {
  if (!task.SectionMissing()) return false;
  task.Skip("the level has no section '" + task.m_ActiveSectionName + "'");
  return true;
}

}  // namespace

// ---- fold of a handle ------------------------------------------------------------------------------

void TutorialHandleFold::DeclareFields(engine::Fields<TutorialHandleFold>& f) {
  f.Add("m_PointIndex", &TutorialHandleFold::m_PointIndex)
      .Add("m_CompleteOn", &TutorialHandleFold::m_CompleteOn)
      .Add("m_CompleteOnChangeActivePaper", &TutorialHandleFold::m_CompleteOnChangeActivePaper);
}

PaperHandle* TutorialHandleFold::handle() const {
  PaperSheetController* sheet = PaperSheetController::Of(sectionReference());
  PaperSheetUI* ui = sheet ? sheet->UI() : nullptr;
  return ui ? ui->GetHandleByPointIndex(m_PointIndex) : nullptr;
}

void TutorialHandleFold::OnEnable() {
  SubscribeSectionCheck();
  CheckSection();
}

void TutorialHandleFold::OnDisable() {
  TutorialTask::OnDisable();
  Unlisten();
}

void TutorialHandleFold::CheckSection() {
  if (SkippedForSection(*this)) return;
  if (IsSectionActive())
    ActivateTutorial();
  else if (m_CompleteOnChangeActivePaper)
    CompleteTutorialOnlyState();
}

void TutorialHandleFold::OnActiveTutorial() {
  PaperHandle* watched = handle();
  if (!watched) {
    Skip("section '" + m_ActiveSectionName + "' has no handle at point " + std::to_string(m_PointIndex));
    return;
  }
  TutorialTask::OnActiveTutorial();
  if (completed()) return;
  m_Listening = engine::Ref<PaperHandle>(watched);
  if (m_CompleteOn == FoldOrUnfold::Unfold)
    m_UnfoldToken = watched->onUnfold.Add([this] { CompleteTutorial(); }, this);
  else
    m_FoldToken = watched->onFold.Add([this](engine::Vector2Int) { CompleteTutorial(); }, this);
}

void TutorialHandleFold::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  Unlisten();
}

void TutorialHandleFold::Unlisten() {
  if (PaperHandle* watched = m_Listening.Get()) {
    watched->onFold.Remove(m_FoldToken);
    watched->onUnfold.Remove(m_UnfoldToken);
  }
  m_Listening = nullptr;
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
  if (MapManager* map = Map(); map && m_Listening) map->onLateMapChanged.Remove(m_MapToken);
  m_Listening = false;
}

void TutorialTapToMove::CheckSection() {
  if (SkippedForSection(*this)) return;
  if (IsSectionActive())
    ActivateTutorial();
  else if (m_CompleteOnChangeActivePaper)
    CompleteTutorialOnlyState();
  else
    DeactivateTutorial();
}

bool TutorialTapToMove::PlayerOnNode() const {
  PlayerManager* players = GlobalManagers::isPlaying() ? GlobalManagers::playerManager() : nullptr;
  const PlayerActor* player = players ? players->playerActor() : nullptr;
  return player && player->OverlapsMapPosition({float(m_PaperPosition.x), float(m_PaperPosition.y)});
}

void TutorialTapToMove::OnActiveTutorial() {
  MapManager* map = Map();
  MapNode* node = nullptr;
  if (const MapGraph* graph = map ? map->mapGraph() : nullptr; graph && !graph->HasNode(m_PaperPosition, node)) {
    Skip("the map has no node (" + std::to_string(m_PaperPosition.x) + ", " + std::to_string(m_PaperPosition.y) + ")");
    return;
  }
  TutorialTask::OnActiveTutorial();
  if (completed()) return;
  if (map && !m_Listening) {
    m_MapToken = map->onLateMapChanged.Add([this] { Check(); }, this);
    m_Listening = true;
  }
  Check();
}

void TutorialTapToMove::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  if (MapManager* map = Map(); map && m_Listening) map->onLateMapChanged.Remove(m_MapToken);
  m_Listening = false;
}

void TutorialTapToMove::Check() {
  if (tutorialActive() && PlayerOnNode()) CompleteTutorial();
}

// ---- interaction with an actor -------------------------------------------------------------------------

void TutorialInteractActor::DeclareFields(engine::Fields<TutorialInteractActor>& f) {
  f.Add("m_GameActor", &TutorialInteractActor::m_GameActor)
      .Add("m_InteractType", &TutorialInteractActor::m_InteractType);
}

void TutorialInteractActor::OnEnable() {
  CheckSection();
  SubscribeSectionCheck();
}

void TutorialInteractActor::OnDisable() {
  TutorialTask::OnDisable();
  Unlisten();
}

void TutorialInteractActor::CheckSection() {
  if (SkippedForSection(*this)) return;
  if (IsSectionActive())
    ActivateTutorial();
  else
    DeactivateTutorial();
}

void TutorialInteractActor::OnActiveTutorial() {
  GameActor* actor = m_GameActor.gameActor();
  if (!actor) {
    Skip("no actor '" + m_GameActor.guidString() + "' in the level");
    return;
  }
  TutorialTask::OnActiveTutorial();
  if (completed()) return;
  m_Listening = engine::Ref<GameActor>(actor);
  engine::Event<>& signal = m_InteractType == InteractType::UserMove ? actor->onStartUserMove : actor->onPlayerInteract;
  m_Token = signal.Add([this] { CompleteTutorial(); }, this);
}

void TutorialInteractActor::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  Unlisten();
}

void TutorialInteractActor::Unlisten() {
  if (GameActor* actor = m_Listening.Get()) {
    actor->onStartUserMove.Remove(m_Token);
    actor->onPlayerInteract.Remove(m_Token);
  }
  m_Listening = nullptr;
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
  if (MidArtController* art = m_MidArtController.Get(); art && m_Listening) art->onMidArtComplete.Remove(m_Token);
  m_Listening = false;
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
  art->SetEnabled(true);
  if (!m_Listening) m_Token = art->onMidArtComplete.Add([this] { CompleteTutorial(); }, this);
  m_Listening = true;
}

void TutorialMidArt::OnDeactiveTutorial() {
  TutorialTask::OnDeactiveTutorial();
  if (MidArtController* art = m_MidArtController.Get()) {
    art->SetEnabled(false);
    if (m_Listening) art->onMidArtComplete.Remove(m_Token);
  }
  m_Listening = false;
}
