#pragma once
// PlayerActorCopy: the character's second body for a portal pass. When the character is sent
// through a portal, the copy takes over its place in the entrance and walks one cell into it,
// fading out, while the character walks out of the exit, fading in. It draws with its own
// animation controller, fed from the character's walking, leaning and pushing, and it never
// blocks a fold or is saved.

#include "engine/base/subscriptions.h"
#include "game/actors/game_actor.h"

namespace engine {
template <class C>
class Fields;
}
class Multiple2DRenderFading;
class PlayerActor;
class PlayerAnimationController;

class PlayerActorCopy : public GameActor {
  PF_OBJECT(PlayerActorCopy, GameActor)

 public:
  PlayerAnimationController* animationController() const;
  Multiple2DRenderFading* fading() const;
  PlayerActor* playerActor() const;
  // The character it follows (the player manager's, unless given).
  void SetPlayerActor(PlayerActor* player);

  // Takes the character's place: node, side, rotation and drawn position.
  void TakePlaceOf(const GameActor& actor);

  // The copy never blocks a paper handle.
  void ValidateBlockedHandle(PaperSheet*, int) override {}
  bool ShouldSerialize() const override { return false; }

  static void DeclareFields(engine::Fields<PlayerActorCopy>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnUpdateAnimationValues();

  engine::Ref<PlayerActor> m_PlayerActor;
  engine::Ref<PlayerAnimationController> m_AnimationController;
  engine::Ref<Multiple2DRenderFading> m_Multiple2DRenderFading;
  engine::Subscriptions m_AnimationSubscriptions{this};
};
