/*
 * Decides after a map rebuild which pieces are shown and completes the picture once all the
 * required ones are. FoldCheck takes the pieces in order, and each change raises the piece's
 * events and moves its faders; scripts reach the same pieces by name. Completion goes through the
 * main thread's queue, and once the controller's flag is set, fold checks, changes by name and
 * repeated completions return early. Restoring a save sets the pieces without raising their own
 * events.
 */
#include "game/story/mid_art_controller.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/levels/level_manager.h"
#include "game/map/map_manager.h"
#include "game/paper/paper_handle_events.h"
#include "game/paper/paper_sheet_ui.h"

PF_REGISTER_TYPE(MidArtController, "Project.MidArtController", engine::Component)

namespace {

// The constant exists so that the registration runs during static initialisation.
const bool kStateRegistered =
    StateTypes::Register<MidArtController::MidArtControllerState>(MidArtController::kStateTypeName);

}  // namespace

// ---- piece ---------------------------------------------------------------------------------------------

void MidArtController::MidArtPiece::DeclareFields(engine::Fields<MidArtPiece>& f) {
  f.Add("m_Name", &MidArtPiece::m_Name)
      .Add("m_RequiredFold", &MidArtPiece::m_RequiredFold)
      .Add("m_OffsetEvent", &MidArtPiece::m_OffsetEvent)
      .Add("m_ConditionSets", &MidArtPiece::m_ConditionSets)
      .Add("m_Faders", &MidArtPiece::m_Faders)
      .Add("onActivate", &MidArtPiece::onActivate)
      .Add("onDeactivate", &MidArtPiece::onDeactivate);
}

// The path that raises events. An unchanged state returns at once, so repeated fold checks neither
// repeat the events nor restart the fades. The events come before `m_Active` changes, so a
// listener still reads the old state.
void MidArtController::MidArtPiece::SetActive(bool active, bool snap) {
  if (active == m_Active) return;
  if (active) {
    engine::Log::Info("{0} SetActive onActivate", m_Name);
    onActivate.Raise();
  } else {
    onDeactivate.Raise();
  }
  SetActiveState(active, snap);
}

void MidArtController::MidArtPiece::SetActiveState(bool active, bool snap) {
  m_Active = active;
  SetVisualsActive(active, snap);
}

void MidArtController::MidArtPiece::SetVisualsActive(bool active, bool snap) {
  for (const auto& ref : m_Faders) {
    RenderFading* fader = ref.Get();
    if (!fader) continue;
    if (active)
      snap ? fader->SnapIn() : fader->FadeIn();
    else
      snap ? fader->SnapOut() : fader->FadeOut();
  }
}

// Goes past SetActive, so a piece revealed by completion does not raise `onActivate`. Its
// completed flag makes UpdateState leave it alone from then on.
void MidArtController::MidArtPiece::SetCompletedState(bool snap) {
  m_Active = true;
  m_Completed = true;
  SetVisualsActive(true, snap);
}

// With a watcher, the piece needs the handle in place and its conditions met, if it has any. With
// conditions alone they decide, and with neither the piece keeps its present state. The method
// writes into the condition sets as it works.
bool MidArtController::MidArtPiece::CheckActiveCondition(const std::vector<MidArtPiece>& pieces) {
  bool r = true;
  if (!m_ConditionSets.empty()) {
    // The condition names are piece names: their values are those pieces' present states.
    for (ComplexCondition& set : m_ConditionSets)
      for (BoolCondition& condition : set.conditions) {
        // Drops the value of the last check; a name that matches no piece stays false.
        condition.value = false;
        for (const MidArtPiece& piece : pieces)
          if (piece.m_Name == condition.name) {
            // Pieces earlier in the list have already been updated in this pass. If B depends on A
            // and follows it, both can show in one pass; if B comes first, it follows at the next
            // map change.
            condition.value = piece.m_Active;
            break;
          }
      }
    r = ComplexCondition::SolveConditions(&m_ConditionSets);
  }
  if (const PaperHandleOffsetEvents* watcher = m_OffsetEvent.Get()) return watcher->isOnPlace() && r;
  if (!m_ConditionSets.empty()) return r;
  return m_Active;
}

void MidArtController::MidArtPiece::UpdateState(const std::vector<MidArtPiece>& pieces, bool snap) {
  if (m_Completed) return;
  SetActive(CheckActiveCondition(pieces), snap);
}

// ---- controller ----------------------------------------------------------------------------------------

void MidArtController::DeclareFields(engine::Fields<MidArtController>& f) {
  f.Add("m_MidArtPieces", &MidArtController::m_MidArtPieces)
      .Add("onCorrectFold", &MidArtController::onCorrectFold)
      .Add("onCompletion", &MidArtController::onCompletion)
      .Add("onCompleteState", &MidArtController::onCompleteState)
      .Add("onCompletionLoad", &MidArtController::onCompletionLoad)
      .Method("SetPieceActive", &MidArtController::SetPieceActive)
      .Method("SetPieceInactive", &MidArtController::SetPieceInactive)
      .Method("CompleteMidArt", &MidArtController::CompleteMidArt);
}

void MidArtController::OnEnable() {
  m_Subscriptions.Add(GlobalManagers::WhilePlaying<MapManager>(), &MapManager::onEarlyMapChanged,
                      [this] { FoldCheck(); });
  for (MidArtPiece& piece : m_MidArtPieces)
    if (PaperHandleOffsetEvents* watcher = piece.m_OffsetEvent.Get()) watcher->SetEnabled(true);
}

void MidArtController::OnDisable() {
  m_Subscriptions.Clear();
  for (MidArtPiece& piece : m_MidArtPieces)
    if (PaperHandleOffsetEvents* watcher = piece.m_OffsetEvent.Get()) watcher->SetEnabled(false);
}

void MidArtController::SetPieceState(const std::string& name, bool active, bool snap) {
  if (m_Completed) return;
  // Only the first piece of that name changes. Completion is not tested here, so a last required
  // piece set by name completes the picture at the next fold check.
  for (MidArtPiece& piece : m_MidArtPieces)
    if (piece.m_Name == name) {
      piece.SetActive(active, snap);
      break;
    }
  if (active) onCorrectFold.Raise();
}

void MidArtController::CompleteMidArt() {
  if (m_Completed) return;
  // Set before the events, so a listener that calls back in cannot complete the picture twice.
  m_Completed = true;
  engine::Log::Info("Mid-art '{0}' completed", gameObject()->Name());
  onMidArtComplete.Raise();
  onCompletion.Raise();
  onCompleteState.Raise();
  for (MidArtPiece& piece : m_MidArtPieces) piece.SetCompletedState(false);
}

void MidArtController::CompleteMidArtSnap() {
  if (m_Completed) return;
  m_Completed = true;
  // The pieces snap into view now, while the events wait in the queue. `onMidArtComplete` and
  // `onCompletion` are not raised on this path.
  for (MidArtPiece& piece : m_MidArtPieces) piece.SetCompletedState(true);
  // The queued call may outlive the controller, so it holds a reference and tests it before use.
  engine::Ref<MidArtController> self(this);
  MainThreadDispatcher::Enqueue([self] {
    if (!self) return;
    self->onCompleteState.Raise();
    self->onCompletionLoad.Raise();
  });
}

void MidArtController::FoldCheck() {
  if (m_Completed) return;
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // Map changes during a scene load do not count as folds.
  if (levels && levels->isLoadingScene()) return;
  bool all = true;
  for (MidArtPiece& piece : m_MidArtPieces) {
    // The state before the update tells a newly shown piece from one that was shown already; two
    // required pieces appearing in one pass raise `onCorrectFold` twice.
    const bool was = piece.m_Active;
    piece.UpdateState(m_MidArtPieces, false);
    // Optional pieces are updated too, but they neither raise the event nor hold completion back.
    if (!piece.m_RequiredFold) continue;
    if (!was && piece.m_Active) onCorrectFold.Raise();
    all = all && piece.m_Active;
  }
  if (!all) return;
  // Completion comes at the start of the next frame (queued again on each change until it runs).
  engine::Ref<MidArtController> self(this);
  MainThreadDispatcher::Enqueue([self] {
    if (self) self->CompleteMidArt();
  });
}

MidArtController::MidArtControllerState MidArtController::CaptureMidArtState() const {
  MidArtControllerState state;
  state.Completed = m_Completed;
  for (const MidArtPiece& piece : m_MidArtPieces) state.pieceActives.push_back({piece.m_Active});
  return state;
}

void MidArtController::RestoreMidArtState(const MidArtControllerState& state) {
  // Flags are matched by position, so reordering the pieces changes what an existing save means.
  // With three saved flags and five pieces, the last two keep their present state.
  const size_t n = std::min(state.pieceActives.size(), m_MidArtPieces.size());
  for (size_t i = 0; i < n; ++i) m_MidArtPieces[i].SetActiveState(state.pieceActives[i].value, true);
  if (state.Completed) {
    // CompleteMidArtSnap returns early when the flag is set, so without this a controller already
    // complete would skip the snap and the load events.
    m_Completed = false;
    CompleteMidArtSnap();
  } else {
    m_Completed = false;
  }
}

YAMLObject MidArtController::CaptureState() { return YAMLObject::Of(CaptureMidArtState()); }

void MidArtController::RestoreState(const YAMLObject& state) {
  // A state of another type gives null here, and the controller then keeps what it has.
  const MidArtControllerState* saved = state.As<MidArtControllerState>();
  if (!saved) {
    engine::Log::Warning("'{0}' was given a state of type '{1}', not its own; ignoring...", gameObject()->Name(),
                         state.type());
    return;
  }
  RestoreMidArtState(*saved);
}
