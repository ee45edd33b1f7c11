/*
 * Timeline playback reaches the game here along two paths. Active-section clips write their
 * section into LevelManager on each played frame and give it up when the clip ends, with
 * playableActive marking the time between. Markers arrive as notifications at the two receivers,
 * which test the kind by cast and then move the player, change the section or move the game flow
 * on. The remaining components act on the PlayableDirector of their own object, and do nothing
 * when there is none.
 */
#include "game/story/cutscene_timeline.h"

#include "engine/dialogue/dialogue_runner.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/host/global_managers.h"

// PF_DEFINE_TYPE is used for the types here that have no DeclareFields; adding fields to one of
// them means changing its macro as well.
PF_REGISTER_TYPE(ActivePaperPlayableAsset, "Project.ActivePaperPlayableAsset", engine::PlayableAsset)
PF_DEFINE_TYPE(ActivePaperTrack, "Project.ActivePaperTrack", engine::TrackAsset)
PF_DEFINE_TYPE(CompleteCutsceneMarker, "Project.CompleteCutsceneMarker", engine::Marker)
PF_REGISTER_TYPE(PlayerPositioningMarker, "Project.PlayerPositioningMarker", engine::MarkerWithOptions)
PF_DEFINE_TYPE(ActivePaperPlayableReciever, "Project.ActivePaperPlayableReciever", engine::Component)
PF_REGISTER_TYPE(PlayableDirectorGameplayReciever, "Project.PlayableDirectorGameplayReciever", engine::Component)
PF_REGISTER_TYPE(TimelineSkipToEnd, "Project.TimelineSkipToEnd", engine::Component)
PF_REGISTER_TYPE(TimelineSpeed, "Project.TimelineSpeed", engine::Component)
PF_DEFINE_TYPE(InitialiseTimeline, "Project.InitialiseTimeline", engine::Component)
PF_REGISTER_TYPE(NodeCounter, "Project.NodeCounter", engine::Component)

void ChangeActivePaperNotification::DeclareFields(engine::Fields<ChangeActivePaperNotification>& f) {
  f.Add("m_Retroactive", &ChangeActivePaperNotification::m_Retroactive)
      .Add("m_EmitOnce", &ChangeActivePaperNotification::m_EmitOnce)
      .Add("sceneReference", &ChangeActivePaperNotification::sceneReference);
}

void ActivePaperPlayableBehaviour::DeclareFields(engine::Fields<ActivePaperPlayableBehaviour>& f) {
  f.Add("m_Notification", &ActivePaperPlayableBehaviour::m_Notification);
}

void ActivePaperPlayableAsset::DeclareFields(engine::Fields<ActivePaperPlayableAsset>& f) {
  // The field is declared as "template", a C++ keyword, so the member has to carry another name.
  f.Add("template", &ActivePaperPlayableAsset::templateBehaviour);
}

void PlayerPositioningMarker::DeclareFields(engine::Fields<PlayerPositioningMarker>& f) {
  f.Add("position", &PlayerPositioningMarker::position).Add("rotation", &PlayerPositioningMarker::rotation);
}

void PlayableDirectorGameplayReciever::SaveState::DeclareFields(engine::Fields<SaveState>& f) {
  f.Add("played", &SaveState::played);
}

void PlayableDirectorGameplayReciever::DeclareFields(engine::Fields<PlayableDirectorGameplayReciever>& f) {
  f.Add("m_Repeat", &PlayableDirectorGameplayReciever::m_Repeat)
      .Add("m_PlayOnEnable", &PlayableDirectorGameplayReciever::m_PlayOnEnable)
      .Add("m_Played", &PlayableDirectorGameplayReciever::m_Played)
      .Method("PlayDirector", &PlayableDirectorGameplayReciever::PlayDirector)
      .Method("Skip", &PlayableDirectorGameplayReciever::Skip);
}

void TimelineSkipToEnd::DeclareFields(engine::Fields<TimelineSkipToEnd>& f) {
  f.Method("Skip", &TimelineSkipToEnd::Skip);
}

void TimelineSpeed::DeclareFields(engine::Fields<TimelineSpeed>& f) { f.Add("newSpeed", &TimelineSpeed::newSpeed); }

void NodeCounter::DeclareFields(engine::Fields<NodeCounter>& f) {
  f.Add("dialogueRunner", &NodeCounter::dialogueRunner);
}

namespace {
// A cutscene's end moves the flow on, the next gameplay level starting afresh.
void CompleteCutscene(LevelManager& levels) {
  // Both receivers come here, each after its own test of the level kind; this helper tests nothing
  // itself.
  levels.LoadNextGameplayLevelWithoutSave();
  levels.SaveAndNextGameFlow();
}
}  // namespace

// ---- active-section clips --------------------------------------------------------------------------

bool ActivePaperTrack::Accepts(const engine::TypeInfo& clipType) const {
  // IsA also admits clip types derived from ActivePaperPlayableAsset.
  return clipType.IsA(engine::TypeOf<ActivePaperPlayableAsset>());
}

void ActivePaperPlayableBehaviour::PrepareFrame(engine::Playable&, const engine::FrameData& info) {
  // Evaluations other than playback, such as scrubbing, and frames outside play mode leave the
  // game's section untouched.
  if (info.evaluationType != engine::FrameEvaluationType::Playback || !engine::Application::isPlaying()) return;
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // While a scene is unloading the section is left alone, even though the clip may still be
  // getting frames.
  if (!levels || levels->isUnloadingScene()) return;
  // Repeated on each frame, so the clip takes the section back if something else changed it in
  // between.
  levels->playableActive = true;
  levels->SetActiveSectionReference(&m_Notification.sceneReference);
}

void ActivePaperPlayableBehaviour::OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) {
  if (!engine::Application::isPlaying()) return;
  // A pause callback also comes when the timeline is merely paused, so the end is worked out from
  // the time. With a duration of 5, a pause at 4.99 with a delta of 0.02 gives 5.01 and counts as
  // ended; one at 2 gives 2.02 and the clip keeps its section.
  const bool ended = (info.effectivePlayState == engine::PlayState::Paused &&
                      playable.time() + info.deltaTime > playable.duration()) ||
                     playable.IsDone();
  if (!ended) return;
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  if (!levels) return;
  // Cleared before the player manager is asked for a section, because it leaves the section alone
  // while a clip holds it.
  levels->playableActive = false;
  if (levels->isInGameplayLevel()) {
    if (PlayerManager* player = GlobalManagers::playerManager()) player->ChangeActivePlayerLevelSection();
  } else {
    // Outside gameplay levels no section follows from the player, so none stays active. The cast
    // gives the null the pointer type of a section reference.
    levels->SetActiveSectionReference(static_cast<const SceneReference*>(nullptr));
  }
}

void ActivePaperPlayableReciever::OnNotify(engine::Playable*, const engine::INotification& notification,
                                           engine::Object*) {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  if (!levels) return;
  if (const auto* change = dynamic_cast<const ChangeActivePaperNotification*>(&notification)) {
    // This path changes the section without touching playableActive, so it does not hold the
    // section the way a playing clip does.
    levels->SetActiveSectionReference(&change->sceneReference);
  } else if (dynamic_cast<const CompleteCutsceneMarker*>(&notification)) {
    // Gameplay levels are accepted here too, whereas PlayableDirectorGameplayReciever moves the
    // flow on from cutscene levels alone.
    if (levels->isInCutsceneLevel() || levels->isInGameplayLevel()) CompleteCutscene(*levels);
  }
}

// ---- gameplay timelines ----------------------------------------------------------------------------

void PlayableDirectorGameplayReciever::Awake() {
  // The callback captures this, so OnDestroy has to clear the subscription. m_PlayOnEnable is read
  // when the level has loaded, not when the component wakes.
  m_Subscriptions.Add(GlobalManagers::WhilePlaying<LevelManager>(), &LevelManager::onAfterLoadGameplayLevel, [this] {
    if (m_PlayOnEnable) PlayDirector();
  });
}

void PlayableDirectorGameplayReciever::OnDestroy() { m_Subscriptions.Clear(); }

void PlayableDirectorGameplayReciever::PlayDirector() {
  // Starting the director does not set m_Played; the cutscene-end marker or a restored state does.
  // A timeline stopped before that marker can therefore be started again. m_Repeat overrides
  // m_Played but not m_Skip.
  if (m_Skip || (m_Played && !m_Repeat)) return;
  if (engine::PlayableDirector* director = GetComponent<engine::PlayableDirector>()) director->Play();
}

void PlayableDirectorGameplayReciever::OnNotify(engine::Playable*, const engine::INotification& notification,
                                                engine::Object*) {
  if (const auto* place = dynamic_cast<const PlayerPositioningMarker*>(&notification)) {
    PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
    // Without a player manager or a spawned actor the marker has no effect.
    if (PlayerActor* actor = players ? players->playerActor() : nullptr)
      actor->TeleportToPosition(place->position, place->rotation);
  } else if (dynamic_cast<const CompleteCutsceneMarker*>(&notification)) {
    if (LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>(); levels && levels->isInCutsceneLevel())
      CompleteCutscene(*levels);
    // Set in every kind of level, so a gameplay timeline that reaches its end marker is remembered
    // although the flow does not move on.
    m_Played = true;
  }
}

// ---- director helpers ------------------------------------------------------------------------------

void TimelineSkipToEnd::Awake() { m_PlayableDirector = GetComponent<engine::PlayableDirector>(); }

void TimelineSkipToEnd::Skip() {
  engine::PlayableDirector* director = m_PlayableDirector.Get();
  if (!director) return;
  // Setting the time alone does not apply the timeline's state; Evaluate does that within this
  // call. The director is not stopped.
  director->SetTime(director->duration());
  director->Evaluate();
}

void TimelineSpeed::Start() { pd = GetComponent<engine::PlayableDirector>(); }

void TimelineSpeed::Update() {
  // Setting the speed every frame lets a changed newSpeed, or a graph built later, take effect at
  // the next update. The check comes first because the speed belongs to the graph.
  if (engine::PlayableDirector* director = pd.Get(); director && director->graphValid()) director->SetSpeed(newSpeed);
}

void InitialiseTimeline::Awake() {
  m_PlayableDirector = GetComponent<engine::PlayableDirector>();
  if (engine::PlayableDirector* director = m_PlayableDirector.Get()) director->RebuildGraph();
}
