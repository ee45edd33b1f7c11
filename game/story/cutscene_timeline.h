#pragma once
// The timeline pieces that tie cutscenes and scripted moments to the game: a track whose clips make
// a level section the active one while they play, a marker that ends a cutscene and moves the game
// flow on, a marker that places the player, receivers for them, and small components that play a
// gameplay timeline once after its level loads, skip a timeline to its end, set its speed or
// rebuild it when they wake.

#include <string>

#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable_director.h"
#include "game/levels/level_manager.h"
#include "game/levels/scene_reference.h"

namespace engine {
class DialogueRunner;
}

// What an active-section clip carries: the section scene it makes active.
struct ChangeActivePaperNotification : public engine::INotification {
  bool m_Retroactive = false;
  bool m_EmitOnce = false;
  SceneReference sceneReference;

  bool retroactive() const { return m_Retroactive; }
  bool emitOnce() const { return m_EmitOnce; }
  int notificationFlags() const {
    return engine::kNotifyInEditMode | (m_Retroactive ? engine::kNotifyRetroactive : 0) |
           (m_EmitOnce ? engine::kNotifyOnce : 0);
  }
  static void DeclareFields(engine::Fields<ChangeActivePaperNotification>& f);
};

// While its clip plays, its section is the active one and the player manager leaves it there.
class ActivePaperPlayableBehaviour : public engine::PlayableBehaviour {
 public:
  ChangeActivePaperNotification m_Notification;

  void PrepareFrame(engine::Playable& playable, const engine::FrameData& info) override;
  void OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) override;
  static void DeclareFields(engine::Fields<ActivePaperPlayableBehaviour>& f);
};

class ActivePaperPlayableAsset : public engine::TemplatePlayableAsset<ActivePaperPlayableBehaviour> {
  PF_OBJECT(ActivePaperPlayableAsset, engine::PlayableAsset)

 public:
  std::string DefaultDisplayName() const override { return "Active Section"; }
  static void DeclareFields(engine::Fields<ActivePaperPlayableAsset>& f);
};

class ActivePaperTrack : public engine::TrackAsset {
  PF_OBJECT(ActivePaperTrack, engine::TrackAsset)

 public:
  bool Accepts(const engine::TypeInfo& clipType) const override;
};

// Ends a cutscene: always retroactive and once (7).
class CompleteCutsceneMarker : public engine::Marker {
  PF_OBJECT(CompleteCutsceneMarker, engine::Marker)

 public:
  int notificationFlags() const override {
    return engine::kNotifyInEditMode | engine::kNotifyRetroactive | engine::kNotifyOnce;
  }
};

// Places the player on a node with a rotation (degrees).
class PlayerPositioningMarker : public engine::MarkerWithOptions {
  PF_OBJECT(PlayerPositioningMarker, engine::MarkerWithOptions)

 public:
  engine::Vector2Int position;
  float rotation = 0;
  static void DeclareFields(engine::Fields<PlayerPositioningMarker>& f);
};

// Makes a notified section active; a cutscene-end marker in a cutscene or gameplay level moves the
// game flow on (the next gameplay level starting from a reset state).
class ActivePaperPlayableReciever : public engine::Component, public engine::INotificationReceiver {
  PF_OBJECT(ActivePaperPlayableReciever, engine::Component)

 public:
  void OnNotify(engine::Playable* origin, const engine::INotification& notification, engine::Object* context) override;
};

// Beside a director: plays it after a gameplay level has loaded (once, unless it repeats), places
// the player at positioning markers and remembers a cutscene-end marker, which the level saves.
class PlayableDirectorGameplayReciever : public engine::Component, public engine::INotificationReceiver {
  PF_OBJECT(PlayableDirectorGameplayReciever, engine::Component)

 public:
  struct SaveState {
    bool played = false;
    static void DeclareFields(engine::Fields<SaveState>& f);
  };

  void PlayDirector();
  // The timeline will not be started by this component again (one playing is not stopped).
  void Skip() { m_Skip = true; }
  bool played() const { return m_Played; }
  void OnNotify(engine::Playable* origin, const engine::INotification& notification, engine::Object* context) override;

  // Interim: saved with the level once saveable objects carry their components' states.
  SaveState CaptureState() const { return {m_Played}; }
  void RestoreState(const SaveState& state) { m_Played = state.played; }

  static void DeclareFields(engine::Fields<PlayableDirectorGameplayReciever>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool m_Repeat = false;
  bool m_PlayOnEnable = false;
  bool m_Played = false;
  bool m_Skip = false;
  engine::Subscriptions m_Subscriptions{this};
};

// Sets its director's time to the timeline's end and evaluates once there.
class TimelineSkipToEnd : public engine::Component {
  PF_OBJECT(TimelineSkipToEnd, engine::Component)

 public:
  void Skip();
  static void DeclareFields(engine::Fields<TimelineSkipToEnd>& f);

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::PlayableDirector> m_PlayableDirector;
};

// Holds its director's speed at `newSpeed` each frame while it has a graph.
class TimelineSpeed : public engine::Component {
  PF_OBJECT(TimelineSpeed, engine::Component)

 public:
  float newSpeed = 1;
  static void DeclareFields(engine::Fields<TimelineSpeed>& f);

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::PlayableDirector> pd;
};

// Rebuilds its director's graph when it wakes.
class InitialiseTimeline : public engine::Component {
  PF_OBJECT(InitialiseTimeline, engine::Component)

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::PlayableDirector> m_PlayableDirector;
};

// Holds a reference to a dialogue runner; nothing more.
class NodeCounter : public engine::Component {
  PF_OBJECT(NodeCounter, engine::Component)

 public:
  engine::Ref<engine::DialogueRunner> dialogueRunner;
  static void DeclareFields(engine::Fields<NodeCounter>& f);
};
