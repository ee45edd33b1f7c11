/*
 * Turns the character's detection on the exit into a single departure from the level. Detection
 * starts a fade-out, its end calls OnLeft, and that calls TriggerPortal, which asks
 * LevelPortalEvent to leave; without an animation controller the trigger comes at once. m_Leaving
 * blocks a second fade while one runs, and m_triggered blocks any further departure once one was
 * accepted.
 */
#include "game/actors/level_portal_actor.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_manager.h"
#include "game/core/math_utils.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_portal_event.h"
#include "game/map/map_transform.h"

PF_REGISTER_TYPE(LevelPortalActor, "Project.LevelPortalActor", PlayerDetectorActor)

void LevelPortalActor::DeclareFields(engine::Fields<LevelPortalActor>& f) {
  f.Add("m_LevelReference", &LevelPortalActor::m_LevelReference)
      .Add("m_ForcedGameFlow", &LevelPortalActor::m_ForcedGameFlow)
      .Add("m_SpawnNodePosition", &LevelPortalActor::m_SpawnNodePosition)
      .Add("m_UseDefaultSpawn", &LevelPortalActor::m_UseDefaultSpawn)
      .Method("TriggerPortal", &LevelPortalActor::TriggerPortal);
}

void LevelPortalActor::OnPlayerDetected() {
  if (m_triggered || m_Leaving) return;
  const LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // Checked before the fade, so the character does not fade out for a level that cannot be left
  // yet; a missing level manager does not hold it back.
  if (levels && !levels->CanSaveAndAdvance()) return;
  PlayerActor* player = Player();
  PlayerAnimationController* animation = player ? player->animationController() : nullptr;
  if (!animation) {
    TriggerPortal();
    return;
  }
  // The character walks into the exit's door and fades out; the level is left once it has.
  m_Leaving = true;
  player->CancelTargetPosition();
  const MapTransform* m = mapTransform();
  animation->ChangeBodyDirection(MathUtils::Rotate({0, 1}, m ? m->rotationRounded() : 0.0f));
  // Subscribed before FadeOut, so an end raised at once is still heard.
  m_FadeSubscriptions.Add(animation->onFadeEnded, [this] { OnLeft(); });
  animation->FadeOut();
}

void LevelPortalActor::OnLeft() {
  m_FadeSubscriptions.Clear();
  // Dropped before the trigger: a refused departure leaves both flags false, and a later detection
  // can start over.
  m_Leaving = false;
  TriggerPortal();
}

void LevelPortalActor::OnDestroy() {
  // The handler captures this, so it must not outlive the actor.
  m_FadeSubscriptions.Clear();
  PlayerDetectorActor::OnDestroy();
}

void LevelPortalActor::TriggerPortal() {
  if (m_triggered) return;
  // Reached while the level is changing, it is not latched, so it can be taken again.
  if (!LevelPortalEvent::LeaveLevel(*this, m_ForcedGameFlow.Get(), true)) return;
  m_triggered = true;
  PlayerInteract();
  if (!m_UseDefaultSpawn)
    if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
      players->SetSpawnPosition(m_SpawnNodePosition, 0, PlayerManager::kLevelPortalSpawnPriority);
}
