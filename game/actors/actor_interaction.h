#pragma once
// ActorInteraction: passes the player's interaction with the actor on its object to an authored
// scene event, while enabled.

#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}
class GameActor;

class ActorInteraction : public engine::Component {
  PF_OBJECT(ActorInteraction, engine::Component)

 public:
  static void DeclareFields(engine::Fields<ActorInteraction>& f);

  engine::SceneEvent OnPlayerInteract;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Component> m_TargetActor;
  engine::Subscriptions m_Subscriptions{this};
};
