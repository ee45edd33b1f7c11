#pragma once
// ActorFoldCoverEvents: authored scene events raised when folds cover or uncover the actor on its
// object, judged once per frame in which the map was rebuilt. Only the change between some cover
// and none is reported: going from partly to fully covered raises nothing.

#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}
class GameActor;

class ActorFoldCoverEvents : public engine::Component {
  PF_OBJECT(ActorFoldCoverEvents, engine::Component)

 public:
  static void DeclareFields(engine::Fields<ActorFoldCoverEvents>& f);

  engine::SceneEvent onCover;
  engine::SceneEvent onPartialCover;
  engine::SceneEvent onUncovered;

  // The map-was-changed handler.
  void OnMapWasChanged();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Component> m_actor;
  bool m_actorFolded = false;
  engine::Subscriptions m_Subscriptions{this};
};
