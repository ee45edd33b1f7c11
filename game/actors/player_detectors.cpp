/*
 * Lets a scene react to where the character stands and put it somewhere else. A detector listens
 * for late map changes while its section is active and searches its cells for the character,
 * whereas the radius trigger measures the distance again in Update once its delay has run out.
 * Both reach the character through PlayerDetectorActor::Player() and treat a missing one as not
 * detected. The two remaining components write positions: one the character's, by way of the
 * player manager, the other its own object's.
 */
#include "game/actors/player_detectors.h"

#include <algorithm>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/core/list_pool.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

PF_REGISTER_TYPE(PlayerDetectorActor, "Project.PlayerDetectorActor", GameActor)
PF_REGISTER_TYPE(PlayerRadiusTrigger, "Project.PlayerRadiusTrigger", engine::Component)
PF_REGISTER_TYPE(PlayerSetPosition, "Project.PlayerSetPosition", engine::Component)
PF_REGISTER_TYPE(PlayerAudioListener, "Project.PlayerAudioListener", engine::Component)

using engine::Vector2Int;

PlayerActor* PlayerDetectorActor::Player() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  return players ? players->playerActor() : nullptr;
}

// ---- Detector ----------------------------------------------------------------------------------

void PlayerDetectorActor::DeclareFields(engine::Fields<PlayerDetectorActor>& f) {
  f.Add("onTriggered", &PlayerDetectorActor::onTriggered)
      .Method("TriggerDetector", &PlayerDetectorActor::TriggerDetector);
}

// Shifts the collision rectangle to the actor's node, turns each cell into the paper cell it shows
// and looks there for a map modifier whose actor is the character. Upper bounds are exclusive: a
// rectangle at (0, 0), two wide and one high, on node (3, 4) scans (3, 4) and (4, 4).
bool PlayerDetectorActor::DetectsPlayer() const {
  const PlayerActor* player = Player();
  const MapTransform* t = mapTransform();
  const MapTransform* pm = player ? player->mapTransform() : nullptr;
  if (!t || !pm) return false;
  const MapManager* map = GlobalManagers::mapManager();
  if (!map) return false;
  const WorldSide side = t->mapPosition().worldSide;
  const PaperSheet* sheet = activePaperSheet();
  const PaperSheetCollisions* folds = sheet ? sheet->collisions() : nullptr;
  engine::RectInt area = GetCollisionsRect();
  area.x += t->mapPosition().nodePosition.x;
  area.y += t->mapPosition().nodePosition.y;
  bool found = false;
  // Borrowed from the pool, so from here on the scan leaves by break and the found flag; a return
  // inside the loops would skip Release.
  ListPool<MapModifier*>::List modifiers = ListPool<MapModifier*>::Get();
  for (int32_t y = area.yMin(); y < area.yMax() && !found; ++y)
    for (int32_t x = area.xMin(); x < area.xMax(); ++x) {
      Vector2Int cell{x, y};
      if (side != WorldSide::Paper) {
        if (!folds) continue;
        // Where no fold shows a back cell, or a flap covers a front one, the scan ends.
        if (side == WorldSide::Back) {
          const int fold = folds->GetGameplayFoldIndexOfBackNodePosition(cell, -0.1f);
          if (fold < 0) {
            // The break leaves just the row, so y moves to the end as well to stop the outer loop.
            y = area.yMax();
            break;
          }
          cell = folds->ReflectGameplayFoldNodePosition(cell, fold);
        } else if (folds->GetGameplayFoldIndexOfFrontNodePosition(cell) != -1) {
          y = area.yMax();
          break;
        }
      }
      modifiers->clear();
      map->GetMapModifiersAtPosition(cell, *modifiers);
      for (const MapModifier* modifier : *modifiers)
        if (modifier && modifier->actor() == player) found = true;
      if (found) break;
    }
  ListPool<MapModifier*>::Release(modifiers);
  return found;
}

void PlayerDetectorActor::OnActivateBySection() {
  GameActor::OnActivateBySection();
  // Emptied first, so a second activation without a deactivation between them cannot subscribe
  // twice.
  m_LateMapSubscriptions.Clear();
  // The last result is not remembered: a character that stays on the area is reported again at
  // each late map change.
  m_LateMapSubscriptions.Add(GlobalManagers::mapManager(), &MapManager::onLateMapChanged, [this] {
    if (DetectsPlayer()) OnPlayerDetected();
  });
}

void PlayerDetectorActor::OnDeactivateBySection() {
  GameActor::OnDeactivateBySection();
  m_LateMapSubscriptions.Clear();
}

void PlayerDetectorActor::OnDestroy() {
  m_LateMapSubscriptions.Clear();
  GameActor::OnDestroy();
}

// ---- Radius trigger ----------------------------------------------------------------------------

void PlayerRadiusTrigger::DeclareFields(engine::Fields<PlayerRadiusTrigger>& f) {
  f.Add("m_TriggerRadius", &PlayerRadiusTrigger::m_TriggerRadius)
      .Add("m_EndDelay", &PlayerRadiusTrigger::m_EndDelay)
      .Add("onTrigger", &PlayerRadiusTrigger::onTrigger)
      .Add("onEndTrigger", &PlayerRadiusTrigger::onEndTrigger)
      .Method("Trigger", &PlayerRadiusTrigger::Trigger)
      .Method("EndTrigger", &PlayerRadiusTrigger::EndTrigger);
}

bool PlayerRadiusTrigger::IsPlayerInRange() const {
  const PlayerActor* player = PlayerDetectorActor::Player();
  const MapTransform* pm = player ? player->mapTransform() : nullptr;
  const MapTransform* mine = gameObject()->GetComponent<MapTransform>();
  if (!pm || !mine) return false;
  return (pm->visualNodePosition() - mine->visualNodePosition()).Magnitude() < m_TriggerRadius;
}

void PlayerRadiusTrigger::OnEnable() {
  // Switching the component off and on forgets the trigger without raising onEndTrigger; a
  // character still in range then raises onTrigger again.
  m_Triggered = false;
  m_Timer = 0;
}

void PlayerRadiusTrigger::Update() {
  // The delay starts on entering and holds back the range test itself. With m_EndDelay 2, a
  // character that leaves after 0.5 s and is back by 1.5 s raises nothing more. Leaving starts no
  // delay, so a return triggers in the next Update that sees it.
  m_Timer = std::max(m_Timer - engine::Time::deltaTime(), 0.0f);
  if (m_Timer > 0) return;
  const bool inRange = IsPlayerInRange();
  if (inRange && !m_Triggered) {
    m_Triggered = true;
    onTrigger.Raise();
    m_Timer = m_EndDelay;
  } else if (!inRange && m_Triggered) {
    m_Triggered = false;
    onEndTrigger.Raise();
  }
}

// ---- Set position and audio listener -----------------------------------------------------------

void PlayerSetPosition::DeclareFields(engine::Fields<PlayerSetPosition>& f) {
  f.Add("position", &PlayerSetPosition::position)
      .Add("rotation", &PlayerSetPosition::rotation)
      .Add("onEnable", &PlayerSetPosition::onEnable)
      .Method("SetPosition", &PlayerSetPosition::SetPosition);
}

void PlayerSetPosition::SetPosition() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  // The field is in degrees, the manager takes radians: 90 becomes about 1.571.
  if (players) players->SetPlayerPosition({position, WorldSide::Paper}, rotation * engine::Mathf::kDeg2Rad);
}

void PlayerSetPosition::OnEnable() {
  if (onEnable) SetPosition();
}

void PlayerAudioListener::Update() {
  const engine::Transform* parent = gameObject()->transform().parent();
  if (!parent) return;
  const engine::Vector3 p = parent->position();
  gameObject()->transform().SetPosition({p.x, p.y, 0});
}
