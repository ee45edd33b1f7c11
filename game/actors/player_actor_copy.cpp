/*
 * Feeds the copy's animation controller from another body. The controller raises an event each
 * frame, and the handler here answers with the character's climbing, walking, leaning and pushing
 * flags but the copy's own drawn speed. The links to the character and the components are resolved
 * in Awake.
 */
#include "game/actors/player_actor_copy.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_mimic.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_manager.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/map/map_transform.h"

PF_REGISTER_TYPE(PlayerActorCopy, "Project.PlayerActorCopy", GameActor)

void PlayerActorCopy::DeclareFields(engine::Fields<PlayerActorCopy>&) {}

PlayerAnimationController* PlayerActorCopy::animationController() const { return m_AnimationController.Get(); }
Multiple2DRenderFading* PlayerActorCopy::fading() const { return m_Multiple2DRenderFading.Get(); }
PlayerActor* PlayerActorCopy::playerActor() const { return m_PlayerActor.Get(); }
void PlayerActorCopy::SetPlayerActor(PlayerActor* player) { m_PlayerActor = engine::Ref<PlayerActor>(player); }

void PlayerActorCopy::Awake() {
  GameActor::Awake();
  m_Multiple2DRenderFading =
      engine::Ref<Multiple2DRenderFading>(gameObject()->GetComponentInChildren<Multiple2DRenderFading>(true));
  m_AnimationController = engine::Ref<PlayerAnimationController>(GetComponent<PlayerAnimationController>());
  // A running player manager replaces any character given earlier, so SetPlayerActor lasts only
  // when called after Awake. Without a manager the earlier one stays.
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
    m_PlayerActor = engine::Ref<PlayerActor>(players->playerActor());
  if (PlayerAnimationController* animation = animationController()) {
    m_AnimationSubscriptions.Add(animation->onUpdateAnimationValues, [this] { OnUpdateAnimationValues(); });
    animation->SetMapTransform(mapTransform());
  }
}

void PlayerActorCopy::OnDestroy() {
  GameActor::OnDestroy();
  // The handler captures this copy, so it must not stay registered with a controller that may
  // still raise the event.
  m_AnimationSubscriptions.Clear();
}

void PlayerActorCopy::TakePlaceOf(const GameActor& actor) {
  MapTransform* mine = mapTransform();
  const MapTransform* theirs = actor.mapTransform();
  // If either actor lacks a map transform, the copy stays where it was.
  if (mine && theirs) mine->Copy(*theirs);
}

void PlayerActorCopy::OnUpdateAnimationValues() {
  PlayerAnimationController* animation = animationController();
  if (!animation) return;
  // Without a character SetValues is skipped, and the controller goes on with the values it last
  // received.
  if (const PlayerActor* player = playerActor())
    animation->SetValues(player->isClimbing(), player->isMoving(), player->isLeaning(), player->isPushing(),
                         visualVelocity());
  // Mirrored over the folds only while it can be seen.
  if (ActorMimic* mimic = GetComponent<ActorMimic>()) {
    // A copy with no fading component has its mimic switched off.
    const Multiple2DRenderFading* f = fading();
    mimic->SetEnabled(f && (f->isFading() || f->isInOrOut()));
  }
}
